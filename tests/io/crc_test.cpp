#include "io/crc.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const uint8_t kDigits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// The definition, bit by bit, most significant bit first.
uint16_t BitwiseCrc16(uint16_t crc, const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    crc ^= uint16_t(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
  }
  return crc;
}

// The reflected definition, bit by bit, least significant bit first.
uint16_t BitwiseCrc16Reflected(uint16_t crc, const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = uint16_t((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  return crc;
}

TEST(CrcTest, CatalogueCheckValues) {
  EXPECT_EQ(Crc8(kDigits, 9), 0xF4);
  EXPECT_EQ(Crc16(kDigits, 9), 0xFEE8);
  EXPECT_EQ(Crc16Reflected(kDigits, 9), 0xBB3D);  // CRC-16/ARC
}

TEST(CrcTest, EmptyInput) {
  EXPECT_EQ(Crc8(kDigits, 0), 0);
  EXPECT_EQ(Crc16(kDigits, 0), 0);
  EXPECT_EQ(Crc16Continue(0x1234, kDigits, 0), 0x1234);
  EXPECT_EQ(Crc16Reflected(kDigits, 0), 0);
  EXPECT_EQ(Crc16ReflectedContinue(0x1234, kDigits, 0), 0x1234);
}

// The multi-byte steps against the definition, over every length and
// starting alignment around the step size, and continued in pieces.
TEST(CrcTest, Crc16MatchesTheDefinitionInAnyPieces) {
  std::mt19937 random(1);
  std::vector<uint8_t> data(300);
  for (auto& b : data) b = uint8_t(random());
  for (size_t start = 0; start < 9; ++start)
    for (size_t length = 0; length + start <= data.size(); length += 1 + length / 8) {
      uint16_t expected = BitwiseCrc16(0, &data[start], length);
      ASSERT_EQ(Crc16(&data[start], uint32_t(length)), expected) << start << "+" << length;
      size_t split = length / 3;
      uint16_t first = Crc16(&data[start], uint32_t(split));
      ASSERT_EQ(Crc16Continue(first, &data[start + split], uint32_t(length - split)), expected);
    }
}

TEST(CrcTest, Crc16ReflectedMatchesTheDefinitionInAnyPieces) {
  std::mt19937 random(2);
  std::vector<uint8_t> data(300);
  for (auto& b : data) b = uint8_t(random());
  for (size_t start = 0; start < 9; ++start)
    for (size_t length = 0; length + start <= data.size(); length += 1 + length / 8) {
      uint16_t expected = BitwiseCrc16Reflected(0, &data[start], length);
      ASSERT_EQ(Crc16Reflected(&data[start], length), expected) << start << "+" << length;
      size_t split = length / 3;
      uint16_t first = Crc16Reflected(&data[start], split);
      ASSERT_EQ(Crc16ReflectedContinue(first, &data[start + split], length - split), expected);
    }
}

// Long runs take another path (folded 64 bytes at a time where the
// processor can): every length around its block and stride sizes, from
// every alignment, whole and continued from a register that is not 0.
TEST(CrcTest, Crc16ReflectedOfLongRunsMatchesTheDefinition) {
  std::mt19937 random(3);
  std::vector<uint8_t> data(4200);
  for (auto& b : data) b = uint8_t(random());
  for (size_t start = 0; start < 17; start += 3)
    for (size_t length = 200; length + start <= data.size(); length += 1 + length / 5) {
      uint16_t expected = BitwiseCrc16Reflected(0, &data[start], length);
      ASSERT_EQ(Crc16Reflected(&data[start], length), expected) << start << "+" << length;
      size_t split = 1 + length % 7;
      uint16_t first = BitwiseCrc16Reflected(0, &data[start], split);
      ASSERT_EQ(Crc16ReflectedContinue(first, &data[start + split], length - split), expected)
          << start << "+" << split << "+" << length - split;
    }
}

// A frame from the FLAC format's examples (RFC 9639, D.1): header
// FF F8 69 18 00 00 with its CRC-8 BF, two subframes, CRC-16 AA 9A.
const uint8_t kFlacFrame[] = {0xFF, 0xF8, 0x69, 0x18, 0x00, 0x00, 0xBF, 0x03,
                              0x58, 0xFD, 0x03, 0x12, 0x8B, 0xAA, 0x9A};

TEST(CrcTest, FlacFrameChecksumsCheckOut) {
  EXPECT_EQ(Crc8(kFlacFrame, 6), 0xBF);
  EXPECT_EQ(Crc8(kFlacFrame, 7), 0);  // header with its own CRC-8
  EXPECT_EQ(Crc16(kFlacFrame, sizeof kFlacFrame - 2), 0xAA9A);
  EXPECT_EQ(Crc16(kFlacFrame, sizeof kFlacFrame), 0);  // frame with its own CRC-16
}

}  // namespace
