/*
 * Finds, reads, rewrites and builds Xing and Info headers. Parse records the offset of each
 * flagged field so Write can update those fields in place without working out the layout again.
 * MakeFrame lays out a new silent frame whose tag Parse can then read back. Only fields whose flag
 * is set are read or written, in the fixed order frames, bytes, TOC, quality.
 */
#include "formats/mpeg/mpeg_xing_header.h"

#include <cstring>

#include "formats/mpeg/mpeg_frame_header.h"
#include "io/byte_order.h"

namespace {

bool HasTagAt(const uint8_t* frame, size_t size, size_t offset, const char (&tag)[5]) {
  // Bounds check first, so the 4-byte comparison stays in the frame.
  return offset + MpegXingHeader::kTagBytes <= size && io::HasTag(frame + offset, tag);
}

}  // namespace

size_t MpegXingHeader::TagOffset(const MpegFrameHeader& header) {
  return header.MainDataOffset();
}

// Example: kWrittenFlags gives 4 + 4 + 4 + 4 + 100 = 116 bytes.
size_t MpegXingHeader::FieldBytes(uint32_t flags) {
  return kTagBytes + kFlagsBytes + ((flags & FRAMES) ? kFramesBytes : 0) +
         ((flags & BYTES) ? kStreamBytesBytes : 0) + ((flags & TOC) ? kTocBytes : 0) +
         ((flags & QUALITY) ? kQualityBytes : 0);
}

bool MpegXingHeader::Parse(const uint8_t* frame, size_t size, const MpegFrameHeader& header) {
  if (header.LayerBits() != MpegFrameHeader::LAYER_3) return false;
  size_t offset = TagOffset(header);
  // NOTE: some encoders put the tag where it would stand without the CRC
  // even when the frame has one; that place is looked at too.
  if (!HasTagAt(frame, size, offset, "Xing") && !HasTagAt(frame, size, offset, "Info")) {
    // The fallback 2 bytes earlier applies only to frames that carry a CRC.
    if (!header.HasCrc()) return false;
    offset -= MpegFrameHeader::kCrcBytes;
    if (!HasTagAt(frame, size, offset, "Xing") && !HasTagAt(frame, size, offset, "Info"))
      return false;
  }
  // The flags word must lie in the frame before it is read.
  if (offset + kTagBytes + kFlagsBytes > size) return false;
  info_ = io::HasTag(frame + offset, "Info");
  offset_ = offset;
  flags_ = io::LoadU32BE(frame + offset + kTagBytes);
  if (offset + FieldBytes(flags_) > size) return false;  // the fields run past the frame

  size_t at = offset + kTagBytes + kFlagsBytes;
  // Cleared, so fields without a flag read as 0 and keep no offset.
  frames_offset_ = stream_bytes_offset_ = toc_offset_ = 0;
  frames_ = stream_bytes_ = quality_ = 0;
  if (Has(FRAMES)) {
    frames_offset_ = at;
    frames_ = io::LoadU32BE(frame + at);
    at += kFramesBytes;
  }
  if (Has(BYTES)) {
    stream_bytes_offset_ = at;
    stream_bytes_ = io::LoadU32BE(frame + at);
    at += kStreamBytesBytes;
  }
  // Only the TOC's place is kept, not its bytes.
  if (Has(TOC)) {
    toc_offset_ = at;
    at += kTocBytes;
  }
  if (Has(QUALITY)) {
    quality_ = io::LoadU32BE(frame + at);
    at += kQualityBytes;
  }
  // Where a LAME extension would begin.
  end_ = at;
  return true;
}

void MpegXingHeader::Write(uint8_t* frame, uint32_t frames, uint32_t stream_bytes,
                           const uint8_t* toc) const {
  // These offsets come from Parse on a frame of the same layout. Fields without a flag are left as
  // they are.
  if (Has(FRAMES)) io::StoreU32BE(frame + frames_offset_, frames);
  if (Has(BYTES)) io::StoreU32BE(frame + stream_bytes_offset_, stream_bytes);
  if (Has(TOC)) std::memcpy(frame + toc_offset_, toc, kTocBytes);
}

size_t MpegXingHeader::MakeFrame(const MpegFrameHeader& like, bool info, size_t trailing_bytes,
                                 uint8_t* frame, size_t capacity) {
  if (like.LayerBits() != MpegFrameHeader::LAYER_3) return 0;
  uint8_t bytes[MpegFrameHeader::kHeaderBytes];
  MpegFrameHeader header;
  // The frame must hold the written fields plus the trailing bytes, e.g. 116 + 36 for a LAME tag.
  // With `info` set, `like`'s own rate is tried first.
  if (!like.ShortestFrameHolding(FieldBytes(kWrittenFlags) + trailing_bytes, info, bytes, &header))
    return 0;
  const size_t length = header.FrameBytes();
  if (length > capacity) return 0;
  // Zero side information: no granule carries a bit, so the frame is
  // silent; the header sits where the side information ends.
  const size_t offset = TagOffset(header);
  // Zeroing the frame zeroes the side information and leaves every field 0 until Write.
  std::memset(frame, 0, length);
  std::memcpy(frame, bytes, sizeof bytes);
  std::memcpy(frame + offset, info ? "Info" : "Xing", kTagBytes);
  io::StoreU32BE(frame + offset + kTagBytes, kWrittenFlags);
  return length;
}
