// Ds64Chunk: the body of the "ds64" chunk that follows the header of an
// RF64 or BW64 file and holds the sizes that do not fit the 32-bit fields
// (those fields then read 0xFFFFFFFF). All values little-endian.
//
//    0 RIFF size (8)      8 data chunk size (8)    16 sample count (8)
//   24 table length (4)  28 table: per entry a chunk id (4) and its size (8)
//
// The sample count is the fact chunk's count (per channel); the table gives
// the sizes of other chunks larger than 32 bits, by id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/header_fields.h"

class Ds64Chunk {
 public:
  static constexpr size_t kRiffSizeOffsetBytes = 0;
  static constexpr size_t kDataSizeOffsetBytes = 8;
  static constexpr size_t kSampleCountOffsetBytes = 16;
  static constexpr size_t kTableLengthOffsetBytes = 24;
  static constexpr size_t kTableOffsetBytes = 28;
  static constexpr size_t kTableEntryBytes = 12;
  // The body's fields a clip's ds64 chunk gets patched in.
  static constexpr HeaderField kRiffSizeField{kRiffSizeOffsetBytes, 8, ByteOrder::LITTLE_ENDIAN_FIRST};
  static constexpr HeaderField kDataSizeField{kDataSizeOffsetBytes, 8, ByteOrder::LITTLE_ENDIAN_FIRST};
  static constexpr HeaderField kSampleCountField{kSampleCountOffsetBytes, 8, ByteOrder::LITTLE_ENDIAN_FIRST};
  static constexpr size_t kTableIdOffsetBytes = 0;
  static constexpr size_t kTableSizeOffsetBytes = 4;
  // The body without a table: the three sizes and the table length.
  static constexpr uint32_t kMinimumBodyBytes = 28;
  // The table entries kept; real files have none or one or two.
  static constexpr size_t kMaxTableEntries = 16;
  // The body bytes a caller gives Parse: the sizes and the kept entries.
  static constexpr size_t kLookBytes = kTableOffsetBytes + kMaxTableEntries * kTableEntryBytes;

  // Reads the body (`size` bytes at `data` of a body of `body_size` bytes).
  // False when the body is shorter than 28 bytes. Table entries past the
  // body, past the given bytes or past the first 16 are not kept.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size, uint64_t body_size);

  uint64_t RiffSize() const { return riff_size_; }
  uint64_t DataSize() const { return data_size_; }
  uint64_t SampleCount() const { return sample_count_; }
  // The table's size for the chunk id (4 bytes); false when it has none.
  [[nodiscard]] bool TableSize(const uint8_t* id, uint64_t* size) const;

 private:
  struct Entry {
    uint8_t id[4];
    uint64_t size;
  };

  uint64_t riff_size_ = 0;
  uint64_t data_size_ = 0;
  uint64_t sample_count_ = 0;
  Entry table_[kMaxTableEntries] = {};
  size_t entries_ = 0;
};
