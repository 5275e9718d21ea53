#include "core/exact_math.h"

namespace exact {

namespace {
constexpr uint64_t kLow32 = 0xFFFFFFFFull;
}  // namespace

// Schoolbook multiplication of 32-bit halves.
Wide Multiply(uint64_t a, uint64_t b) {
  const uint64_t a_low = a & kLow32, a_high = a >> 32;
  const uint64_t b_low = b & kLow32, b_high = b >> 32;
  const uint64_t low_low = a_low * b_low;
  const uint64_t high_low = a_high * b_low;
  const uint64_t low_high = a_low * b_high;
  const uint64_t high_high = a_high * b_high;
  const uint64_t middle = (low_low >> 32) + (high_low & kLow32) + (low_high & kLow32);
  Wide product;
  product.low = (middle << 32) | (low_low & kLow32);
  product.high = high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32);
  return product;
}

int CompareProducts(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  const Wide left = Multiply(a, b);
  const Wide right = Multiply(c, d);
  if (left.high != right.high) return left.high < right.high ? -1 : 1;
  if (left.low != right.low) return left.low < right.low ? -1 : 1;
  return 0;
}

// Long division of the 128-bit product, one bit at a time: called a few
// times per job, never per frame.
uint64_t MultiplyDivide(uint64_t a, uint64_t b, uint64_t c) {
  if (c == 0) return UINT64_MAX;
  const Wide product = Multiply(a, b);
  if (product.high >= c) return UINT64_MAX;  // the quotient needs more than 64 bits
  uint64_t remainder = product.high;
  uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | ((product.low >> bit) & 1);
    quotient <<= 1;
    if (carry || remainder >= c) {
      remainder -= c;
      quotient |= 1;
    }
  }
  return quotient;
}

}  // namespace exact
