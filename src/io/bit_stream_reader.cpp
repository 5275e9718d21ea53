#include "io/bit_stream_reader.h"

#include "io/byte_order.h"

namespace io {

namespace {

constexpr unsigned kByteBits = 8;
constexpr size_t kWordBytes = 8;

}  // namespace

bool BitStreamReader::Fill(unsigned wanted) {
  // Whole bytes only, so that the bits below the cached ones stay zero.
  const unsigned room_bytes = (kCacheBits - cache_bits_) / kByteBits;
  if (room_bytes != 0 && size_t(end_ - next_) >= kWordBytes) {
    // Eight bytes loaded at once; those that do not fit are cut off and
    // loaded again by the next fill.
    const unsigned taken_bits = room_bytes * kByteBits;
    const unsigned cut_bits = kCacheBits - taken_bits;
    uint64_t word = LoadU64BE(next_);
    if (cut_bits != 0) word = (word >> cut_bits) << cut_bits;
    cache_ |= word >> cache_bits_;
    cache_bits_ += taken_bits;
    next_ += room_bytes;
  } else {
    // The last bytes of the range, one at a time.
    while (cache_bits_ <= kCacheBits - kByteBits && next_ != end_) {
      cache_ |= uint64_t(*next_++) << (kCacheBits - kByteBits - cache_bits_);
      cache_bits_ += kByteBits;
    }
  }
  return cache_bits_ >= wanted;
}

}  // namespace io
