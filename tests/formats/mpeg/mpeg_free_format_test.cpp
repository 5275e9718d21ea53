#include "formats/mpeg/mpeg_free_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// MPEG-1 Layer III 44.1 kHz stereo, no CRC, free format: byte 2 holds the
// padding bit (0x02). Layer I: byte 1 0xFF, a slot of 4 bytes.
constexpr uint8_t kLayer3[4] = {0xFF, 0xFB, 0x00, 0x00};
constexpr uint8_t kLayer1[4] = {0xFF, 0xFF, 0x00, 0x00};
constexpr uint8_t kPaddingBit = 0x02;

// Frames of `unpadded` bytes (one slot more where `padded` says so) with a
// body that holds no 0xFF, then `tail` bytes of the same filler.
Bytes Stream(const uint8_t (&header)[4], uint32_t unpadded, uint32_t slot,
             const std::vector<bool>& padded, size_t tail = 0) {
  Bytes bytes;
  for (const bool pad : padded) {
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), header, header + 4);
    if (pad) bytes[start + 2] |= kPaddingBit;
    const size_t length = unpadded + (pad ? slot : 0);
    for (size_t i = 4; i < length; ++i) bytes.push_back(uint8_t((start + i) * 37 % 251));
  }
  for (size_t i = 0; i < tail; ++i) bytes.push_back(uint8_t(i * 11 % 251));
  return bytes;
}

MpegFrameHeader HeaderAt(const Bytes& bytes, size_t at) {
  MpegFrameHeader header;
  EXPECT_TRUE(header.Parse(bytes.data() + at, 4));
  return header;
}

// Learns from the first frame of `stream`, given whole; the look reads
// kLookBytes, so the stream is padded with zeros past its size.
bool Learn(MpegFreeFormat* free_format, Bytes stream) {
  const size_t size = stream.size();
  stream.resize(std::max(size, MpegFreeFormat::kLookBytes));
  return free_format->Learn(HeaderAt(stream, 0), stream.data(), size);
}

TEST(MpegFreeFormatTest, LearnsTheUnpaddedLengthOfEveryFrame) {
  struct Case {
    const char* name;
    const uint8_t (&header)[4];
    uint32_t unpadded, slot;
    std::vector<bool> padded;
  };
  const Case cases[] = {
      {"layer3", kLayer3, 1306, 1, {false, true, false, true, false}},
      {"first_padded", kLayer3, 1306, 1, {true, false, true, true}},
      {"two_frames_then_the_end", kLayer3, 700, 1, {false, true}},
      {"layer1_four_byte_slots", kLayer1, 480, 4, {true, false, true}},
      {"longest", kLayer3, MpegFreeFormat::kMaxFrameBytes, 1, {true, true, false}},
  };
  for (const Case& c : cases) {
    MpegFreeFormat free_format;
    ASSERT_TRUE(Learn(&free_format, Stream(c.header, c.unpadded, c.slot, c.padded))) << c.name;
    EXPECT_EQ(free_format.UnpaddedBytes(), c.unpadded) << c.name;
    uint8_t padded_header[4] = {c.header[0], c.header[1], uint8_t(c.header[2] | kPaddingBit),
                                c.header[3]};
    MpegFrameHeader padded;
    ASSERT_TRUE(padded.Parse(padded_header, 4));
    EXPECT_EQ(free_format.FrameBytes(padded), c.unpadded + c.slot) << c.name;
  }
}

// 400 kbit/s at 44.1 kHz: 144 x 400000 / 44100 = 1306.1 bytes a frame.
TEST(MpegFreeFormatTest, BitRateFollowsTheLength) {
  MpegFreeFormat free_format;
  ASSERT_TRUE(Learn(&free_format, Stream(kLayer3, 1306, 1, {false, false, false})));
  EXPECT_EQ(free_format.BitRate(), 1306u * 8 * 44100 / 1152);
}

// A header of the stream inside the first frame's body is passed by: the
// header a frame further on does not stand where that length puts it.
TEST(MpegFreeFormatTest, SyncInsideAFrameIsNotTakenForTheNextHeader) {
  Bytes stream = Stream(kLayer3, 900, 1, {false, false, false, false});
  std::copy(kLayer3, kLayer3 + 4, stream.begin() + 300);
  MpegFreeFormat free_format;
  ASSERT_TRUE(Learn(&free_format, stream));
  EXPECT_EQ(free_format.UnpaddedBytes(), 900u);
}

TEST(MpegFreeFormatTest, NothingIsLearnedWithoutASecondFrameOfTheStream) {
  // 48 kHz in place of 44.1: another stream.
  const uint8_t other_rate[4] = {0xFF, 0xFB, 0x04, 0x00};
  Bytes other = Stream(kLayer3, 600, 1, {false});
  const Bytes second = Stream(other_rate, 600, 1, {false, false});
  other.insert(other.end(), second.begin(), second.end());
  Bytes cut_short = Stream(kLayer3, 600, 1, {false, false});
  cut_short.pop_back();
  // A standard bit rate (index 9, 128 kbit/s) after a free-format frame.
  Bytes standard = Stream(kLayer3, 600, 1, {false, false, false});
  standard[600 + 2] = 0x90;
  const struct {
    const char* name;
    Bytes stream;
  } cases[] = {
      {"one_frame_then_filler", Stream(kLayer3, 600, 1, {false}, 9000)},
      {"second_frame_cut_short", cut_short},
      {"another_sample_rate", other},
      {"a_standard_bit_rate", standard},
      {"longer_than_the_longest", Stream(kLayer3, MpegFreeFormat::kMaxFrameBytes + 1, 1,
                                         {false, false, false})},
  };
  for (const auto& c : cases) {
    MpegFreeFormat free_format;
    EXPECT_FALSE(Learn(&free_format, c.stream)) << c.name;
    EXPECT_EQ(free_format.UnpaddedBytes(), 0u) << c.name;
    EXPECT_EQ(free_format.FrameBytes(HeaderAt(c.stream, 0)), 0u) << c.name;
  }
}

TEST(MpegFreeFormatTest, FrameBytesIsForTheLearnedStreamOnly) {
  MpegFreeFormat free_format;
  ASSERT_TRUE(Learn(&free_format, Stream(kLayer3, 800, 1, {false, false, false})));
  const uint8_t other_rate[4] = {0xFF, 0xFB, 0x04, 0x00};
  const uint8_t standard[4] = {0xFF, 0xFB, 0x90, 0x00};
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(other_rate, 4));
  EXPECT_EQ(free_format.FrameBytes(header), 0u);
  ASSERT_TRUE(header.Parse(standard, 4));
  EXPECT_EQ(free_format.FrameBytes(header), 0u);
}

}  // namespace
