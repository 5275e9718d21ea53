#include "formats/realaudio/real_audio_slice.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

constexpr uint32_t kV3BitRate = 8000;
constexpr uint64_t kV3Block = 20;

struct SliceCase {
  uint32_t bit_rate;
  uint64_t block;
  uint32_t start_ms;
  uint32_t end_ms;
  uint64_t media_size;
  uint64_t start_offset;
  uint64_t end_offset;
};

// Offsets worked by hand: bits = rate x ms / 1000, bytes = bits / 8, then up
// to the next whole block; the end is cut at the audio size.
const SliceCase kSlices[] = {
    {kV3BitRate, kV3Block, 1000, 2000, 100000, 1000, 2000},
    {kV3BitRate, kV3Block, 10, 30, 100000, 20, 40},     // 10 bytes round up to one block
    {kV3BitRate, kV3Block, 0, 1, 100000, 0, 20},        // 1 byte is a whole block
    {kV3BitRate, kV3Block, 0, 57600000, 4000, 0, 4000},  // cut at the audio end
    {kV3BitRate, kV3Block, 1000, 2000, 1500, 1000, 1500},
    {15200, 12 * 228, 1000, 2000, 100000, 2736, 5472},  // 28_8: 1900 and 3800 bytes
    {16000, 240 * 4, 1000, 2000, 100000, 2880, 4800},    // sipr flavor 3
    {6500, 232 * 6, 0, 3, 100000, 0, 1392},              // 2 bytes, one block
};

TEST(RealAudioSliceTest, OffsetsRoundUpToWholeBlocks) {
  for (const SliceCase& c : kSlices) {
    RealAudioSlice slice;
    ASSERT_TRUE(ComputeRealAudioSlice(c.bit_rate, c.block, test::SliceMs(c.start_ms, c.end_ms), c.media_size, &slice))
        << c.start_ms << "-" << c.end_ms;
    EXPECT_EQ(slice.start_offset, c.start_offset) << c.start_ms;
    EXPECT_EQ(slice.end_offset, c.end_offset) << c.end_ms;
    EXPECT_EQ(slice.bytes(), c.end_offset - c.start_offset);
  }
}

// 10 ms and 15 ms both round up to the first block: nothing to copy.
TEST(RealAudioSliceTest, StartAndEndInTheSameBlockIsEmpty) {
  RealAudioSlice slice;
  EXPECT_FALSE(ComputeRealAudioSlice(kV3BitRate, kV3Block, test::SliceMs(10, 15), 100000, &slice));
  EXPECT_FALSE(ComputeRealAudioSlice(kV3BitRate, kV3Block, test::SliceMs(2000, 1000), 100000, &slice));
  EXPECT_FALSE(ComputeRealAudioSlice(kV3BitRate, kV3Block, test::SliceMs(0, 0), 100000, &slice));
}

// A start past the audio keeps its offset; the cut end lies before it and
// the byte count is 0, never a wrapped difference.
TEST(RealAudioSliceTest, StartPastTheAudioCopiesNothing) {
  RealAudioSlice slice;
  ASSERT_TRUE(ComputeRealAudioSlice(kV3BitRate, kV3Block, test::SliceMs(5000, 6000), 2000, &slice));
  EXPECT_EQ(slice.start_offset, 5000u);
  EXPECT_EQ(slice.end_offset, 2000u);
  EXPECT_EQ(slice.bytes(), 0u);
}

// Whole products are exact: no bit is lost to rounding.
TEST(RealAudioSliceTest, WholeProductsDoNotLoseABit) {
  EXPECT_EQ(RealAudioTimeOffset(kV3BitRate, 1, TimeSlice::TicksOfMs(1000)), 1000u);
  EXPECT_EQ(RealAudioTimeOffset(15200, 1, TimeSlice::TicksOfMs(1000)), 1900u);
  EXPECT_EQ(RealAudioTimeOffset(8500, 1, TimeSlice::TicksOfMs(100)), 106u);  // 850 bits
}

// Cut points against the exact offset: bits = rate x ms / 1000 truncated,
// bytes = bits / 8, then up to whole blocks. At 15:59:59.999 a product with
// a single-precision 0.001 lands one block late at each rate.
TEST(RealAudioSliceTest, CutPointsAreExact) {
  struct Case {
    uint32_t bit_rate;
    uint64_t block;
    uint32_t ms;
    uint64_t offset;
  };
  const Case cases[] = {
      {kV3BitRate, kV3Block, 0, 0},
      {kV3BitRate, kV3Block, 1200000, 1200000},
      {kV3BitRate, kV3Block, 3600001, 3600020},    // 3600001 bytes
      {kV3BitRate, kV3Block, 57599999, 57600000},  // 57599999 bytes
      {15200, 38, 1200000, 2280000},
      {15200, 38, 3600001, 6840038},               // 6840001 bytes
      {15200, 38, 57599999, 109440000},            // 875519984 bits, 109439998 bytes
      {16000, 960, 1200000, 2400000},
      {16000, 960, 3600001, 7200960},              // 7200002 bytes
      {16000, 960, 57599999, 115200000},           // 115199998 bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealAudioTimeOffset(c.bit_rate, c.block, TimeSlice::TicksOfMs(c.ms)), c.offset)
        << c.bit_rate << " bit/s at " << c.ms << " ms";
  }
}

// The largest time at the highest rate: 6.9e10 bits, past 32 bits. The
// offsets are exact (16000 x 4294967295 / 1000 / 8 bytes); they were 408
// bytes late when the product was taken with a single-precision 0.001.
TEST(RealAudioSliceTest, LargeTimesDoNotWrap) {
  EXPECT_EQ(RealAudioTimeOffset(16000, 1, TimeSlice::TicksOfMs(0xFFFFFFFFu)), 8589934590u);
  EXPECT_EQ(RealAudioTimeOffset(16000, 20, TimeSlice::TicksOfMs(0xFFFFFFFFu)), 8589934600u);
}

}  // namespace
