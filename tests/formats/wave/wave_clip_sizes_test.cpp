#include "formats/wave/wave_clip_sizes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint64_t kFourGib = uint64_t(1) << 32;

struct SizesCase {
  const char* name;
  uint64_t clip_bytes;
  uint64_t data_bytes;
  uint64_t samples;
  bool has_ds64;
  bool rf64;
  uint32_t riff32;
  uint32_t data32;
  uint32_t samples32;
};

const SizesCase kCases[] = {
    {"small_riff", 1000, 900, 450, false, false, 992, 900, 450},
    {"small_with_ds64_stays_riff", 1000, 900, 450, true, false, 992, 900, 450},
    // The largest RIFF size that 32 bits hold.
    {"riff_size_at_the_limit", kFourGib + 7, kFourGib - 100, 10, true, false, 0xFFFFFFFF,
     uint32_t(kFourGib - 100), 10},
    {"riff_size_one_past", kFourGib + 8, kFourGib - 100, 10, true, true, 0xFFFFFFFF, 0xFFFFFFFF,
     10},
    {"data_past_32_bits", kFourGib + 200, kFourGib + 100, kFourGib / 4, true, true, 0xFFFFFFFF,
     0xFFFFFFFF, 0x40000000},
    // Only the count is past 32 bits: RF64 when the clip has a ds64 chunk,
    // else a RIFF whose fact count stops at 0xFFFFFFFF.
    {"count_past_32_bits", 1000, 900, kFourGib, true, true, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {"count_past_32_bits_no_ds64", 1000, 900, kFourGib, false, false, 992, 900, 0xFFFFFFFF},
};

class WaveClipSizesTest : public ::testing::TestWithParam<SizesCase> {};

TEST_P(WaveClipSizesTest, ChoosesTheFormAndFields) {
  const SizesCase& c = GetParam();
  const WaveClipSizes sizes(c.clip_bytes, c.data_bytes, c.samples, c.has_ds64);
  EXPECT_EQ(sizes.IsRf64(), c.rf64);
  EXPECT_EQ(sizes.RiffSize32(), c.riff32);
  EXPECT_EQ(sizes.DataSize32(), c.data32);
  EXPECT_EQ(sizes.Samples32(), c.samples32);
  // The ds64 fields always hold the true values.
  EXPECT_EQ(sizes.RiffSize(), c.clip_bytes - 8);
  EXPECT_EQ(sizes.DataSize(), c.data_bytes);
  EXPECT_EQ(sizes.Samples(), c.samples);
}

INSTANTIATE_TEST_SUITE_P(Table, WaveClipSizesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SizesCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
