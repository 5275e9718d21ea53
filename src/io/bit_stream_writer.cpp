#include "io/bit_stream_writer.h"

#include <cassert>

namespace io {

namespace {

constexpr unsigned kByteBits = 8;

}  // namespace

void BitStreamWriter::Write(uint32_t value, unsigned bits) {
  assert(bits <= kMaxWriteBits);
  if (bits == 0) return;
  // At most 7 bits wait between writes, so 32 more always fit.
  const uint64_t mask = (uint64_t(1) << bits) - 1;
  pending_ = (pending_ << bits) | (value & mask);
  pending_bits_ += bits;
  written_bits_ += bits;
  Flush();
}

void BitStreamWriter::WriteSigned(int64_t value, unsigned bits) {
  assert(bits >= 1 && bits <= kMaxSignedBits);
  // The two's complement pattern: the low bits of the value as unsigned.
  const uint64_t raw = uint64_t(value);
  if (bits > kMaxWriteBits) Write(uint32_t(raw >> kMaxWriteBits), bits - kMaxWriteBits);
  Write(uint32_t(raw), bits > kMaxWriteBits ? kMaxWriteBits : bits);
}

void BitStreamWriter::WriteUnary(uint64_t zeros) {
  for (; zeros >= kMaxWriteBits; zeros -= kMaxWriteBits) Write(0, kMaxWriteBits);
  Write(1, unsigned(zeros) + 1);
}

void BitStreamWriter::AlignToByte() {
  const unsigned tail = pending_bits_ % kByteBits;
  if (tail != 0) Write(0, kByteBits - tail);
}

void BitStreamWriter::Flush() {
  while (pending_bits_ >= kByteBits) {
    pending_bits_ -= kByteBits;
    out_->push_back(uint8_t(pending_ >> pending_bits_));
  }
  pending_ &= (uint64_t(1) << pending_bits_) - 1;
}

}  // namespace io
