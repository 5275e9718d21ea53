// Sample-exact MP3 clips on real encoder output: lame and ffmpeg encode a
// sweep over pink noise (which keeps the bit reservoir busy), and ffmpeg
// decodes the source and every clip. A clip decoded must be the source's
// decoded samples [FROM, TO), sample for sample, count included. mpg123,
// which honours the LAME tag too, is a second opinion (within one step of
// 16 bits: its filterbank's float sums round by the position of a frame in
// the stream). Skipped where the tools are missing (as under wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_order.h"
#include "job/time_slice.h"
#include "platform/file.h"
#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace {

using format_test::LargestDifference;
using format_test::Mpg123Pcm;
using format_test::SamplesOf;
using test::Bytes;

struct GaplessSource {
  const char* name;
  const char* command;  // makes OUT from IN, 8 s of stereo 44.1 kHz
  uint32_t rate;        // of the MP3 stream
  uint32_t channels;
  uint32_t frame_samples;
};

const GaplessSource kSources[] = {
    {"lame_cbr_128", "lame --quiet -b 128 --cbr IN OUT", 44100, 2, 1152},
    {"lame_v2_joint_stereo", "lame --quiet -V 2 -m j IN OUT", 44100, 2, 1152},
    {"lame_v5_48000", "lame --quiet -V 5 --resample 48 IN OUT", 48000, 2, 1152},
    {"lame_mono", "lame --quiet -m m -V 4 IN OUT", 44100, 1, 1152},
    // A low bit rate fills the reservoir: first frames take up to 255 bytes.
    {"lame_v9_22050", "lame --quiet -V 9 --resample 22.05 IN OUT", 22050, 2, 576},
    {"lame_mpeg2_22050_mono", "lame --quiet -m m --resample 22.05 -b 48 IN OUT", 22050, 1, 576},
    {"lame_mpeg25_8000", "lame --quiet --resample 8 -V 6 IN OUT", 8000, 2, 576},
    // No header frame: the source's samples are all the decoder outputs.
    {"lame_without_tag", "lame --quiet -t -V 4 IN OUT", 44100, 2, 1152},
    {"ffmpeg_libmp3lame", "ffmpeg -nostdin -v error -i IN -c:a libmp3lame -q:a 4 -y OUT", 44100,
     2, 1152},
};

// The source, its decoded samples, and where its first audio frame's first
// sample stands among them (the LAME tag's delay + 529; 0 without a tag).
struct DecodedSource {
  test::TempDir dir;
  std::wstring path = dir.File(L"source.mp3");
  std::string failed_command;
  Bytes pcm;        // ffmpeg's
  Bytes mpg123_pcm;  // mpg123's, when it is there
  uint64_t lead = 0;
};

// The delay of the LAME tag behind a Xing/Info header in the first frame,
// read by hand: the tag follows the header's flagged fields.
uint64_t OracleLead(const Bytes& b) {
  const size_t side = ((b[1] >> 3) & 3) == 3 ? ((b[3] >> 6) == 3 ? 17 : 32)
                                              : ((b[3] >> 6) == 3 ? 9 : 17);
  const size_t xing = 4 + side;
  if (b.size() < xing + 200) return 0;
  const std::string tag(b.begin() + xing, b.begin() + xing + 4);
  if (tag != "Xing" && tag != "Info") return 0;
  const uint32_t flags = io::LoadU32BE(&b[xing + 4]);
  const size_t lame = xing + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) +
                      ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
  const std::string version(b.begin() + lame, b.begin() + lame + 4);
  if (version != "LAME" && version != "Lavc" && version != "Lavf") return 0;
  return ((uint32_t(b[lame + 21]) << 4) | (b[lame + 22] >> 4)) + 529;
}

bool HasMpg123() { return test::RunCommand("mpg123 --version") == 0; }

std::unique_ptr<DecodedSource> Encode(const GaplessSource& c) {
  auto source = std::make_unique<DecodedSource>();
  source->failed_command = format_test::EncodeNoiseSweep(c.command, source->path);
  if (!source->failed_command.empty()) return source;
  source->pcm = format_test::DecodedPcm(source->path);
  if (HasMpg123()) source->mpg123_pcm = Mpg123Pcm(source->path);
  source->lead = OracleLead(test::ReadFileBytes(source->path));
  return source;
}

const DecodedSource& SourceOf(const GaplessSource& c) {
  return format_test::MadeOnce<DecodedSource>(c.name, [&c] { return Encode(c); });
}

// Where a slice starts and ends, in samples of the source: a frame's first
// sample in the source's own numbering is k x N - lead. Told at 44.1 kHz
// in frames of 1152 samples.
struct Slice {
  const char* name;
  int64_t frame;   // the frame whose first sample the start is near; -1: sample 0
  int64_t offset;  // samples from that frame's first sample
  int64_t length;  // samples; 0: to the end
};

const Slice kSlices[] = {
    {"on_a_frame_start", 100, 0, 40 * 1152},
    {"one_sample_later", 100, 1, 40 * 1152 - 2},
    {"one_sample_before", 100, -1, 40 * 1152 + 2},
    {"two_frames_mid_frame", 150, 333, 1152 + 576},
    {"from_the_very_start", -1, 0, 3 * 1152 + 17},
    {"to_the_very_end", 200, 100, 0},
    {"all_of_it", -1, 0, 0},
};

class MpegGaplessTest
    : public ::testing::TestWithParam<std::pair<const GaplessSource*, const Slice*>> {};

TEST_P(MpegGaplessTest, ClipDecodesToTheSourcesSamplesOfTheSlice) {
  const GaplessSource& c = *GetParam().first;
  const Slice& slice = *GetParam().second;
  TRIMLET_REQUIRE_TOOL("lame --version");
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("sox --version");
  const DecodedSource& source = SourceOf(c);
  ASSERT_EQ(source.failed_command, "");
  const uint64_t total = source.pcm.size() / (2 * c.channels);
  ASSERT_GT(total, uint64_t(c.rate) * 7);
  // The slices are told in frames and samples at 44.1 kHz with frames of
  // 1152 samples: they scale to the source's rate and frames.
  const int64_t frame = slice.frame * 1152 * int64_t(c.rate) / 44100 / c.frame_samples;
  const int64_t first =
      slice.frame < 0 ? 0 : frame * c.frame_samples - int64_t(source.lead) + slice.offset;
  ASSERT_GE(first, 0);
  const uint64_t end = slice.length == 0
                           ? total
                           : uint64_t(first + slice.length * int64_t(c.rate) / 44100);
  ASSERT_LT(end, total + 1);

  test::CutJob job;
  job.source = source.path;
  const std::string name = slice.name;
  job.clip = source.dir.File(L"clip_" + std::wstring(name.begin(), name.end()) + L".mp3");
  // The sample's own time, in ticks: exact at every MPEG rate.
  const uint64_t ticks_per_sample = TimeSlice::kTicksPerSecond / c.rate;
  job.start_ticks = uint64_t(first) * ticks_per_sample;
  job.start_ms = uint32_t(TimeSlice::MsOf(job.start_ticks));
  if (slice.length != 0) job.end_ticks = end * ticks_per_sample;
  const test::JobResult outcome = test::RunCut(job);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  // All of a source without a tag needs no trim: its frames as they stand.
  const bool trimmed = outcome.info.find(L"gapless: LAME tag delay=") != std::wstring::npos;
  EXPECT_TRUE(trimmed || (source.lead == 0 && first == 0 && slice.length == 0)) << outcome.info;

  const Bytes want = SamplesOf(source.pcm, uint64_t(first), end, c.channels);
  const Bytes got = format_test::DecodedPcm(job.clip);
  EXPECT_EQ(got.size(), want.size()) << "samples " << first << " to " << end;
  EXPECT_TRUE(got == want) << "samples " << first << " to " << end << ": largest difference "
                           << LargestDifference(got, want);
  format_test::ExpectCleanDecode(job.clip);
  // NOTE: mpg123 drops 529 samples behind any Xing frame, also without a
  // LAME tag, so it is asked only of clips with one.
  if (!source.mpg123_pcm.empty() && trimmed) {
    const Bytes second = Mpg123Pcm(job.clip);
    EXPECT_EQ(second.size(), want.size()) << "mpg123";
    EXPECT_LE(LargestDifference(second, SamplesOf(source.mpg123_pcm, uint64_t(first), end,
                                                  c.channels)),
              1)
        << "mpg123";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, MpegGaplessTest, ::testing::ValuesIn(format_test::AllPairs(kSources, kSlices)),
    [](const ::testing::TestParamInfo<std::pair<const GaplessSource*, const Slice*>>& info) {
      return std::string(info.param.first->name) + "_" + info.param.second->name;
    });

// A slice inside one frame: ffmpeg 5.1 does not drop the end of the packet
// where its start trimming ends, so mpg123 is the judge here.
TEST(MpegGaplessOneFrameTest, SliceInsideOneFrameHoldsItsSamples) {
  TRIMLET_REQUIRE_TOOL("lame --version");
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("sox --version");
  TRIMLET_REQUIRE_TOOL("mpg123 --version");
  const GaplessSource& c = kSources[1];
  const DecodedSource& source = SourceOf(c);
  ASSERT_EQ(source.failed_command, "");
  const uint64_t first = 120 * 1152 - source.lead + 200, end = first + 441;
  test::CutJob job;
  job.source = source.path;
  job.clip = source.dir.File(L"clip_one_frame.mp3");
  const uint64_t ticks_per_sample = TimeSlice::kTicksPerSecond / c.rate;
  job.start_ticks = first * ticks_per_sample;
  job.start_ms = uint32_t(TimeSlice::MsOf(job.start_ticks));
  job.end_ticks = end * ticks_per_sample;
  ASSERT_TRUE(test::RunCut(job).Saved());
  EXPECT_LE(LargestDifference(Mpg123Pcm(job.clip),
                              SamplesOf(source.mpg123_pcm, first, end, c.channels)),
            1);
}

// Layers I and II have no LAME tag: their clips keep to whole frames.
TEST(MpegGaplessLayer2Test, LayerIIClipsAreWholeFrames) {
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.mp2");
  ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=4 "
                             "-c:a mp2 -b:a 192k -f mp2 -y " +
                             test::ShellArg(source)),
            0);
  const std::wstring exact = dir.File(L"exact.mp2"), whole = dir.File(L"whole.mp2");
  ASSERT_TRUE(format_test::RunCut(source, exact, 1000, 2500).Saved());
  ASSERT_TRUE(format_test::RunCut(source, whole, 1000, 2500, 1, /*whole_frames=*/true).Saved());
  EXPECT_EQ(test::ReadFileBytes(exact), test::ReadFileBytes(whole));
}

}  // namespace
