// Writes a big-endian bit stream (most significant bit of each byte first)
// onto the end of a byte vector: the counterpart of BitStreamReader. Whole
// bytes reach the vector as they fill; the last partial byte only with
// AlignToByte, which pads it with zero bits.
//
// Usage:
//   std::vector<uint8_t> out;
//   io::BitStreamWriter bits(&out);
//   bits.Write(type, 6);
//   bits.AlignToByte();
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace io {

class BitStreamWriter {
 public:
  static constexpr unsigned kMaxWriteBits = 32;
  static constexpr unsigned kMaxSignedBits = 64;

  explicit BitStreamWriter(std::vector<uint8_t>* out) : out_(out) {}

  // Writes the low `bits` (0 to 32) bits of `value`.
  void Write(uint32_t value, unsigned bits);
  // Writes `value` as a `bits`-bit (1 to 64) two's complement number; the
  // value fits in that many bits.
  void WriteSigned(int64_t value, unsigned bits);
  // Writes `zeros` zero bits and a one bit.
  void WriteUnary(uint64_t zeros);
  // Zero bits up to the next byte boundary; every bit is then in the vector.
  void AlignToByte();

  // Bits written since the writer was made.
  uint64_t BitCount() const { return written_bits_; }

 private:
  // Moves the whole bytes of the pending bits into the vector.
  void Flush();

  std::vector<uint8_t>* out_;
  uint64_t pending_ = 0;  // the low pending_bits_ bits wait for a whole byte
  unsigned pending_bits_ = 0;
  uint64_t written_bits_ = 0;
};

}  // namespace io
