// MpegVbriHeader: the length header of the Fraunhofer encoder, in the first
// frame of a Layer III stream, 32 bytes after the 4-byte frame header
// whatever the version and channel mode. Big-endian, offsets from "VBRI":
//
//   offset  bytes  field
//   0       4      "VBRI"
//   4       2      version (1)
//   6       2      encoder delay
//   8       2      quality
//   10      4      bytes: the stream's bytes, this frame included
//   14      4      frames: the audio frames after this one
//   18      2      TOC entries
//   20      2      TOC scale: an entry counts bytes in units of this
//   22      2      bytes per TOC entry (1 to 4)
//   24      2      frames per TOC entry
//   26      ...    TOC: for each run of frames per entry, its bytes / scale
#pragma once

#include <cstddef>
#include <cstdint>

class MpegClipFrames;
class MpegFrameHeader;

class MpegVbriHeader {
 public:
  // Where the tag stands in the frame: the frame header and 32 bytes.
  static constexpr size_t kFrameOffsetBytes = 36;
  static constexpr size_t kTagBytes = 4;
  static constexpr size_t kVersionOffset = 4;
  static constexpr size_t kStreamBytesOffset = 10;
  static constexpr size_t kFramesOffset = 14;
  static constexpr size_t kTocEntriesOffset = 18;
  static constexpr size_t kTocScaleOffset = 20;
  static constexpr size_t kEntryBytesOffset = 22;
  static constexpr size_t kFramesPerEntryOffset = 24;
  static constexpr size_t kTocOffset = 26;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kMaxEntryBytes = 4;

  // Reads the header from the whole frame: `size` bytes at `frame`, whose
  // 4-byte frame header is `header`. False, for an ordinary frame, unless
  // the frame is Layer III with "VBRI" version 1 at offset 36, an entry size
  // of 1 to 4 bytes, and the whole TOC inside the frame.
  [[nodiscard]] bool Parse(const uint8_t* frame, size_t size, const MpegFrameHeader& header);

  uint32_t StreamBytes() const { return stream_bytes_; }
  uint32_t Frames() const { return frames_; }
  uint32_t TocEntries() const { return toc_entries_; }
  uint32_t TocScale() const { return toc_scale_; }
  uint32_t EntryBytes() const { return entry_bytes_; }
  uint32_t FramesPerEntry() const { return frames_per_entry_; }
  // The first byte after the TOC in the frame.
  size_t End() const {
    return kFrameOffsetBytes + kTocOffset + size_t(toc_entries_) * entry_bytes_;
  }

  // Writes bytes, frames and a TOC of `clip`'s frames into the frame at
  // `frame`, in this header's entry count and entry size. Frames per entry
  // and the scale stay unless the clip needs more (more frames than the
  // entries cover, or an entry too large for its bytes); entries past the
  // clip's last frame are 0.
  void Write(uint8_t* frame, uint32_t stream_bytes, const MpegClipFrames& clip) const;

 private:
  uint32_t stream_bytes_ = 0;
  uint32_t frames_ = 0;
  uint32_t toc_entries_ = 0;
  uint32_t toc_scale_ = 0;
  uint32_t entry_bytes_ = 0;
  uint32_t frames_per_entry_ = 0;
};
