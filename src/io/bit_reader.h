// Reads big-endian bit fields (MSB of each byte first) from a byte range, as
// MPEG, ADTS and FLAC headers are laid out. Reads never go past the range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace io {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_bits_(uint64_t(size) * 8) {}

  // Reads `bits` (0 to 64) bits into *value; false, with the cursor
  // unchanged, when fewer bits remain.
  [[nodiscard]] bool Read(unsigned bits, uint64_t* value);
  [[nodiscard]] bool Read(unsigned bits, uint32_t* value);
  [[nodiscard]] bool Skip(unsigned bits);
  uint64_t BitPosition() const { return position_; }
  uint64_t BitsLeft() const { return size_bits_ - position_; }

 private:
  const uint8_t* data_;
  uint64_t size_bits_;
  uint64_t position_ = 0;
};

}  // namespace io
