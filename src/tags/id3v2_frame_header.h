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

// How a tag's frame sizes are read. 2.4 sizes are synchsafe, but some
// writers (iTunes among them) put plain 32-bit sizes in 2.4 tags: such a tag
// is read as they wrote it (PLAIN), found by SizeReadingOf.
enum class Id3v2SizeReading { BY_VERSION, PLAIN };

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
  Id3v2FrameHeader(const uint8_t* bytes, uint8_t major_version,
                   Id3v2SizeReading reading = Id3v2SizeReading::BY_VERSION);

  // The size reading of a tag's frames from `offset` to `end` (the end of
  // the frames and padding), `header_at(offset)` giving the header bytes at
  // an offset: by version, unless that walk stops short of the end (on
  // bytes that are no frame and no padding, or a frame that runs past it)
  // where a walk of plain sizes does not. Only 2.4 has two.
  template <class HeaderAt>
  static Id3v2SizeReading SizeReadingOf(uint8_t major_version, HeaderAt header_at, uint64_t offset,
                                        uint64_t end);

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
  template <class HeaderAt>
  static bool WalksToTheEnd(HeaderAt header_at, uint64_t offset, uint64_t end,
                            Id3v2SizeReading reading);

  uint64_t header_bytes_;
  bool printable_identifier_;
  uint32_t size_;
  uint32_t code_;
  uint8_t format_flags_ = 0;
};

template <class HeaderAt>
Id3v2SizeReading Id3v2FrameHeader::SizeReadingOf(uint8_t major_version, HeaderAt header_at,
                                                 uint64_t offset, uint64_t end) {
  if (major_version != 4 || WalksToTheEnd(header_at, offset, end, Id3v2SizeReading::BY_VERSION) ||
      !WalksToTheEnd(header_at, offset, end, Id3v2SizeReading::PLAIN)) {
    return Id3v2SizeReading::BY_VERSION;
  }
  return Id3v2SizeReading::PLAIN;
}

// A walk reaches the end when it lands on it, on padding (a zero byte where
// a frame would begin) or on fewer bytes than a frame header.
template <class HeaderAt>
bool Id3v2FrameHeader::WalksToTheEnd(HeaderAt header_at, uint64_t offset, uint64_t end,
                                     Id3v2SizeReading reading) {
  while (end > offset && end - offset >= kHeaderBytes) {
    const uint8_t* bytes = header_at(offset);
    if (bytes[0] == 0) return true;
    const Id3v2FrameHeader header(bytes, 4, reading);
    if (!header.IsFrame() || header.FrameBytes() > end - offset) return false;
    offset += header.FrameBytes();
  }
  return true;
}
