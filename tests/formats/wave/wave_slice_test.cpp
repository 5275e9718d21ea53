#include "formats/wave/wave_slice.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

constexpr uint64_t kPayload = 44;  // a canonical 44-byte header before the data

WaveBlockLayout Pcm16Stereo44100(uint64_t data_bytes) {
  return WaveBlockLayout{44100, 1, 4, kPayload, data_bytes, 0};
}

uint64_t SampleAtMs(uint64_t ms, uint32_t rate) {
  return TimeSlice::SampleAt(TimeSlice::TicksOfMs(ms), rate);
}

TEST(WaveSliceTest, SampleAtTruncates) {
  EXPECT_EQ(SampleAtMs(1000, 44100), 44100u);
  EXPECT_EQ(SampleAtMs(1, 44100), 44u);
  EXPECT_EQ(SampleAtMs(0, 44100), 0u);
  EXPECT_EQ(SampleAtMs(999, 8000), 7992u);
  EXPECT_EQ(SampleAtMs(3, 1000), 3u);
  // Exact in 64-bit integers: these were 2 and 262 samples late when the
  // product was taken with a single-precision 0.001 (0.0010000000475).
  EXPECT_EQ(SampleAtMs(1200000, 44100), 52920000u);
  EXPECT_EQ(SampleAtMs(57600000, 96000), 5529600000u);
}

// Cut points against the exact sample, ms x rate / 1000 truncated.
struct CutPoint {
  const char* name;
  uint32_t ms;
  uint32_t rate;
  uint64_t sample;
};

const CutPoint kCutPoints[] = {
    {"start_44100", 0, 44100, 0},
    {"start_48000", 0, 48000, 0},
    {"start_96000", 0, 96000, 0},
    {"twenty_minutes_44100", 1200000, 44100, 52920000},
    {"twenty_minutes_48000", 1200000, 48000, 57600000},
    {"twenty_minutes_96000", 1200000, 96000, 115200000},
    {"one_hour_and_1_ms_44100", 3600001, 44100, 158760044},  // 158760044.1
    {"one_hour_and_1_ms_48000", 3600001, 48000, 172800048},
    {"one_hour_and_1_ms_96000", 3600001, 96000, 345600096},
    {"sixteen_hours_less_1_ms_44100", 57599999, 44100, 2540159955},  // ...955.9
    {"sixteen_hours_less_1_ms_48000", 57599999, 48000, 2764799952},
    {"sixteen_hours_less_1_ms_96000", 57599999, 96000, 5529599904},
};

class WaveCutPointTest : public ::testing::TestWithParam<CutPoint> {};

// The sample, and the slice of 16-bit stereo PCM that starts there: its
// first byte is that sample's, however far into the data.
TEST_P(WaveCutPointTest, FallsOnTheExactSample) {
  const CutPoint& c = GetParam();
  EXPECT_EQ(SampleAtMs(c.ms, c.rate), c.sample);
  WaveSlice slice;
  const WaveBlockLayout layout{c.rate, 1, 4, kPayload, uint64_t(1) << 40, 0};
  ASSERT_TRUE(slice.Compute(test::SliceMs(c.ms, c.ms + 1), layout));
  EXPECT_EQ(slice.Start(), kPayload + c.sample * 4);
  EXPECT_EQ(slice.FirstSample(), c.sample);
}

INSTANTIATE_TEST_SUITE_P(Table, WaveCutPointTest, ::testing::ValuesIn(kCutPoints),
                         [](const ::testing::TestParamInfo<CutPoint>& info) {
                           return std::string(info.param.name);
                         });

struct SliceCase {
  const char* name;
  uint32_t start_ms;
  uint32_t end_ms;
  WaveBlockLayout layout;
  uint64_t start;
  uint64_t bytes;
  uint64_t samples;
  bool cut_at_end;
};

const SliceCase kSlices[] = {
    // PCM 44100 Hz stereo 16-bit, 1 s to 2 s: 176400 bytes from P + 176400.
    {"pcm_one_second", 1000, 2000, Pcm16Stereo44100(10 * 176400), kPayload + 176400, 176400,
     44100, false},
    {"pcm_from_start", 0, 500, Pcm16Stereo44100(10 * 176400), kPayload, 88200, 22050, false},
    // Past the data end: cut there; the count is the fact total less the start.
    {"pcm_cut_at_data_end", 9000, 60000,
     WaveBlockLayout{44100, 1, 4, kPayload, 10 * 176400, 441000},
     kPayload + 9 * 176400, 176400, 441000 - 396900, true},
    // The end exactly at the data end is not a cut.
    {"pcm_end_at_data_end", 9000, 10000, Pcm16Stereo44100(10 * 176400), kPayload + 9 * 176400,
     176400, 44100, false},
    // IMA ADPCM, 2041 samples in 2048-byte blocks: 1 s is sample 44100 in
    // block 21, 2 s is sample 88200 in block 43.
    {"adpcm_whole_blocks", 1000, 2000,
     WaveBlockLayout{44100, 2041, 2048, kPayload, 100 * 2048, 204100},
     kPayload + 21 * 2048, 22 * 2048, 44100, false},
    // A data size that is not whole blocks: the partial last block comes along.
    {"adpcm_partial_last_block", 1000, 57600000,
     WaveBlockLayout{44100, 2041, 2048, kPayload, 50 * 2048 + 100, 102100}, kPayload + 21 * 2048,
     29 * 2048 + 100, 102100 - 44100, true},
    // 16 hours at 96 kHz (the default end) does not wrap around 32 bits.
    // Without a fact count the data's blocks give the end sample (the count
    // was 0 once, which a clip's fact chunk must never get).
    {"default_end_96k", 0, 57600000, WaveBlockLayout{96000, 1, 8, kPayload, 96000 * 8 * 60, 0},
     kPayload, 96000 * 8 * 60, 96000 * 60, true},
    // A fact count larger than the data holds (sox writing to a pipe counts
    // 0x7FFFF000 bytes) is not trusted: the data's 100 frames end the count.
    {"fact_past_the_data", 0, 60000, WaveBlockLayout{8000, 1, 4, kPayload, 400, 0x1FFFFC00},
     kPayload, 400, 100, true},
    // A fact count below the data's (padding after the last sample) ends the
    // count even inside the data: 2041-sample blocks, 100 of them, fact
    // 202000; the end sample 203036 (4604 ms) lies in block 99.
    {"fact_inside_the_data", 0, 4604,
     WaveBlockLayout{44100, 2041, 2048, kPayload, 100 * 2048, 202000}, kPayload, 99 * 2048,
     202000, false},
    // A 4-GiB-scale end block times a large block cannot overflow.
    {"huge_blocks", 0, 57600000, WaveBlockLayout{0xFFFFFFFF, 1, 0xFFFF, kPayload, 0x7EFFFFFF, 7},
     kPayload, 0x7EFFFFFF, 7, true},
};

class WaveSliceTableTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(WaveSliceTableTest, GivesTheRange) {
  const SliceCase& c = GetParam();
  WaveSlice slice;
  ASSERT_TRUE(slice.Compute(test::SliceMs(c.start_ms, c.end_ms), c.layout));
  EXPECT_EQ(slice.Start(), c.start);
  EXPECT_EQ(slice.Bytes(), c.bytes);
  EXPECT_EQ(slice.Samples(), c.samples);
  EXPECT_EQ(slice.CutAtDataEnd(), c.cut_at_end);
}

INSTANTIATE_TEST_SUITE_P(Table, WaveSliceTableTest, ::testing::ValuesIn(kSlices),
                         [](const ::testing::TestParamInfo<SliceCase>& info) {
                           return std::string(info.param.name);
                         });

struct EmptyCase {
  const char* name;
  uint32_t start_ms;
  uint32_t end_ms;
  WaveBlockLayout layout;
};

const EmptyCase kEmptySlices[] = {
    // 1000 ms to 1010 ms lies inside block 21 of 2041 samples.
    {"shorter_than_a_block", 1000, 1010,
     WaveBlockLayout{44100, 2041, 2048, kPayload, 100 * 2048, 0}},
    {"empty_slice", 1000, 1000, Pcm16Stereo44100(10 * 176400)},
    {"start_at_data_end", 10000, 20000, Pcm16Stereo44100(10 * 176400)},
    {"start_past_data_end", 11000, 20000, Pcm16Stereo44100(10 * 176400)},
    {"no_samples_per_block", 0, 1000, WaveBlockLayout{44100, 0, 4, kPayload, 176400, 0}},
    {"no_block_bytes", 0, 1000, WaveBlockLayout{44100, 1, 0, kPayload, 176400, 0}},
};

TEST(WaveSliceTest, SlicesWithoutWholeBlocksFail) {
  for (const EmptyCase& c : kEmptySlices) {
    WaveSlice slice;
    EXPECT_FALSE(slice.Compute(test::SliceMs(c.start_ms, c.end_ms), c.layout)) << c.name;
  }
}

// A fact chunk after the data is read once the slice was computed: the
// count is taken again with it.
TEST(WaveSliceTest, RecountTakesALaterFactTotal) {
  WaveSlice slice;
  const WaveBlockLayout layout{44100, 2041, 2048, kPayload, 100 * 2048, 0};
  ASSERT_TRUE(slice.Compute(test::SliceMs(1000, 57600000), layout));
  EXPECT_EQ(slice.Samples(), 100u * 2041 - 44100);  // the whole blocks' samples
  slice.Recount(204000);
  EXPECT_EQ(slice.Samples(), 204000u - 44100);
  slice.Recount(300000);  // more than 100 blocks hold: not trusted
  EXPECT_EQ(slice.Samples(), 100u * 2041 - 44100);
  // The clip starts with block 21, whose first sample is 21 x 2041.
  EXPECT_EQ(slice.FirstSample(), 21u * 2041);
}

TEST(WaveSliceTest, PartialTailBlockStartsASlice) {
  // The start block begins inside the data (a partial last block): copied.
  WaveSlice slice;
  ASSERT_TRUE(slice.Compute(test::SliceMs(10000, 20000), WaveBlockLayout{44100, 2041, 2048, kPayload,
                                                          216 * 2048 + 10, 0}));
  EXPECT_EQ(slice.Start(), kPayload + 216 * 2048);
  EXPECT_EQ(slice.Bytes(), 10u);
}

}  // namespace
