// One item of an APE tag.
//
//   offset  length        field
//   0       4             value length, little-endian; below 256 MiB
//   4       4             item flags, little-endian: bits 1-2 the kind of
//                         value (0 UTF-8 text, 1 binary, 2 a locator: a
//                         URL or path); the other bits are not interpreted
//   8       key length+1  key: bytes 0x20 to 0x7E, ended by one zero byte
//   ...     value length  value; a text may hold several, apart by zeros
#pragma once

#include <cstdint>

class MediaReader;

class ApeItem {
 public:
  static constexpr uint64_t kValueLengthOffsetBytes = 0;
  static constexpr uint64_t kFlagsOffsetBytes = 4;
  static constexpr uint64_t kKeyOffsetBytes = 8;
  static constexpr uint32_t kKindShift = 1;
  static constexpr uint32_t kKindMask = 3;
  enum class Kind { TEXT = 0, BINARY = 1, LOCATOR = 2, RESERVED = 3 };
  static constexpr uint32_t kMaxValueBytes = uint32_t(1) << 28;  // a whole tag's bound
  static constexpr uint8_t kFirstKeyByte = 0x20;
  static constexpr uint8_t kLastKeyByte = 0x7E;

  // Reads the item at the cursor, which may take at most `room` bytes
  // (the rest of the items area). The cursor comes back to the item's first
  // byte. False when the value length is 256 MiB or more, a key byte is outside
  // 0x20 to 0x7E, or no zero byte ends the key within the room.
  [[nodiscard]] bool Read(MediaReader& reader, uint64_t room);

  uint32_t ValueBytes() const { return value_bytes_; }
  // What the flags say the value is (version 2000; a version 1000 tag
  // has text only).
  Kind ValueKind() const { return Kind((flags_ >> kKindShift) & kKindMask); }
  // The key's bytes with its zero byte.
  uint64_t KeyBytes() const { return key_bytes_; }
  // The whole item: header, key with its zero byte, value. At least 9.
  uint64_t ItemBytes() const { return kKeyOffsetBytes + key_bytes_ + value_bytes_; }

 private:
  // Scans the key at the cursor over at most `room` bytes, moving the cursor.
  bool ScanKey(MediaReader& reader, uint64_t room);

  uint32_t value_bytes_ = 0;
  uint32_t flags_ = 0;
  uint64_t key_bytes_ = 0;
};
