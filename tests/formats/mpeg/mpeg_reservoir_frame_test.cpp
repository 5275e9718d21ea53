#include "formats/mpeg/mpeg_reservoir_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "formats/mpeg/mpeg_frame_header.h"
#include "formats/mpeg/mpeg_frame_trail.h"
#include "formats/mpeg/mpeg_side_info.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ReservoirCase {
  const char* name;
  uint8_t first[4];  // the first frame's header
  size_t count;      // reservoir bytes
  size_t frame_bytes;
  uint8_t header[4];  // of the frame made
  uint32_t free_format_bytes = 0;  // the stream's unpadded length, for a free-format one
};

// MPEG-1 44.1 kHz stereo at 128 kbit/s (417 bytes, 381 of main data): its
// own rate while the bytes fit, 192 kbit/s (626 bytes) for 511 of them.
// MPEG-2 22.05 kHz mono at 32 kbit/s (104 bytes, 91 of main data): 80
// kbit/s (261 bytes) for 200. A free-format stream's frame is of its own
// length, unpadded, also when the first frame is padded.
const ReservoirCase kCases[] = {
    {"own_rate", {0xFF, 0xFB, 0x92, 0x64}, 300, 417, {0xFF, 0xFB, 0x90, 0x44}},
    {"own_rate_full", {0xFF, 0xFB, 0x90, 0x00}, 381, 417, {0xFF, 0xFB, 0x90, 0x00}},
    {"smallest_that_holds", {0xFF, 0xFB, 0x90, 0x00}, 511, 626, {0xFF, 0xFB, 0xB0, 0x00}},
    {"low_rate_mono", {0xFF, 0xF3, 0x40, 0xC0}, 200, 261, {0xFF, 0xF3, 0x90, 0xC0}},
    {"nothing_to_carry", {0xFF, 0xFA, 0x90, 0x00}, 0, 417, {0xFF, 0xFB, 0x90, 0x00}},
    {"free_format", {0xFF, 0xFB, 0x02, 0x64}, 511, 1200, {0xFF, 0xFB, 0x00, 0x44}, 1200},
    {"free_format_full", {0xFF, 0xF3, 0x08, 0xC0}, 87, 100, {0xFF, 0xF3, 0x08, 0xC0}, 100},
};

class MpegReservoirFrameTest : public ::testing::TestWithParam<ReservoirCase> {};

// The frame: the first frame's stream with no CRC, no padding and mode
// extension 0; zero side information (no coded data, main_data_begin 0);
// zeros, then the reservoir bytes at the very end.
TEST_P(MpegReservoirFrameTest, SilentFrameEndsWithTheReservoir) {
  const ReservoirCase& c = GetParam();
  MpegFrameHeader first;
  ASSERT_TRUE(first.Parse(c.first, 4));
  Bytes reservoir(c.count);
  for (size_t i = 0; i < c.count; ++i) reservoir[i] = uint8_t(i * 7 + 1);
  MpegReservoirFrame frame;
  ASSERT_TRUE(frame.Make(first, c.free_format_bytes, reservoir.data(), reservoir.size()));
  ASSERT_EQ(frame.Size(), c.frame_bytes);
  const uint8_t* bytes = frame.Bytes();
  EXPECT_EQ(Bytes(bytes, bytes + 4), Bytes(c.header, c.header + 4));
  MpegFrameHeader made;
  ASSERT_TRUE(made.Parse(bytes, frame.Size()));
  EXPECT_EQ(made.IsFreeFormat() ? c.free_format_bytes : made.FrameBytes(), frame.Size());
  EXPECT_EQ(MpegSideInfo::MainDataBegin(bytes, frame.Size(), made), 0u);
  const size_t zeros_end = frame.Size() - c.count;
  EXPECT_TRUE(std::all_of(bytes + 4, bytes + zeros_end, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(Bytes(bytes + zeros_end, bytes + frame.Size()), reservoir);
}

INSTANTIATE_TEST_SUITE_P(Cases, MpegReservoirFrameTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReservoirCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MpegReservoirFrameTest, NoFrameForLayersIAndII) {
  const uint8_t layer2[4] = {0xFF, 0xFD, 0x90, 0x00};
  MpegFrameHeader first;
  ASSERT_TRUE(first.Parse(layer2, 4));
  MpegReservoirFrame frame;
  const uint8_t byte = 1;
  EXPECT_FALSE(frame.Make(first, 0, &byte, 1));
}

// A free-format frame holds what its stream's length leaves after the side
// information; without a length there is no frame.
TEST(MpegReservoirFrameTest, FreeFormatFrameNeedsRoomAndALength) {
  const uint8_t header[4] = {0xFF, 0xFB, 0x00, 0x00};  // MPEG-1 Layer III, stereo
  MpegFrameHeader first;
  ASSERT_TRUE(first.Parse(header, 4));
  MpegReservoirFrame frame;
  const Bytes reservoir(100, 1);
  EXPECT_TRUE(frame.Make(first, 136, reservoir.data(), reservoir.size()));
  EXPECT_FALSE(frame.Make(first, 135, reservoir.data(), reservoir.size()));
  EXPECT_FALSE(frame.Make(first, 0, reservoir.data(), reservoir.size()));
}

// main_data_begin: the first 9 bits of MPEG-1 side information, 8 of MPEG-2
// and 2.5, after the header's CRC when it has one; none in Layers I and II.
TEST(MpegSideInfoTest, MainDataBeginByVersionAndCrc) {
  struct Case {
    uint8_t bytes[8];
    uint32_t expected;
  } cases[] = {
      {{0xFF, 0xFB, 0x90, 0x00, 0xFF, 0x80, 0, 0}, 511},
      {{0xFF, 0xFB, 0x90, 0x00, 0x01, 0x7F, 0, 0}, 2},
      {{0xFF, 0xFA, 0x90, 0x00, 0xAB, 0xCD, 0x80, 0x00}, 256},  // after the CRC
      {{0xFF, 0xF3, 0x40, 0xC0, 0xFF, 0x80, 0, 0}, 255},
      {{0xFF, 0xFD, 0x90, 0x00, 0xFF, 0xFF, 0, 0}, 0},  // Layer II
  };
  for (const Case& c : cases) {
    MpegFrameHeader header;
    ASSERT_TRUE(header.Parse(c.bytes, 4));
    // A frame of its side information's length at least.
    Bytes frame(c.bytes, c.bytes + 8);
    frame.resize(64, 0);
    EXPECT_EQ(MpegSideInfo::MainDataBegin(frame.data(), frame.size(), header), c.expected);
  }
}

// The trail knows the frames before a frame while they follow each other;
// a jump starts it anew.
TEST(MpegFrameTrailTest, FramesBeforeAPositionNearestFirst) {
  MpegFrameTrail trail;
  trail.Add(100, 50);
  trail.Add(150, 60);
  trail.Add(150, 60);  // read again: no change
  trail.Add(210, 70);
  MpegFrameTrail::Frame frame{};
  // Before the frame at 210 (the newest): 150, then 100.
  ASSERT_TRUE(trail.Before(210, 0, &frame));
  EXPECT_EQ(frame.position, 150u);
  ASSERT_TRUE(trail.Before(210, 1, &frame));
  EXPECT_EQ(frame.position, 100u);
  EXPECT_FALSE(trail.Before(210, 2, &frame));
  // Before a position right after the newest frame: that frame first.
  ASSERT_TRUE(trail.Before(280, 0, &frame));
  EXPECT_EQ(frame.position, 210u);
  EXPECT_FALSE(trail.Before(300, 0, &frame));  // not where the trail ends
  trail.Add(1000, 10);                          // a jump
  EXPECT_FALSE(trail.Before(1000, 0, &frame));
  // The oldest frames fall off.
  for (uint64_t i = 0; i < MpegFrameTrail::kFrames + 5; ++i) trail.Add(2000 + i * 10, 10);
  const uint64_t end = 2000 + (MpegFrameTrail::kFrames + 5) * 10;
  EXPECT_TRUE(trail.Before(end, MpegFrameTrail::kFrames - 1, &frame));
  EXPECT_FALSE(trail.Before(end, MpegFrameTrail::kFrames, &frame));
}

}  // namespace
