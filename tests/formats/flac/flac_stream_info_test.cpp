#include "formats/flac/flac_stream_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "parse/format_table.h"
#include "support/test_support.h"

namespace {

// The STREAMINFO block (header and body) of a 3-second stereo 16-bit
// 44.1 kHz stream made by the reference encoder.
const uint8_t kStreamInfo[] = {
    0x00, 0x00, 0x00, 0x22,  // not last, type 0, length 34
    0x10, 0x00,              // minimum block size 4096
    0x10, 0x00,              // maximum block size 4096
    0x00, 0x03, 0x2B,        // minimum frame size 811
    0x00, 0x0B, 0xBA,        // maximum frame size 3002
    0x0A, 0xC4, 0x42,        // sample rate 44100 (20 bits), channels - 1 = 1,
    0xF0,                    //   bits per sample - 1 = 15, total samples (36 bits)
    0x00, 0x02, 0x04, 0xCC,  //   = 132300
    0x54, 0xB2, 0x9B, 0xF8, 0xE8, 0x94, 0x36, 0xA6,  // MD5
    0xD7, 0xE9, 0x33, 0x99, 0xF6, 0xB3, 0x3E, 0x3F,
};

std::vector<uint8_t> Block() { return std::vector<uint8_t>(kStreamInfo, kStreamInfo + sizeof(kStreamInfo)); }

// Writes a 20-bit sample rate over bytes 14 to 16 (the channel bits after it
// stay).
void SetSampleRate(std::vector<uint8_t>& b, uint32_t rate) {
  b[14] = uint8_t(rate >> 12);
  b[15] = uint8_t(rate >> 4);
  b[16] = uint8_t((rate & 0x0F) << 4 | (b[16] & 0x0F));
}

TEST(FlacStreamInfoTest, ReadsTheFields) {
  FlacStreamInfo info;
  ASSERT_TRUE(info.Parse(kStreamInfo, sizeof(kStreamInfo)));
  EXPECT_EQ(4096u, info.MinBlockSize());
  EXPECT_EQ(4096u, info.MaxBlockSize());
  EXPECT_EQ(4096u, info.SamplesPerBlock());
  EXPECT_EQ(3002u, info.MaxFrameSize());
  EXPECT_EQ(44100u, info.SampleRate());
  EXPECT_EQ(2u, info.Channels());
  EXPECT_EQ(16u, info.BitsPerSample());
  EXPECT_EQ(132300u, info.TotalSamples());
}

TEST(FlacStreamInfoTest, OneByteShortFails) {
  FlacStreamInfo info;
  EXPECT_FALSE(info.Parse(kStreamInfo, FlacStreamInfo::kHeaderBytes + 17));  // total samples cut
  EXPECT_TRUE(info.Parse(kStreamInfo, FlacStreamInfo::kHeaderBytes + 18));   // MD5 not needed
}

TEST(FlacStreamInfoTest, SamplesPerBlockIsTheMeanOfTheLimits) {
  auto b = Block();
  b[4] = 0x04;  // minimum 1152 (0x0480)
  b[5] = 0x80;
  FlacStreamInfo info;
  ASSERT_TRUE(info.Parse(b.data(), b.size()));
  EXPECT_EQ((1152u + 4096u) / 2, info.SamplesPerBlock());
}

TEST(FlacStreamInfoTest, SampleRateLimits) {
  struct {
    uint32_t rate;
    bool valid;
  } cases[] = {{0, false}, {1, true}, {655349, true}, {655350, false}, {0xFFFFF, false}};
  for (const auto& c : cases) {
    auto b = Block();
    SetSampleRate(b, c.rate);
    FlacStreamInfo info;
    EXPECT_EQ(c.valid, info.Parse(b.data(), b.size())) << c.rate;
    if (c.valid) {
      EXPECT_EQ(c.rate, info.SampleRate());
    }
  }
}

TEST(FlacStreamInfoTest, RefusesImpossibleValues) {
  struct {
    const char* name;
    size_t index;
    uint8_t value;
  } cases[] = {
      {"type 1", 0, 0x01},
      {"length 33", 3, 0x21},
      {"length 35", 3, 0x23},
      {"minimum block size 0", 4, 0x00},           // with byte 5 = 0
      {"maximum block size below the minimum", 6, 0x0F},
      {"bits per sample 1", 17, 0x00},              // bits per sample - 1 = 0
  };
  for (const auto& c : cases) {
    auto b = Block();
    b[c.index] = c.value;
    FlacStreamInfo info;
    EXPECT_FALSE(info.Parse(b.data(), b.size())) << c.name;
  }
  auto b = Block();
  b[4] = b[5] = b[6] = b[7] = 0;  // both block sizes 0
  FlacStreamInfo info;
  EXPECT_FALSE(info.Parse(b.data(), b.size()));
  b = Block();
  b[17] = 0x30;  // bits per sample 4: the least the format allows
  EXPECT_TRUE(info.Parse(b.data(), b.size()));
  EXPECT_EQ(4u, info.BitsPerSample());
}

// The clip's total is patched through kTotalSamplesField, recorded at the
// block header: its offset and width must cover the low four bits of
// bits-per-sample - 1 and the 36-bit total, big-endian, and end where the
// MD5 begins.
TEST(FlacStreamInfoTest, TotalSamplesFieldCoversTheTotal) {
  constexpr HeaderField field = FlacStreamInfo::kTotalSamplesField;
  EXPECT_EQ(field.width_bytes * 8, 4 + FlacStreamInfo::kTotalSamplesBits);
  EXPECT_EQ(field.offset_bytes * 8 + field.width_bytes * 8, 176u);  // the MD5 follows the total
  EXPECT_EQ(field.order, ByteOrder::BIG_ENDIAN_FIRST);
}

}  // namespace

