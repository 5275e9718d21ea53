// One item of an APE tag.
//
//   offset  length        field
//   0       4             value length, little-endian; below 4 MiB
//   4       4             item flags (not interpreted)
//   8       key length+1  key: bytes 0x20 to 0x7E, ended by one zero byte
//   ...     value length  value (text; other kinds are shown as text too)
#pragma once

#include <cstdint>

class MediaReader;

class ApeItem {
 public:
  static constexpr uint64_t kValueLengthOffsetBytes = 0;
  static constexpr uint64_t kKeyOffsetBytes = 8;
  static constexpr uint32_t kMaxValueBytes = 4194304;
  static constexpr uint8_t kFirstKeyByte = 0x20;
  static constexpr uint8_t kLastKeyByte = 0x7E;

  // Reads the item at the cursor, which may take at most `room` bytes
  // (the rest of the items area). The cursor comes back to the item's first
  // byte. False when the value length is 4 MiB or more, a key byte is outside
  // 0x20 to 0x7E, or no zero byte ends the key within the room.
  [[nodiscard]] bool Read(MediaReader& reader, uint64_t room);

  uint32_t ValueBytes() const { return value_bytes_; }
  // The key's bytes with its zero byte.
  uint64_t KeyBytes() const { return key_bytes_; }
  // The whole item: header, key with its zero byte, value. At least 9.
  uint64_t ItemBytes() const { return kKeyOffsetBytes + key_bytes_ + value_bytes_; }

 private:
  // Scans the key at the cursor over at most `room` bytes, moving the cursor.
  bool ScanKey(MediaReader& reader, uint64_t room);

  uint32_t value_bytes_ = 0;
  uint64_t key_bytes_ = 0;
};
