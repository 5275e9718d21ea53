#include "tags/ape_item.h"

#include <algorithm>

#include "io/byte_order.h"
#include "io/media_reader.h"
#include "tags/tag_cursor.h"

namespace {

// The key is scanned in small looks so that a long run of key bytes never
// asks the reader for a window larger than it has.
constexpr uint64_t kKeyScanChunkBytes = 256;

}  // namespace

bool ApeItem::Read(MediaReader& reader, uint64_t room) {
  TagCursor cursor(reader);
  if (room <= kKeyOffsetBytes) return false;  // no room for a key's zero byte
  value_bytes_ = io::LoadU32LE(reader.PeekAt(kValueLengthOffsetBytes, sizeof(uint32_t)));
  if (value_bytes_ >= kMaxValueBytes) return false;
  flags_ = io::LoadU32LE(reader.PeekAt(kFlagsOffsetBytes, sizeof(uint32_t)));
  reader.Skip(int64_t(kKeyOffsetBytes));
  return ScanKey(reader, room - kKeyOffsetBytes);
}

bool ApeItem::ScanKey(MediaReader& reader, uint64_t room) {
  // Only bytes inside the file are looked at; beyond it a key cannot end.
  const TagCursor key_start(reader);
  room = std::min(room, key_start.BytesLeftFrom(key_start.Start()));
  key_bytes_ = 0;
  while (key_bytes_ < room) {
    const uint64_t look = std::min(room - key_bytes_, kKeyScanChunkBytes);
    const uint8_t* bytes = reader.Peek(look);
    for (uint64_t i = 0; i < look; ++i) {
      if (bytes[i] == 0) {
        key_bytes_ += i + 1;
        return true;
      }
      if (bytes[i] < kFirstKeyByte || bytes[i] > kLastKeyByte) return false;
    }
    key_bytes_ += look;
    reader.Skip(int64_t(look));
  }
  return false;  // the key runs to the end of the items area without its zero
}
