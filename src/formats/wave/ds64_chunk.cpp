/*
 * Reads the ds64 body's three 64-bit sizes and its table of per-chunk sizes, then looks sizes up
 * in that table by chunk id.
 */
#include "formats/wave/ds64_chunk.h"

#include <algorithm>
#include <cstring>

#include "io/byte_order.h"

bool Ds64Chunk::Parse(const uint8_t* data, size_t size, uint64_t body_size) {
  // Reset first, so a short body leaves every value 0 and the table empty.
  riff_size_ = data_size_ = sample_count_ = 0;
  entries_ = 0;
  if (body_size < kMinimumBodyBytes || size < kMinimumBodyBytes) return false;
  riff_size_ = io::LoadU64LE(data + kRiffSizeOffsetBytes);
  data_size_ = io::LoadU64LE(data + kDataSizeOffsetBytes);
  sample_count_ = io::LoadU64LE(data + kSampleCountOffsetBytes);
  const uint64_t declared = io::LoadU32LE(data + kTableLengthOffsetBytes);
  // Counts the entries that fit both the body and the given bytes: with 100 bytes given, (100 -
  // 28) / 12 = 6.
  const uint64_t present = (std::min<uint64_t>(body_size, size) - kTableOffsetBytes) /
                           kTableEntryBytes;
  entries_ = size_t(std::min<uint64_t>({declared, present, kMaxTableEntries}));
  for (size_t i = 0; i < entries_; ++i) {
    const uint8_t* entry = data + kTableOffsetBytes + i * kTableEntryBytes;
    std::memcpy(table_[i].id, entry + kTableIdOffsetBytes, sizeof table_[i].id);
    table_[i].size = io::LoadU64LE(entry + kTableSizeOffsetBytes);
  }
  return true;
}

// A linear search; when ids repeat, the first matching entry wins.
bool Ds64Chunk::TableSize(const uint8_t* id, uint64_t* size) const {
  for (size_t i = 0; i < entries_; ++i) {
    if (std::memcmp(table_[i].id, id, sizeof table_[i].id) == 0) {
      *size = table_[i].size;
      return true;
    }
  }
  return false;
}
