#include "formats/mpeg/mpeg_gapless_plan.h"

#include <gtest/gtest.h>

namespace {

// A lame source: delay 576, so its sample n stands at n + 1105.
constexpr uint64_t kLameLead = 576 + 529;

struct PlanCase {
  const char* name;
  uint32_t frame_samples, granules;
  uint64_t lead, first_sample, end_sample;
  uint64_t first_frame, end_frame;
  uint32_t preroll;
  bool silent_front;
  uint32_t delay;
};

// Positions: F = first_sample + lead, frame j = F / N holds it; MPEG-1 takes
// one frame before it, MPEG-2 and 2.5 two; the delay is what lies before F
// in the clip's frames (a silent front frame included) less 529.
const PlanCase kCases[] = {
    // F = 441000 + 1105 = 442105 = 383 x 1152 + 889.
    {"mpeg1_mid_frame", 1152, 2, kLameLead, 441000, 882000, 382, 767, 1, false, 1152 + 889 - 529},
    // F on a frame's first sample: j = 384.
    {"mpeg1_on_frame_start", 1152, 2, kLameLead, 384 * 1152 - kLameLead, 500000, 383, 435, 1,
     false, 1152 - 529},
    // LSF: F = 66150 + 1105 = 67255 = 116 x 576 + 439; two frames before.
    {"mpeg2_two_frames_before", 576, 1, kLameLead, 66150, 198450, 114, 347, 2, false,
     2 * 576 + 439 - 529},
    // From sample 0 of a lame source: the encoder's own delay stays.
    {"from_the_start", 1152, 2, kLameLead, 0, 44100, 0, 40, 0, false, 576},
    // From sample 0 without a tag: the decoder's 529 need a silent frame.
    {"untagged_start", 1152, 2, 0, 0, 44100, 0, 39, 0, true, 1152 - 529},
    {"untagged_sample_600", 1152, 2, 0, 600, 44100, 0, 39, 0, false, 600 - 529},
    // An empty slice copies nothing.
    {"empty", 1152, 2, kLameLead, 5000, 5000, 4, 4, 0, false, 0},
};

class MpegGaplessPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(MpegGaplessPlanTest, FramesAndDelay) {
  const PlanCase& c = GetParam();
  const MpegGaplessPlan plan(c.frame_samples, c.granules, c.lead, c.first_sample, c.end_sample);
  EXPECT_EQ(plan.FirstFrame(), c.first_frame);
  EXPECT_EQ(plan.EndFrame(), c.end_frame);
  if (c.end_frame == c.first_frame) return;
  EXPECT_EQ(plan.PrerollFrames(), c.preroll);
  EXPECT_EQ(plan.NeedsSilentFront(plan.FirstFrame()), c.silent_front);
  EXPECT_EQ(plan.Delay(plan.FirstFrame(), c.silent_front), c.delay);
}

INSTANTIATE_TEST_SUITE_P(Cases, MpegGaplessPlanTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlanCase>& info) {
                           return std::string(info.param.name);
                         });

// The padding leaves the last frame's samples from the slice end on, plus
// the decoder's 529 that the decoder adds back; at the source's end, no
// more than the source itself plays.
TEST(MpegGaplessPlanTest, PaddingEndsAtTheSliceOrAtTheSourcesEnd) {
  const MpegGaplessPlan plan(1152, 2, kLameLead, 441000, 882000);
  // T = 882000 + 1105 = 883105 = 766 x 1152 + 673: frame 766 is the last.
  EXPECT_EQ(plan.Padding(766, false, 0), 1152 - 673 + 529);
  // The source ends inside that frame (its padding 1010 leaves 671 of it):
  // the slice end lies past the source's own end, which the clip keeps.
  EXPECT_EQ(plan.Padding(766, true, 1010), 1010u);
  // The source ends later: the slice end holds.
  EXPECT_EQ(plan.Padding(766, true, 100), 1152 - 673 + 529);

  // To the end of a source without a tag: all of its last frame plays.
  const MpegGaplessPlan open(1152, 2, 0, 1000, ~uint64_t(0) / 2);
  EXPECT_EQ(open.Padding(99, true, MpegGaplessPlan::kDecoderDelay), 529u);
}

// The largest delay: a silent front, the preroll frames and a first sample
// at a frame's last one still fit the tag's 12 bits.
TEST(MpegGaplessPlanTest, LargestDelayFitsTheTag) {
  const MpegGaplessPlan mpeg1(1152, 2, kLameLead, 10 * 1152 - kLameLead + 1151, 20000);
  EXPECT_EQ(mpeg1.Delay(mpeg1.FirstFrame(), true), 3 * 1152 - 1 - 529);
  const MpegGaplessPlan low(576, 1, kLameLead, 10 * 576 - kLameLead + 575, 20000);
  EXPECT_EQ(low.Delay(low.FirstFrame(), true), 4 * 576 - 1 - 529);
  EXPECT_LE(mpeg1.Delay(mpeg1.FirstFrame(), true), MpegGaplessPlan::kLargestTrim);
}

}  // namespace
