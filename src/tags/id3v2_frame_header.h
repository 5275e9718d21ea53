// ID3v2 frame header, versions 2.2, 2.3 and 2.4.
//
//   version  length  identifier   size field
//   2.2      6       3 bytes at 0 3 bytes at 3, big-endian
//   2.3      10      4 bytes at 0 4 bytes at 4, big-endian
//   2.4      10      4 bytes at 0 4 bytes at 4, synchsafe
// Byte 8 of a 2.3/2.4 header (status flags) is not interpreted; byte 9
// (format flags) tells what comes before the content proper and how it is
// stored, for the value a line shows (Id3v2FrameValue). The frame's length
// is the header plus the size.
#pragma once

#include <cstdint>

class Id3v2FrameHeader {
 public:
  static constexpr uint64_t kV22HeaderBytes = 6;
  static constexpr uint64_t kV22IdentifierBytes = 3;
  static constexpr uint64_t kV22SizeOffsetBytes = 3;
  static constexpr uint64_t kHeaderBytes = 10;
  static constexpr uint64_t kIdentifierBytes = 4;
  static constexpr uint64_t kSizeOffsetBytes = 4;
  static constexpr uint64_t kFormatFlagsOffsetBytes = 9;
  // A larger size is not a frame (typically it is padding or garbage): no
  // tag holds one (Id3v2Tag::kMaxSizeBytes).
  static constexpr uint32_t kMaxSizeBytes = uint32_t(1) << 28;

  // The header length of a major version (2, 3 or 4).
  static uint64_t HeaderBytesOf(uint8_t major_version);

  // Reads the HeaderBytesOf(major_version) bytes at `bytes` (not kept).
  Id3v2FrameHeader(const uint8_t* bytes, uint8_t major_version);

  // The frame test: every identifier byte printable and the size below
  // kMaxSizeBytes. The first header that fails it ends the frames.
  bool IsFrame() const;
  // The identifier as a four-character code, first byte most significant;
  // a 2.2 identifier is preceded by '-' (-TT2).
  uint32_t Code() const { return code_; }
  uint32_t ContentBytes() const { return size_; }
  uint64_t HeaderBytes() const { return header_bytes_; }
  // Header plus content: never 0, so a walk always advances.
  uint64_t FrameBytes() const { return header_bytes_ + size_; }
  // Byte 9 of a 2.3 or 2.4 header; 0 in 2.2, which has no flags.
  uint8_t FormatFlags() const { return format_flags_; }

 private:
  uint64_t header_bytes_;
  bool printable_identifier_;
  uint32_t size_;
  uint32_t code_;
  uint8_t format_flags_ = 0;
};
