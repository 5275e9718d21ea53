/*
 * Each slot is one growable block of appended records, read back as a grid of fixed-size records.
 * The slot table is allocated with slot_count_ entries at the first Append, so the count can
 * change only before then. Until then, and for any slot past the count, the accessors return 0 or
 * null. FrameInfoHolder builds its FrameInfo on first request. All memory comes from AllocZeroed
 * and goes back through FreeZeroed.
 */
#include "io/record_list.h"

#include <cstring>
#include <new>

#include "core/alloc.h"

namespace {

// AllocZeroed's largest block; a larger request is refused here with the
// same memory line.
constexpr uint64_t kLargestBlockBytes = 0x7FFFFFFE;

void* AllocOrReport(uint64_t bytes) {
  if (bytes > kLargestBlockBytes) {
    ReportOutOfMemory(bytes);
    return nullptr;
  }
  return AllocZeroed(size_t(bytes));  // prints its own line on failure
}

}  // namespace

RecordList::~RecordList() {
  if (slots_ == nullptr) return;
  // Slots never appended to still hold the null data pointer the zero-filled table gave them.
  for (uint32_t i = 0; i < slot_count_; ++i) FreeZeroed(slots_[i].data);
  FreeZeroed(slots_);
}

void RecordList::SetSlotCount(uint32_t count) {
  // Once the table exists it keeps its length, so a later count is ignored.
  if (slots_ == nullptr) slot_count_ = count;
}

bool RecordList::Append(uint32_t slot, const void* bytes, uint32_t length) {
  if (slots_ == nullptr) {
    // The table is zero-filled, so every slot starts with null data and read_offset 0.
    slots_ = static_cast<Slot*>(AllocOrReport(uint64_t(slot_count_) * sizeof(Slot)));
    if (slots_ == nullptr) return false;
  }
  if (slot >= slot_count_) return false;
  Slot& s = slots_[slot];
  if (s.data == nullptr) {
    s.used = 0;
    s.capacity = 0;
    s.record_size = length;
    s.record_count = 0;
  } else if (s.record_size == 0) {
    s.record_size = length;
  }
  uint64_t needed = uint64_t(s.used) + length;
  if (s.data == nullptr || needed > s.capacity) {
    // NOTE: doubled until the record fits, so that one record larger than
    // the block (or than the initial 4096 bytes) never writes past it.
    uint64_t capacity = s.data == nullptr ? kInitialCapacity : uint64_t(s.capacity) * 2;
    while (capacity < needed) capacity *= 2;
    // Example: used 4090, capacity 4096, a 10-byte record gives needed 4100, so capacity doubles
    // to 8192.
    auto* grown = static_cast<uint8_t*>(AllocOrReport(capacity));
    if (grown == nullptr) return false;  // the old block stays
    if (s.used > 0) std::memcpy(grown, s.data, s.used);
    FreeZeroed(s.data);
    s.data = grown;
    s.capacity = uint32_t(capacity);
  }
  if (length > 0) std::memcpy(s.data + s.used, bytes, length);
  s.used += length;
  s.record_count += 1;
  return true;
}

const RecordList::Slot* RecordList::FindSlot(uint32_t slot) const {
  if (slots_ == nullptr || slot >= slot_count_) return nullptr;
  return &slots_[slot];
}

uint32_t RecordList::RecordCount(uint32_t slot) const {
  const Slot* s = FindSlot(slot);
  return s ? s->record_count : 0;
}

uint32_t RecordList::UsedBytes(uint32_t slot) const {
  const Slot* s = FindSlot(slot);
  return s ? s->used : 0;
}

uint32_t RecordList::Capacity(uint32_t slot) const {
  const Slot* s = FindSlot(slot);
  return s ? s->capacity : 0;
}

uint32_t RecordList::RecordSize(uint32_t slot) const {
  const Slot* s = FindSlot(slot);
  return s ? s->record_size : 0;
}

const uint8_t* RecordList::SlotData(uint32_t slot) const {
  const Slot* s = FindSlot(slot);
  return s ? s->data : nullptr;
}

const uint8_t* RecordList::Record(uint32_t slot, uint32_t i) const {
  const Slot* s = FindSlot(slot);
  if (s == nullptr || s->data == nullptr || i >= s->record_count) return nullptr;
  // Records of another length than the first would not sit on this grid.
  uint64_t offset = uint64_t(s->read_offset) + uint64_t(i) * s->record_size;
  // Example: record size 8, three records, used 24; record 2 sits at offset 16 and ends at 24,
  // inside the used bytes.
  if (offset + s->record_size > s->used) return nullptr;
  return s->data + offset;
}

FrameInfoHolder::~FrameInfoHolder() {
  if (info_ != nullptr) {
    // The FrameInfo was built by placement new, so it is destroyed explicitly before its block is
    // freed.
    info_->~FrameInfo();
    FreeZeroed(info_);
  }
}

FrameInfo* FrameInfoHolder::Current() {
  if (info_ == nullptr) {
    void* block = AllocZeroed(sizeof(FrameInfo));
    // When the allocation fails, info_ stays null and the next call tries again.
    if (block != nullptr) info_ = new (block) FrameInfo();
  }
  return info_;
}
