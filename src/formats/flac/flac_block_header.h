// FLAC metadata block header (FLAC format, METADATA_BLOCK_HEADER), 4 bytes:
//
//   byte 0    bytes 1-3
//   Lttttttt  body length, 24-bit big-endian
//     L last-block flag, t block type
#pragma once

#include <cstdint>

struct FlacBlockHeader {
  static constexpr uint64_t kBytes = 4;
  static constexpr uint32_t kLastFlagBits = 1;
  static constexpr uint32_t kTypeBits = 7;
  static constexpr uint32_t kLengthBits = 24;
  static constexpr uint8_t kLastFlag = 0x80;  // byte 0
  static constexpr uint8_t kTypeMask = 0x7F;  // byte 0
  static constexpr uint64_t kLengthOffsetBytes = 1;

  enum Type : uint32_t {
    STREAMINFO = 0,
    PADDING = 1,
    APPLICATION = 2,
    SEEKTABLE = 3,
    VORBIS_COMMENT = 4,
    CUESHEET = 5,
    PICTURE = 6,
    INVALID = 127,  // 7 to 126 are reserved
  };

  // Reads the 4 bytes at `bytes`.
  static FlacBlockHeader Load(const uint8_t* bytes);
  // The 4 bytes of this header.
  void Store(uint8_t* bytes) const;

  bool last;
  uint32_t type;
  uint32_t length;  // body bytes, header excluded
};
