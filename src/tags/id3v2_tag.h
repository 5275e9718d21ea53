// ID3v2 tag (versions 2.2, 2.3, 2.4) at the start of a file.
//
// Header, 10 bytes:
//   0  3  "ID3"
//   3  1  major version (2, 3, 4 understood)
//   4  1  revision (not used)
//   5  1  flags: 0x80 unsynchronisation (2.2 and 2.3: of the whole tag, whose
//         frame sizes then count the bytes without the $00 after an $FF),
//         0x40 extended header (2.3, 2.4), 0x10 footer (2.4)
//   6  4  tag size, synchsafe: bytes after the header, without a footer
// Extended header (flag 0x40): 2.3 has a 4-byte big-endian size that does
// not count itself; 2.4 a synchsafe size that counts the whole extended
// header. 2.2 has none.
// Frames follow (see Id3v2FrameHeader), then padding; a 2.4 tag may end with
// a 10-byte footer beginning "3DI".
//
// A view on the reader's cursor (the tag's first byte); every operation
// returns with the cursor there. The reader's window
// exists (it was sought), so the looks at a header cannot fail.
#pragma once

#include <cstdint>

class MediaReader;
class Id3v2FrameHeader;
enum class Id3v2SizeReading;
class Id3v2FrameValue;
class ScratchText;

class Id3v2Tag {
 public:
  static constexpr uint64_t kHeaderBytes = 10;
  static constexpr uint64_t kFooterBytes = 10;
  static constexpr uint64_t kIdentifierBytes = 3;
  static constexpr uint64_t kVersionOffsetBytes = 3;
  static constexpr uint64_t kFlagsOffsetBytes = 5;
  static constexpr uint64_t kSizeOffsetBytes = 6;
  static constexpr uint64_t kExtendedSizeBytes = 4;
  static constexpr uint8_t kFlagUnsynchronisation = 0x80;
  static constexpr uint8_t kFlagExtendedHeader = 0x40;
  static constexpr uint8_t kFlagFooter = 0x10;
  static constexpr uint8_t kMinVersion = 2;
  static constexpr uint8_t kMaxUnderstoodVersion = 4;
  static constexpr uint32_t kMinSizeBytes = 10;
  // Every synchsafe size (28 bits) is below it: a tag may be as large as
  // its header can say (a cover picture of several megabytes).
  static constexpr uint32_t kMaxSizeBytes = uint32_t(1) << 28;
  static constexpr uint32_t kMaxMalformedSizeBytes = 4194304;
  static constexpr uint32_t kSyncSafeTopBits = 0x80808080;

  explicit Id3v2Tag(MediaReader& reader) : reader_(reader) {}

  // "ID3", major version at least 2, a size of at least 10 (and below
  // 4 MiB when a size byte has its top bit set, which no synchsafe size has).
  [[nodiscard]] bool Check();
  // The tag's bytes: header + size (+ footer when its flag is set).
  uint64_t TotalSize();
  // True when the frames fit the declared size and, for 2.4 with the
  // footer flag, "3DI" ends the tag. False for versions other than 2, 3, 4
  // and for a tag that runs past the end of the file.
  [[nodiscard]] bool ValidateFrames();
  // One [ID32]/[ID33]/[ID34] line per frame on the information stream, for
  // the frames within total_size bytes; gives the number of characters
  // printed. Prints nothing for versions other than 2, 3, 4. Needs a
  // prepared scratch arena.
  int Print(uint64_t total_size);

 private:
  // Where the frames begin, from the tag's first byte (the cursor).
  uint64_t FramesOffset(uint8_t version, uint8_t flags);
  // How the frame sizes between `offset` and `end` are read (2.4 tags
  // written with plain sizes). `start` is the tag's first byte.
  Id3v2SizeReading SizeReading(uint64_t start, uint64_t offset, uint64_t end, uint8_t version);
  // Steps over frames from `offset` while it is below `end`; gives the offset
  // where the walk stopped. `start` is the tag's first byte.
  uint64_t SkipFrames(uint64_t start, uint64_t offset, uint64_t end, uint8_t version,
                      uint8_t flags);
  // Where the frame under `header` at `offset` ends: its length on, or in a
  // tag unsynchronised as a whole, where its content ends in the file.
  uint64_t NextFrame(uint64_t start, uint64_t offset, const Id3v2FrameHeader& header,
                     bool unsynchronised, uint64_t end);
  uint64_t UnsynchronisedEnd(uint64_t start, uint64_t offset, uint64_t content_bytes,
                             uint64_t end);
  // Prints the frame at the cursor on a `line_name` line; false when the
  // frames end here (a 2.4 frame with an unknown text encoding).
  bool PrintFrame(const Id3v2FrameHeader& header, const Id3v2FrameValue& values,
                  const wchar_t* line_name, uint64_t bytes_left, int* printed);

  MediaReader& reader_;
};
