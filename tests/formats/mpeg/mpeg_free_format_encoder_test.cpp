// Free-format MP3 streams (bit-rate index 0) on real encoder output: lame
// --freeformat writes them, with its Info frame and LAME tag or without
// (-t). Their frames' length is learned from the stream; a clip is cut
// sample-exact behind the source's own Info frame, and in whole frames
// without one. mpg123 decodes source and clips (ffmpeg 5.1 decodes no
// free-format frame). Skipped where the tools are missing (as under wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace {

using format_test::LargestDifference;
using format_test::Mpg123Pcm;
using format_test::SamplesOf;
using test::Bytes;

struct FreeFormatSource {
  const char* name;
  const char* command;  // makes OUT from IN, 8 s of stereo 44.1 kHz
  uint32_t rate;        // of the MP3 stream
  uint32_t frame_bytes;  // unpadded, as lame sizes them
};

// 144 x 400000 / 44100 = 1306.1; 72 x 100000 / 22050 = 326.5.
const FreeFormatSource kTagged[] = {
    {"mpeg1_400k", "lame --quiet --freeformat -b 400 IN OUT", 44100, 1306},
    {"mpeg2_100k", "lame --quiet --resample 22.05 --freeformat -b 100 IN OUT", 22050, 326},
};
const FreeFormatSource kUntagged = {"mpeg1_320k_no_tag",
                                    "lame --quiet -t --freeformat -b 320 IN OUT", 44100, 1044};

struct EncodedSource {
  test::TempDir dir;
  std::wstring path = dir.File(L"source.mp3");
  std::string failed_command;
  Bytes bytes;
  Bytes pcm;  // mpg123's
};

std::unique_ptr<EncodedSource> Encode(const FreeFormatSource& c) {
  auto source = std::make_unique<EncodedSource>();
  source->failed_command = format_test::EncodeNoiseSweep(c.command, source->path);
  if (!source->failed_command.empty()) return source;
  source->bytes = test::ReadFileBytes(source->path);
  source->pcm = Mpg123Pcm(source->path);
  return source;
}

const EncodedSource& SourceOf(const FreeFormatSource& c) {
  return format_test::MadeOnce<EncodedSource>(c.name, [&c] { return Encode(c); });
}

#define REQUIRE_FREE_FORMAT_TOOLS()           \
  TRIMLET_REQUIRE_TOOL("lame --version");     \
  TRIMLET_REQUIRE_TOOL("mpg123 --version");   \
  TRIMLET_REQUIRE_TOOL("sox --version")

struct Slice {
  const char* name;
  uint32_t start_ms, end_ms;  // 0 for end_ms: to the end
};

const Slice kSlices[] = {
    {"middle", 2000, 5000},
    {"from_the_start", 0, 1500},
    {"to_the_end", 6000, 0},
};

class MpegFreeFormatTest
    : public ::testing::TestWithParam<std::pair<const FreeFormatSource*, const Slice*>> {};

// The clip decodes to the source's samples of the slice, count included
// (within one step of 16 bits: mpg123's float sums round by the position
// of a frame in the stream), and mpg123 has nothing to say about it.
TEST_P(MpegFreeFormatTest, ClipDecodesToTheSourcesSamplesOfTheSlice) {
  const FreeFormatSource& c = *GetParam().first;
  const Slice& slice = *GetParam().second;
  REQUIRE_FREE_FORMAT_TOOLS();
  const EncodedSource& source = SourceOf(c);
  ASSERT_EQ(source.failed_command, "");
  ASSERT_EQ(source.bytes[2] & 0xF0, 0) << "free format";
  const uint64_t total = source.pcm.size() / 4;
  ASSERT_GT(total, uint64_t(c.rate) * 7);

  test::CutJob job;
  job.source = source.path;
  job.clip = source.dir.File(L"clip_" + std::wstring(slice.name, slice.name + strlen(slice.name)) +
                             L".mp3");
  job.start_ms = slice.start_ms;
  if (slice.end_ms != 0) job.end_ms = slice.end_ms;
  const test::JobResult outcome = test::RunCut(job);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_NE(outcome.info.find(L"free format: frames of " + std::to_wstring(c.frame_bytes) +
                              L" bytes"),
            std::wstring::npos)
      << outcome.info;
  EXPECT_NE(outcome.info.find(L"gapless: LAME tag delay="), std::wstring::npos) << outcome.info;

  const uint64_t first = uint64_t(slice.start_ms) * c.rate / 1000;
  const uint64_t end = slice.end_ms != 0 ? uint64_t(slice.end_ms) * c.rate / 1000 : total;
  std::string messages;
  const Bytes got = Mpg123Pcm(job.clip, &messages);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(got.size() / 4, end - first);
  EXPECT_LE(LargestDifference(got, SamplesOf(source.pcm, first, end, 2)), 1)
      << "samples " << first << " to " << end;
}

INSTANTIATE_TEST_SUITE_P(
    Lame, MpegFreeFormatTest, ::testing::ValuesIn(format_test::AllPairs(kTagged, kSlices)),
    [](const ::testing::TestParamInfo<std::pair<const FreeFormatSource*, const Slice*>>& info) {
      return std::string(info.param.first->name) + "_" + info.param.second->name;
    });

// Without a LAME tag nothing tells a decoder what to trim: the clip is the
// source's whole frames of the slice, behind the silent frame that carries
// the first one's reservoir, and plays all their samples.
TEST(MpegFreeFormatWholeFramesTest, SourceWithoutTagIsCutInWholeFrames) {
  REQUIRE_FREE_FORMAT_TOOLS();
  const EncodedSource& source = SourceOf(kUntagged);
  ASSERT_EQ(source.failed_command, "");
  const std::wstring clip = source.dir.File(L"clip.mp3");
  const test::JobResult outcome = format_test::RunCut(source.path, clip, 2000, 5000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(outcome.info.find(L"gapless:"), std::wstring::npos) << outcome.info;
  const Bytes got = test::ReadFileBytes(clip);
  const bool silent_front = outcome.info.find(L"reservoir: a silent frame of " +
                                              std::to_wstring(kUntagged.frame_bytes) +
                                              L" bytes") != std::wstring::npos;
  const size_t front = silent_front ? kUntagged.frame_bytes : 0;
  ASSERT_GT(got.size(), front + 100 * kUntagged.frame_bytes);
  // The frames after the silent one are the source's, one run of them.
  EXPECT_NE(std::search(source.bytes.begin(), source.bytes.end(), got.begin() + ptrdiff_t(front),
                        got.end()),
            source.bytes.end());
  std::string messages;
  const Bytes pcm = Mpg123Pcm(clip, &messages);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(pcm.size() / 4 % 1152, 0u);
  // Every frame whose start lies in the slice: about 3 s.
  EXPECT_NEAR(double(pcm.size() / 4) / 44100, 3.0 + (silent_front ? 1152.0 / 44100 : 0),
              1152.0 / 44100);
}

// Whole frames asked for: the source's frames of the slice as they stand.
TEST(MpegFreeFormatWholeFramesTest, FramesOptionKeepsWholeFrames) {
  REQUIRE_FREE_FORMAT_TOOLS();
  const EncodedSource& source = SourceOf(kTagged[0]);
  ASSERT_EQ(source.failed_command, "");
  const std::wstring clip = source.dir.File(L"clip_frames.mp3");
  const test::JobResult outcome =
      format_test::RunCut(source.path, clip, 2000, 5000, 1, /*whole_frames=*/true);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(outcome.info.find(L"gapless:"), std::wstring::npos) << outcome.info;
  const Bytes got = test::ReadFileBytes(clip);
  EXPECT_NE(std::search(source.bytes.begin(), source.bytes.end(), got.begin(), got.end()),
            source.bytes.end());
  std::string messages;
  EXPECT_FALSE(Mpg123Pcm(clip, &messages).empty());
  EXPECT_EQ(messages, "");
}

}  // namespace
