#include "io/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Bytes whose every position differs, so that a load from the wrong offset
// or in the wrong order gives another value.
const uint8_t kBytes[] = {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8};

TEST(ByteOrderTest, BigEndianLoads) {
  EXPECT_EQ(io::LoadU16BE(kBytes), 0x8192u);
  EXPECT_EQ(io::LoadU24BE(kBytes), 0x8192A3u);
  EXPECT_EQ(io::LoadU32BE(kBytes), 0x8192A3B4u);
  EXPECT_EQ(io::LoadU64BE(kBytes), 0x8192A3B4C5D6E7F8ull);
  EXPECT_EQ(io::LoadUBE(kBytes, 0), 0u);
  EXPECT_EQ(io::LoadUBE(kBytes, 5), 0x8192A3B4C5ull);
  EXPECT_EQ(io::LoadUBE(kBytes, 8), 0x8192A3B4C5D6E7F8ull);
}

TEST(ByteOrderTest, LittleEndianLoads) {
  EXPECT_EQ(io::LoadU16LE(kBytes), 0x9281u);
  EXPECT_EQ(io::LoadU32LE(kBytes), 0xB4A39281u);
  EXPECT_EQ(io::LoadU64LE(kBytes), 0xF8E7D6C5B4A39281ull);
}

TEST(ByteOrderTest, SyncSafeIgnoresTheTopBitOfEachByte) {
  const uint8_t size[] = {0x00, 0x00, 0x02, 0x01};  // 2 * 128 + 1
  EXPECT_EQ(io::LoadSyncSafe32(size), 257u);
  const uint8_t high_bits[] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(io::LoadSyncSafe32(high_bits), 0x0FFFFFFFu);
}

TEST(ByteOrderTest, StoresGiveBackWhatTheLoadsRead) {
  uint8_t out[8] = {};
  io::StoreU16BE(out, 0x8192);
  EXPECT_EQ(io::LoadU16BE(out), 0x8192u);
  io::StoreU24BE(out, 0x8192A3);
  EXPECT_EQ(io::LoadU24BE(out), 0x8192A3u);
  io::StoreU32BE(out, 0x8192A3B4);
  EXPECT_EQ(io::LoadU32BE(out), 0x8192A3B4u);
  io::StoreU64BE(out, 0x8192A3B4C5D6E7F8ull);
  EXPECT_EQ(0, std::memcmp(out, kBytes, 8));
  io::StoreU16LE(out, 0x9281);
  EXPECT_EQ(io::LoadU16LE(out), 0x9281u);
  io::StoreU32LE(out, 0xB4A39281);
  EXPECT_EQ(io::LoadU32LE(out), 0xB4A39281u);
  io::StoreU64LE(out, 0xF8E7D6C5B4A39281ull);
  EXPECT_EQ(0, std::memcmp(out, kBytes, 8));
}

TEST(ByteOrderTest, HasTagComparesFourBytes) {
  const uint8_t chunk[] = {'d', 'a', 't', 'a', 0};
  EXPECT_TRUE(io::HasTag(chunk, "data"));
  EXPECT_FALSE(io::HasTag(chunk, "dat "));
  EXPECT_FALSE(io::HasTag(chunk, "DATA"));
}

}  // namespace

namespace {

// Fields of odd widths that straddle byte boundaries, taken in stream order
// from a 32-bit word and from a 56-bit one (an ADTS header's width).
TEST(ByteOrderTest, WordFieldsTakeFieldsInStreamOrder) {
  io::WordFields word(io::LoadU32BE(kBytes), 32);  // 1000 0001 1001 0010 1010 0011 1011 0100
  EXPECT_EQ(word.Next(11), 0x40Cu);                // 1000 0001 100
  EXPECT_EQ(word.Next(2), 0x2u);                   // 10
  word.Skip(3);                                    // 010
  EXPECT_EQ(word.Next(13), 0x1476u);               // 1010 0011 1011 0
  EXPECT_EQ(word.Next(3), 0x4u);                   // 100

  io::WordFields wide(io::LoadUBE(kBytes, 7), 56);
  wide.Skip(30);
  EXPECT_EQ(wide.Next(13), 0x062Eu);  // the 13 bits from bit 30: 0 0110 0010 1110
  EXPECT_EQ(wide.Next(13), 0x16E7u);  // the last 13 bits: 1 0110 1110 0111
  io::WordFields full(io::LoadU32BE(kBytes), 32);
  EXPECT_EQ(full.Next(32), 0x8192A3B4u);
}

}  // namespace
