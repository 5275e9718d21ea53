// RiffHeader: the 12-byte header that opens a WAVE file. The size is
// little-endian; identifiers are four bytes compared in file order.
//
//   "RIFF"  size of what follows (4)  "WAVE"
//
// Files past 4 GiB open with "RF64" (or "BW64") instead of "RIFF"; their
// 32-bit sizes are then 0xFFFFFFFF and the true 64-bit sizes stand in the
// ds64 chunk that must follow the header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/header_fields.h"

class RiffHeader {
 public:
  static constexpr size_t kRiffIdOffsetBytes = 0;
  static constexpr size_t kSizeOffsetBytes = 4;
  static constexpr size_t kFormTypeOffsetBytes = 8;
  static constexpr size_t kHeaderBytes = 12;
  // The fields a clip's header gets patched in.
  static constexpr HeaderField kIdField{kRiffIdOffsetBytes, 4, ByteOrder::LITTLE_ENDIAN_FIRST};
  static constexpr HeaderField kSizeField{kSizeOffsetBytes, 4, ByteOrder::LITTLE_ENDIAN_FIRST};
  // The bytes of the "RIFF" id and the size field, which the size does not
  // count.
  static constexpr uint64_t kIdAndSizeBytes = 8;

  // Reads the header; false when fewer than 12 bytes are given or the ids
  // are not "RIFF", "RF64" or "BW64" and "WAVE". The size is read unsigned:
  // any 32-bit value is accepted here.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size);
  // The signature test: the ids as Parse, and a size above 4 (the form type).
  [[nodiscard]] static bool HasSignature(const uint8_t* data, size_t size);

  uint32_t Size() const { return size_; }
  // The first four bytes: "RIFF", "RF64" or "BW64".
  const uint8_t* Id() const { return id_; }
  // True for "RF64" and "BW64": the sizes stand in a ds64 chunk.
  bool HasDs64() const { return has_ds64_; }

 private:
  uint8_t id_[4] = {};
  uint32_t size_ = 0;
  bool has_ds64_ = false;
};
