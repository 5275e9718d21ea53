// Per-parser containers: numbered slots of fixed-size records (the FLAC
// parser keeps its seek points in slot 0), and the holder of the FrameInfo.
#pragma once

#include <cstdint>

#include "io/frame_info.h"

class RecordList {
 public:
  static constexpr uint32_t kDefaultSlotCount = 32;
  static constexpr uint32_t kInitialCapacity = 4096;

  RecordList() = default;
  virtual ~RecordList();
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  // Effective only before the first Append.
  void SetSlotCount(uint32_t count);
  // Appends one record to slot i; false (after its memory line) when the
  // storage cannot grow, or when i is not a slot.
  [[nodiscard]] bool Append(uint32_t slot, const void* bytes, uint32_t length);
  uint32_t RecordCount(uint32_t slot) const;
  uint32_t UsedBytes(uint32_t slot) const;
  uint32_t Capacity(uint32_t slot) const;
  uint32_t RecordSize(uint32_t slot) const;
  const uint8_t* SlotData(uint32_t slot) const;
  // Record i of the slot, or none.
  const uint8_t* Record(uint32_t slot, uint32_t i) const;

 private:
  struct Slot {
    uint8_t* data;
    uint32_t used;
    uint32_t capacity;
    uint32_t read_offset;
    uint32_t record_size;
    uint32_t record_count;
  };
  const Slot* FindSlot(uint32_t slot) const;

  Slot* slots_ = nullptr;
  uint32_t slot_count_ = kDefaultSlotCount;
};

class FrameInfoHolder {
 public:
  FrameInfoHolder() = default;
  virtual ~FrameInfoHolder();
  FrameInfoHolder(const FrameInfoHolder&) = delete;
  FrameInfoHolder& operator=(const FrameInfoHolder&) = delete;

  // The FrameInfo, created zero-filled at the first call; none when that
  // allocation fails (after the memory line).
  FrameInfo* Current();

 private:
  FrameInfo* info_ = nullptr;
};
