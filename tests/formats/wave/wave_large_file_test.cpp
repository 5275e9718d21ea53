// WAVE files of 2 to 5.5 GiB, cut near their end: each clip is compared byte
// for byte with the one expected. The sparse sources and their clips are in
// wave_large_file_cases.h; ffprobe and ffmpeg read the same clips back in
// wave_large_file_encoder_test.cpp. The temp folder removes the sources
// afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "wave_large_file_cases.h"

namespace {

using test::Bytes;
using wave_large_file::LargeWaveCase;

class WaveLargeFileTest : public format_test::CutJobTest {
 protected:
  WaveLargeFileTest() : CutJobTest(L".wav") {}

  // Writes the case's sparse source, cuts it and expects its clip.
  void ExpectClip(const LargeWaveCase& c) {
    ASSERT_EQ(c.head.size(), c.payload);
    ASSERT_TRUE(wave_large_file::WriteSource(source_, c));
    const test::JobResult outcome = format_test::RunCut(source_, clip_, c.start_ms, c.end_ms);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    EXPECT_EQ(outcome.errors, L"");
    const Bytes clip = Clip();
    // Whole clips run to megabytes: the first difference says more.
    ASSERT_EQ(clip.size(), c.clip.size());
    const size_t same = size_t(std::mismatch(clip.begin(), clip.end(), c.clip.begin()).first -
                               clip.begin());
    EXPECT_EQ(same, clip.size()) << "the clip differs from byte " << same;
  }
};

TEST_F(WaveLargeFileTest, Rf64PastFourGibCutInItsLastSecond) {
  ExpectClip(wave_large_file::Rf64PastFourGib());
}

TEST_F(WaveLargeFileTest, RiffOfThreeGibCutNearItsEnd) {
  ExpectClip(wave_large_file::RiffOfThreeGib());
}

TEST_F(WaveLargeFileTest, PipePlaceholderPastTwoGibRunsToTheEnd) {
  ExpectClip(wave_large_file::PipePlaceholderPastTwoGib());
}

TEST_F(WaveLargeFileTest, PipeWrittenPastFourGibCutInItsLastSecond) {
  ExpectClip(wave_large_file::PipeWrittenPastFourGib());
}

}  // namespace
