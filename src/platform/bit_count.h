// Bit counts that compilers give as one instruction: the leading zero bits
// of a 64-bit word, for the unary codes of the bit stream reader.
#pragma once

#include <cstdint>

namespace platform {

// The zero bits above the highest set bit of `word` (not 0).
inline unsigned LeadingZeros64(uint64_t word) {
#if defined(__GNUC__)
  return unsigned(__builtin_clzll(word));
#else
  unsigned zeros = 0;
  for (uint64_t bit = uint64_t(1) << 63; (word & bit) == 0; bit >>= 1) ++zeros;
  return zeros;
#endif
}

}  // namespace platform
