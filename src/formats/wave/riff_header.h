// RiffHeader: the 12-byte header that opens a WAVE file. The size is
// little-endian; identifiers are four bytes compared in file order.
//
//   "RIFF"  size of what follows (4)  "WAVE"
#pragma once

#include <cstddef>
#include <cstdint>

class RiffHeader {
 public:
  static constexpr size_t kRiffIdOffsetBytes = 0;
  static constexpr size_t kSizeOffsetBytes = 4;
  static constexpr size_t kFormTypeOffsetBytes = 8;
  static constexpr size_t kHeaderBytes = 12;
  // The RIFF size that the header of a file we cut may declare at most.
  static constexpr uint32_t kSizeLimit = 0x7F000000;

  // Reads the header; false when fewer than 12 bytes are given or the ids
  // are not "RIFF" and "WAVE".
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size);
  // The signature test: the ids as Parse, and a size above 4 (the form type).
  static bool IsSignature(const uint8_t* data, size_t size);

  uint32_t Size() const { return size_; }

 private:
  uint32_t size_ = 0;
};
