/*
 * Tests BitReader, which reads fields of up to 64 bits most significant bit first from a byte
 * range. A read fails without moving the cursor when too few bits remain or the width is too wide
 * for the output.
 */
#include "io/bit_reader.h"

#include <gtest/gtest.h>

namespace {

TEST(BitReaderTest, ReadsFieldsMostSignificantBitFirst) {
  // An MPEG audio frame header: FF FB 90 64 (sync, MPEG-1 layer III, no CRC,
  // 128 kbit/s, 44100 Hz, no padding, joint stereo).
  const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x64};
  io::BitReader bits(header, sizeof header);
  uint32_t sync, version, layer, no_crc, bitrate, rate, padding, priv, mode;
  ASSERT_TRUE(bits.Read(11, &sync));
  ASSERT_TRUE(bits.Read(2, &version));
  ASSERT_TRUE(bits.Read(2, &layer));
  ASSERT_TRUE(bits.Read(1, &no_crc));
  ASSERT_TRUE(bits.Read(4, &bitrate));
  ASSERT_TRUE(bits.Read(2, &rate));
  ASSERT_TRUE(bits.Read(1, &padding));
  ASSERT_TRUE(bits.Read(1, &priv));
  ASSERT_TRUE(bits.Read(2, &mode));
  EXPECT_EQ(sync, 0x7FFu);
  EXPECT_EQ(version, 3u);
  EXPECT_EQ(layer, 1u);
  EXPECT_EQ(no_crc, 1u);
  EXPECT_EQ(bitrate, 9u);
  EXPECT_EQ(rate, 0u);
  EXPECT_EQ(padding, 0u);
  EXPECT_EQ(priv, 0u);
  EXPECT_EQ(mode, 1u);
  // 11+2+2+1+4+2+1+1+2 = 26 of the 32 header bits are read, leaving 6.
  EXPECT_EQ(bits.BitPosition(), 26u);
  EXPECT_EQ(bits.BitsLeft(), 6u);
}

TEST(BitReaderTest, WideReadsAndTheEnd) {
  const uint8_t data[] = {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF0};
  io::BitReader bits(data, sizeof data);
  uint64_t value;
  ASSERT_TRUE(bits.Skip(1));
  ASSERT_TRUE(bits.Read(64, &value));  // across nine bytes
  // Dropping the first bit shifts bytes 0x80..0x07 left by one, giving 0x00020406080A0C0E, and the
  // top bit of 0xF0 supplies the final 1.
  EXPECT_EQ(value, 0x00020406080A0C0Full);
  uint32_t narrow;
  EXPECT_FALSE(bits.Read(8, &narrow));  // 7 left: the cursor stays
  EXPECT_EQ(bits.BitPosition(), 65u);
  EXPECT_FALSE(bits.Read(33, &narrow));  // too wide for 32 bits
  ASSERT_TRUE(bits.Read(7, &narrow));
  // The 7 bits left of 0xF0 (11110000) are 1110000 = 0x70.
  EXPECT_EQ(narrow, 0x70u);
  EXPECT_FALSE(bits.Skip(1));
  // A zero-width read succeeds with 0 even at the end.
  ASSERT_TRUE(bits.Read(0, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(bits.Read(65, &value));
}

TEST(BitReaderTest, EmptyRange) {
  io::BitReader bits(nullptr, 0);
  uint64_t value;
  EXPECT_FALSE(bits.Read(1, &value));
  EXPECT_EQ(bits.BitsLeft(), 0u);
}

}  // namespace
