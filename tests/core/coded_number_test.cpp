#include "core/coded_number.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CodedNumberTest, SequenceLengthFromTheFirstByte) {
  struct Case {
    uint8_t first;
    unsigned length;
  } cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0xC3, 2}, {0xE2, 3}, {0xF0, 4},
               {0xF8, 5}, {0xFC, 6}, {0xFE, 7}, {0xFF, 8}, {0x80, 2}, {0xA0, 3}};
  for (const Case& c : cases) EXPECT_EQ(Utf8SequenceLength(c.first), c.length) << int(c.first);
}

TEST(CodedNumberTest, EncodesEveryLength) {
  struct Case {
    uint64_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {0x00, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0xC2, 0x80}},
      {0x7FF, {0xDF, 0xBF}},
      {0x800, {0xE0, 0xA0, 0x80}},
      {0xFFFF, {0xEF, 0xBF, 0xBF}},
      {0x10000, {0xF0, 0x90, 0x80, 0x80}},
      {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
      {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
      {0x3FFFFFF, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF}},
      {0x4000000, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
      {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
  };
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    int n = EncodeUtf8(out, sizeof out, c.value);
    ASSERT_EQ(n, static_cast<int>(c.bytes.size())) << c.value;
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.value;
    EXPECT_EQ(Utf8SequenceLength(out[0]), static_cast<unsigned>(n));
  }
}

TEST(CodedNumberTest, RefusesLargeValuesAndShortRoom) {
  uint8_t out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(EncodeUtf8(out, sizeof out, 0x80000000u), -1);
  EXPECT_EQ(EncodeUtf8(out, sizeof out, 0xFFFFFFFFFull), -1);
  EXPECT_EQ(EncodeUtf8(out, 1, 0x80), -1);
  EXPECT_EQ(EncodeUtf8(out, 0, 0x00), -1);
  for (uint8_t b : out) EXPECT_EQ(b, 0xAA);  // nothing written
}

}  // namespace
