/*
 * Pins the byte forms of the variable-length coded numbers: the length a lead byte announces, the
 * UTF-8-shaped encodings up to six bytes, and the 36-bit seven-byte form that only the
 * sample-number limit lets through. Each encoding is also checked against Utf8SequenceLength of
 * its own lead byte, so encoder and length reader must agree. Each refusal returns -1.
 */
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
  // The continuation bytes 0x80 and 0xA0 still get the lengths listed here, not zero.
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
    // The return is the count of bytes written; 0x80 is the first value needing two and 0x7FFFFFFF
    // the largest that fits in six.
    ASSERT_EQ(n, static_cast<int>(c.bytes.size())) << c.value;
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.value;
    EXPECT_EQ(Utf8SequenceLength(out[0]), static_cast<unsigned>(n));
  }
}

TEST(CodedNumberTest, RefusesLargeValuesAndShortRoom) {
  uint8_t out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // 0x80000000 would need seven bytes, which the plain encoder does not give, so it is refused
  // even with eight bytes of room.
  EXPECT_EQ(EncodeUtf8(out, sizeof out, 0x80000000u), -1);
  EXPECT_EQ(EncodeUtf8(out, sizeof out, 0xFFFFFFFFFull), -1);
  EXPECT_EQ(EncodeUtf8(out, 1, 0x80), -1);
  EXPECT_EQ(EncodeUtf8(out, 0, 0x00), -1);
  for (uint8_t b : out) EXPECT_EQ(b, 0xAA);  // nothing written
}

// Sample numbers of variable-blocking frames run to 36 bits: the 7-byte
// form, whose lead byte 0xFE holds no value bits.
TEST(CodedNumberTest, SampleNumbersUpTo36Bits) {
  struct Case {
    uint64_t value;
    uint64_t max_value;
    std::vector<uint8_t> bytes;  // empty: refused
  } cases[] = {
      {0x7FFFFFFF, kMaxCodedFrameNumber, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
      {0x80000000, kMaxCodedFrameNumber, {}},
      {0x80000000, kMaxCodedSampleNumber, {0xFE, 0x82, 0x80, 0x80, 0x80, 0x80, 0x80}},
      {0xFFFFFFFFF, kMaxCodedSampleNumber, {0xFE, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
      {0x1000000000, kMaxCodedSampleNumber, {}},
  };
  // Six continuation bytes of six bits carry 36 bits; 0x80000000 is 2^31, whose top six of 36 bits
  // make 2, hence the 0x82.
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    const int n = EncodeCodedNumber(out, sizeof out, c.value, c.max_value);
    if (c.bytes.empty()) {
      EXPECT_EQ(-1, n) << c.value;
      continue;
    }
    ASSERT_EQ(int(c.bytes.size()), n) << c.value;
    EXPECT_EQ(c.bytes, std::vector<uint8_t>(out, out + n)) << c.value;
    EXPECT_EQ(unsigned(n), Utf8SequenceLength(out[0]));
  }
  uint8_t six[6];
  // The seven-byte form needs seven bytes of room, so six refuse a value the limit allows.
  EXPECT_EQ(-1, EncodeCodedNumber(six, sizeof six, 0x80000000, kMaxCodedSampleNumber));
}

}  // namespace
