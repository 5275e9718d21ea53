/*
 * Records clip header fields at their absolute clip positions, fills them in later, and patches
 * every filled one into the clip in a single pass. Record returns a Handle holding the entry's
 * index; Set turns a value into that field's bytes. SetBytes adds raw bytes that count as set
 * already. Apply writes entries in recording order, then empties the list, and afterwards every
 * call is refused.
 */
#include "io/header_fields.h"

#include "io/byte_order.h"
#include "io/clip_writer.h"

namespace {

constexpr uint32_t kFieldBytesMax = 8;

// The value's low `width` bytes in the field's byte order.
std::vector<uint8_t> FieldBytes(const HeaderField& field, uint64_t value) {
  uint8_t bytes[kFieldBytesMax];
  const uint32_t width = field.width_bytes;
  if (field.order == ByteOrder::LITTLE_ENDIAN_FIRST) {
    // No shift is needed here, because the first `width` stored bytes are already the value's low
    // bytes.
    io::StoreU64LE(bytes, value);  // least significant byte first
  } else {
    // Shifting moves the low `width` bytes to the top: for width 2 and value 0x1234, the shift of
    // 48 stores 12 34 first.
    io::StoreU64BE(bytes, value << ((kFieldBytesMax - width) * 8));
  }
  return std::vector<uint8_t>(bytes, bytes + width);
}

}  // namespace

HeaderFieldList::Handle HeaderFieldList::Record(const HeaderField& field, uint64_t structure_at) {
  // Widths come from the structures' constants (1 to 8); anything else
  // would be written from outside the value's bytes.
  if (applied_ || field.width_bytes == 0 || field.width_bytes > kFieldBytesMax) return Handle();
  entries_.push_back({structure_at + field.offset_bytes, {}, field, false});
  return Handle(entries_.size() - 1);
}

bool HeaderFieldList::Set(Handle handle, uint64_t value) {
  if (applied_ || handle.index_ >= entries_.size()) return false;
  Entry& entry = entries_[handle.index_];
  entry.bytes = FieldBytes(entry.field, value);
  entry.set = true;
  return true;
}

void HeaderFieldList::SetBytes(uint64_t clip_position, const uint8_t* bytes, size_t count) {
  if (applied_) return;
  entries_.push_back({clip_position, std::vector<uint8_t>(bytes, bytes + count), HeaderField{}, true});
}

bool HeaderFieldList::Apply() {
  bool ok = true;
  for (const Entry& entry : entries_) {
    // Unset entries and empty raw runs are skipped rather than patched.
    if (!entry.set || entry.bytes.empty()) continue;
    if (clip_ == nullptr ||
        !clip_->Patch(entry.clip_position, entry.bytes.data(), entry.bytes.size())) {
      ok = false;
      break;
    }
  }
  // Swapping with an empty vector frees the storage, which clear() would keep.
  std::vector<Entry>().swap(entries_);
  applied_ = true;
  return ok;
}
