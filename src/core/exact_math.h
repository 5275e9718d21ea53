// Products of two 64-bit numbers, exact: the comparisons and divisions of
// times and rates (ticks x sample rate, bit rate x ticks) whose products can
// pass 64 bits. Portable: no 128-bit type is needed (the i686 targets have
// none).
#pragma once

#include <cstdint>

namespace exact {

// a x b as a 128-bit number.
struct Wide {
  uint64_t high;
  uint64_t low;
};
Wide Multiply(uint64_t a, uint64_t b);

// -1, 0 or 1 as a x b is below, equal to or above c x d.
int CompareProducts(uint64_t a, uint64_t b, uint64_t c, uint64_t d);

// floor(a x b / c) for c > 0; UINT64_MAX when the quotient does not fit.
uint64_t MultiplyDivide(uint64_t a, uint64_t b, uint64_t c);

}  // namespace exact
