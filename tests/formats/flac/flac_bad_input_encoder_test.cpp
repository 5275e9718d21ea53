// The good clips of the hand-made FLAC streams of flac_bad_input_test.cpp,
// read by the reference decoder (`flac -t`): their frames and headers are
// what a decoder takes, CRCs included. Skipped where flac is missing (as
// under wine).
#include <gtest/gtest.h>

#include <string>

#include "flac_test_support.h"
#include "formats/flac/flac_parser.h"

namespace {

using test::Bytes;
using test::JobResult;

struct HandMadeClipCase {
  const char* name;
  Bytes (*source)();
  uint32_t start_ms;
  uint32_t end_ms;  // 0: the default end
};

const HandMadeClipCase kHandMadeClips[] = {
    {"constant_frames", [] { return flac_test::HandStream({}, flac_test::ConstantFrames(12)); },
     200, 700},
    {"short_last_frame_with_a_table_size", flac_test::StreamWithAShortLastFrame, 0, 0},
    {"last_frame_without_a_maximum_frame_size", flac_test::StreamWithoutAMaximumFrameSize, 0, 0},
    {"false_sync_with_a_bad_crc8", [] { return flac_test::StreamWithFalseSync(false); }, 0, 0},
    {"false_sync_with_a_good_crc8", [] { return flac_test::StreamWithFalseSync(true); }, 0, 0},
    {"variable_blocking", flac_test::VariableBlockingStream, 100, 500},
};

class FlacHandMadeClipTest : public testing::TestWithParam<HandMadeClipCase> {};

TEST_P(FlacHandMadeClipTest, ReferenceDecoderReadsTheClip) {
  if (!flac_test::HaveTool("flac")) GTEST_SKIP() << "flac is not installed";
  const HandMadeClipCase& c = GetParam();
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.flac");
  const std::wstring clip = dir.File(L"clip.flac");
  ASSERT_TRUE(test::WriteFileBytes(source, c.source()));
  const JobResult job = flac_test::CutClip(source, clip, c.start_ms, c.end_ms);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  EXPECT_TRUE(flac_test::FlacTestPasses(clip));
}

INSTANTIATE_TEST_SUITE_P(HandMadeStreams, FlacHandMadeClipTest, testing::ValuesIn(kHandMadeClips),
                         [](const testing::TestParamInfo<HandMadeClipCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
