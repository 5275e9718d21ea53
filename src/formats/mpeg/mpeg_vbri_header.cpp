/*
 * Reads VBRI's fields from a frame and rewrites bytes, frames and the TOC for a clip's frames. The
 * entry count and entry size never change, so the TOC keeps its length in the frame. Write first
 * picks frames per entry so the entries cover every frame. It then picks a scale so the largest
 * run's bytes fit an entry, and fills each entry from the clip's frame offsets.
 */
#include "formats/mpeg/mpeg_vbri_header.h"

#include <algorithm>

#include "formats/mpeg/mpeg_clip_frames.h"
#include "formats/mpeg/mpeg_frame_header.h"
#include "io/byte_order.h"

namespace {

constexpr uint64_t kMaxU16 = 0xFFFF;

// The largest value an entry of `bytes` bytes holds.
uint64_t EntryLimit(uint32_t bytes) { return (uint64_t(1) << (8 * bytes)) - 1; }

// Example: 10 and 3 give 4.
uint64_t DivideRoundingUp(uint64_t a, uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace

bool MpegVbriHeader::Parse(const uint8_t* frame, size_t size, const MpegFrameHeader& header) {
  if (header.LayerBits() != MpegFrameHeader::LAYER_3) return false;
  // Needs the fixed fields up to the TOC before reading any of them.
  if (size < kFrameOffsetBytes + kTocOffset) return false;
  const uint8_t* tag = frame + kFrameOffsetBytes;
  if (!io::HasTag(tag, "VBRI")) return false;
  if (io::LoadU16BE(tag + kVersionOffset) != kVersion) return false;
  stream_bytes_ = io::LoadU32BE(tag + kStreamBytesOffset);
  frames_ = io::LoadU32BE(tag + kFramesOffset);
  toc_entries_ = io::LoadU16BE(tag + kTocEntriesOffset);
  toc_scale_ = io::LoadU16BE(tag + kTocScaleOffset);
  entry_bytes_ = io::LoadU16BE(tag + kEntryBytesOffset);
  // `End` and `Write` rely on an entry size of 1 to 4.
  if (entry_bytes_ == 0 || entry_bytes_ > kMaxEntryBytes) return false;
  frames_per_entry_ = io::LoadU16BE(tag + kFramesPerEntryOffset);
  return End() <= size;  // the TOC runs past the frame otherwise
}

void MpegVbriHeader::Write(uint8_t* frame, uint32_t stream_bytes,
                           const MpegClipFrames& clip) const {
  uint8_t* tag = frame + kFrameOffsetBytes;
  const uint64_t frames = clip.Count();
  io::StoreU32BE(tag + kStreamBytesOffset, stream_bytes);
  // Only the low 32 bits of the frame count are kept.
  io::StoreU32BE(tag + kFramesOffset, uint32_t(frames));
  // With no entries, only bytes and frames change.
  if (toc_entries_ == 0) return;

  // Every frame in some entry; at least one frame an entry.
  const uint64_t per_entry = std::min(
      kMaxU16, std::max<uint64_t>({1, frames_per_entry_, DivideRoundingUp(frames, toc_entries_)}));
  uint64_t largest = 0;
  // The last run may be shorter than `per_entry`.
  for (uint64_t first = 0; first < frames; first += per_entry)
    largest = std::max(largest,
                       clip.OffsetOf(std::min(frames, first + per_entry)) - clip.OffsetOf(first));
  // Example: a largest run of 70000 bytes with 2-byte entries gives a scale of ceil(70000 / 65535)
  // = 2, unless the old scale is larger.
  const uint64_t scale = std::min(
      kMaxU16,
      std::max<uint64_t>({1, toc_scale_, DivideRoundingUp(largest, EntryLimit(entry_bytes_))}));
  io::StoreU16BE(tag + kTocScaleOffset, uint16_t(scale));
  io::StoreU16BE(tag + kFramesPerEntryOffset, uint16_t(per_entry));

  uint8_t* entry = tag + kTocOffset;
  for (uint64_t k = 0; k < toc_entries_; ++k, entry += entry_bytes_) {
    // Entries past the last frame start at `frames`, so their bytes are 0.
    const uint64_t first = std::min(frames, k * per_entry);
    const uint64_t bytes =
        clip.OffsetOf(std::min(frames, first + per_entry)) - clip.OffsetOf(first);
    // Rounded to the nearest unit, so the sums of the entries stay close.
    const uint64_t units = std::min(EntryLimit(entry_bytes_), (bytes + scale / 2) / scale);
    uint8_t big_endian[8];
    io::StoreU64BE(big_endian, units);
    // Keeps only the entry's low `entry_bytes_` bytes, still big-endian.
    std::copy(big_endian + 8 - entry_bytes_, big_endian + 8, entry);
  }
}
