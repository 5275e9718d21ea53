// Reads a big-endian bit stream (most significant bit of each byte first)
// from a byte range, fast enough for coded audio: bits pass through a 64-bit
// cache that is refilled eight bytes at a time, and a unary code is counted
// with one leading-zero count per cached word instead of a bit at a time.
// Reads never go past the range. A failed read means the stream is cut
// short or damaged: the reader is not used after one.
//
// The cache holds the next `cache_bits_` bits of the stream at its top end;
// every bit below them is zero, which is what lets ReadUnary test the whole
// word at once.
//
// Usage:
//   io::BitStreamReader bits(data, size);
//   uint32_t type;
//   if (!bits.Read(6, &type)) return TRUNCATED;
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/bit_count.h"

namespace io {

class BitStreamReader {
 public:
  static constexpr unsigned kCacheBits = 64;
  static constexpr unsigned kMaxReadBits = 32;
  // A fill leaves at least 57 bits in the cache unless the range ends.
  static constexpr unsigned kMaxSignedBits = 57;

  BitStreamReader(const uint8_t* data, size_t size)
      : begin_(data), next_(data), end_(data + size) {}

  // Reads `bits` (0 to 32) bits as an unsigned number. False when fewer
  // remain.
  [[nodiscard]] bool Read(unsigned bits, uint32_t* value) {
    assert(bits <= kMaxReadBits);
    if (bits > cache_bits_ && !Fill(bits)) return false;
    *value = bits == 0 ? 0 : uint32_t(cache_ >> (kCacheBits - bits));
    Drop(bits);
    return true;
  }

  // Reads `bits` (1 to 57) bits as a two's complement number.
  [[nodiscard]] bool ReadSigned(unsigned bits, int64_t* value) {
    assert(bits >= 1 && bits <= kMaxSignedBits);
    if (bits > cache_bits_ && !Fill(bits)) return false;
    // The top bits as a signed word, shifted down with their sign (NOTE: an
    // arithmetic shift, as GCC does and C++20 requires).
    *value = ToSigned(cache_) >> (kCacheBits - bits);
    Drop(bits);
    return true;
  }

  // Counts the zero bits before the next one bit and reads past that one
  // bit. False when the stream ends first or more than `limit` zeros come.
  [[nodiscard]] bool ReadUnary(uint64_t limit, uint64_t* zeros) {
    uint64_t count = 0;
    for (;;) {
      if (cache_ != 0) {  // a one bit among the cached bits
        const unsigned run = platform::LeadingZeros64(cache_);
        count += run;
        if (count > limit) return false;
        Drop(run + 1);
        *zeros = count;
        return true;
      }
      count += cache_bits_;
      if (count > limit) return false;
      cache_bits_ = 0;
      if (!Fill(1)) return false;
    }
  }

  // Skips to the next byte boundary (nothing when on one).
  void AlignToByte() { Drop(cache_bits_ % 8); }

  // Bits not yet read.
  uint64_t BitsLeft() const { return uint64_t(end_ - next_) * 8 + cache_bits_; }
  // Bits read since the start of the range.
  uint64_t BitPosition() const { return uint64_t(next_ - begin_) * 8 - cache_bits_; }
  // Bytes read since the start; whole only on a byte boundary.
  size_t BytePosition() const { return size_t(BitPosition() / 8); }

 private:
  // Tops up the cache; false when it still holds fewer than `wanted` bits.
  bool Fill(unsigned wanted);

  // The two's complement value of a 64-bit word.
  static int64_t ToSigned(uint64_t word) {
    return word >> 63 ? -int64_t(~word) - 1 : int64_t(word);
  }

  // Takes `bits` (0 to 64, at most cache_bits_) off the top of the cache.
  void Drop(unsigned bits) {
    cache_ = bits >= kCacheBits ? 0 : cache_ << bits;
    cache_bits_ -= bits;
  }

  const uint8_t* begin_;
  const uint8_t* next_;  // the first byte not yet in the cache
  const uint8_t* end_;
  uint64_t cache_ = 0;
  unsigned cache_bits_ = 0;
};

}  // namespace io
