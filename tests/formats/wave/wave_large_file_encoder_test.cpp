// The clips of the WAVE sources of 2 to 5.5 GiB (wave_large_file_cases.h)
// read back by ffprobe, which must give their length, and decoded by ffmpeg
// without a word. Skipped where the tools are missing (as under wine).
#include <gtest/gtest.h>

#include <string>

#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"
#include "wave_large_file_cases.h"

namespace {

using wave_large_file::LargeWaveCase;

using CaseMaker = LargeWaveCase (*)();

class WaveLargeFileDecodeTest : public ::testing::TestWithParam<CaseMaker> {};

TEST_P(WaveLargeFileDecodeTest, ClipIsReadBackWithItsLength) {
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  const LargeWaveCase c = GetParam()();
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.wav");
  const std::wstring clip = dir.File(L"clip.wav");
  ASSERT_TRUE(wave_large_file::WriteSource(source, c));
  const test::JobResult outcome = format_test::RunCut(source, clip, c.start_ms, c.end_ms);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  std::string out;
  ASSERT_EQ(test::RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                                 test::ShellArg(clip),
                             &out),
            0)
      << out;
  EXPECT_NEAR(std::stod(out), c.seconds, 0.0001);
  format_test::ExpectCleanDecode(clip);
}

INSTANTIATE_TEST_SUITE_P(LargeSources, WaveLargeFileDecodeTest,
                         ::testing::Values(&wave_large_file::Rf64PastFourGib,
                                           &wave_large_file::RiffOfThreeGib,
                                           &wave_large_file::PipePlaceholderPastTwoGib,
                                           &wave_large_file::PipeWrittenPastFourGib),
                         [](const ::testing::TestParamInfo<CaseMaker>& info) {
                           return std::string(info.param().name);
                         });

}  // namespace
