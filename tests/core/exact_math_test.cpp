/*
 * Checks the 128-bit helpers: Multiply returns a full product as high and low words,
 * CompareProducts orders a*b against c*d without losing bits, and MultiplyDivide returns a*b/c
 * rounded down, or UINT64_MAX when the quotient does not fit or c is zero.
 */
#include "core/exact_math.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr uint64_t kMax = UINT64_MAX;

TEST(ExactMathTest, MultiplyGivesAll128Bits) {
  const exact::Wide square = exact::Multiply(kMax, kMax);  // 2^128 - 2^65 + 1
  EXPECT_EQ(square.high, kMax - 1);
  EXPECT_EQ(square.low, 1u);
  // (2^32 - 1)(2^32 + 1) = 2^64 - 1 fills the low word with nothing carried into the high one.
  const exact::Wide carry = exact::Multiply(0xFFFFFFFFull, 0x100000001ull);
  EXPECT_EQ(carry.high, 0u);
  EXPECT_EQ(carry.low, 0xFFFFFFFFFFFFFFFFull);
  const exact::Wide shifted = exact::Multiply(1ull << 63, 4);
  EXPECT_EQ(shifted.high, 2u);
  EXPECT_EQ(shifted.low, 0u);
}

TEST(ExactMathTest, CompareProductsPastSixtyFourBits) {
  const struct {
    uint64_t a, b, c, d;
    int order;
  } cases[] = {
      {3, 4, 2, 6, 0},
      {3, 4, 2, 7, -1},
      {kMax, 2, kMax - 1, 2, 1},
      // 16 hours of ticks at 192 kHz against a sample count near 2^36.
      {68719476735ull, 28224000, 1625702400000ull, 192000, 1},
      {1ull << 40, 1ull << 40, 1ull << 41, 1ull << 39, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exact::CompareProducts(c.a, c.b, c.c, c.d), c.order) << c.a << " " << c.b;
    // Swapping the products must negate the order, so each row is checked both ways.
    EXPECT_EQ(exact::CompareProducts(c.c, c.d, c.a, c.b), -c.order) << c.a << " " << c.b;
  }
}

TEST(ExactMathTest, MultiplyDivideRoundsDownAndTellsOverflow) {
  // 7 * 3 / 2 = 10.5, rounded down to 10.
  EXPECT_EQ(exact::MultiplyDivide(7, 3, 2), 10u);
  EXPECT_EQ(exact::MultiplyDivide(28224000, 44100, 28224000), 44100u);
  // Past 64 bits in the product, not in the quotient.
  EXPECT_EQ(exact::MultiplyDivide(1ull << 62, 12, 8), 3ull << 61);
  EXPECT_EQ(exact::MultiplyDivide(kMax, kMax, kMax), kMax);
  EXPECT_EQ(exact::MultiplyDivide(kMax, 3, 2), kMax);  // does not fit
  EXPECT_EQ(exact::MultiplyDivide(5, 5, 0), kMax);
}

}  // namespace
