// ID3v2 tag (versions 2.2, 2.3, 2.4) at the start of a file.
//
// Header, 10 bytes:
//   0  3  "ID3"
//   3  1  major version (2, 3, 4 understood)
//   4  1  revision
//   5  1  flags: 0x40 extended header (2.3, 2.4), 0x10 footer (2.4)
//   6  4  tag size, synchsafe: bytes after the header, without a footer
// Frames: 2.2 has 6-byte headers (3-byte id, 24-bit size); 2.3 and 2.4 have
// 10-byte headers (4-byte id, 32-bit size; synchsafe in 2.4).
//
// A view on the reader's cursor (the tag's first byte); every operation
// returns with the cursor there.
#pragma once

#include <cstdint>

class MediaReader;

class Id3v2Tag {
 public:
  static constexpr uint64_t kHeaderBytes = 10;
  static constexpr uint64_t kFooterBytes = 10;
  static constexpr uint64_t kVersionOffsetBytes = 3;
  static constexpr uint64_t kFlagsOffsetBytes = 5;
  static constexpr uint64_t kSizeOffsetBytes = 6;
  static constexpr uint8_t kFlagExtendedHeader = 0x40;
  static constexpr uint8_t kFlagFooter = 0x10;
  static constexpr uint32_t kMaxSizeBytes = 4194304;

  explicit Id3v2Tag(MediaReader& reader) : reader_(reader) {}

  // "ID3", major version at least 2, synchsafe size in [10, 4 MiB).
  bool Check();
  // Header + size (+ footer).
  uint64_t TotalSize();
  // True when the frames fit the declared size (and a 2.4 footer is there).
  bool ValidateFrames();
  // One [ID32]/[ID33]/[ID34] line per frame on the information stream.
  int Print(uint64_t total_size);

 private:
  MediaReader& reader_;
};
