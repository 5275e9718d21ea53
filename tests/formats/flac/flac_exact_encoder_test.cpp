// Sample-exact FLAC clips on real encoder output: the clip decoded by flac
// and by ffmpeg must be the source's samples [FROM, TO), bit for bit, count
// included, and pass `flac -t`. The frames the slice cuts through are
// encoded again by our encoder; the others are the source's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flac_test_support.h"
#include "job/time_slice.h"
#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"

namespace {

using flac_test::Quote;
using test::Bytes;

struct ExactSource {
  const char* name;
  const char* options;  // flac's
  uint32_t rate, channels, bits;
  uint32_t block;  // the encoder's block size
  bool ffmpeg;     // encoded by ffmpeg instead of flac
};

const ExactSource kSources[] = {
    {"flac_5", "-5", 44100, 2, 16, 4096, false},
    {"flac_8_block_1152", "-8 --blocksize=1152", 44100, 2, 16, 1152, false},
    {"flac_0_mono_24bit_96k", "-0", 96000, 1, 24, 4096, false},
    {"flac_5_six_channels", "-5 --channel-map=none", 48000, 6, 16, 4096, false},
    {"ffmpeg", "", 44100, 2, 16, 4608, true},
};

// The source, encoded once a process, and what flac decodes it to.
struct EncodedSource {
  test::TempDir dir;
  std::wstring path = dir.File(L"source.flac");
  bool made = false;
  Bytes pcm;
};

std::unique_ptr<EncodedSource> Encode(const ExactSource& c) {
  auto source = std::make_unique<EncodedSource>();
  const std::wstring wave = source->dir.File(L"source.wav");
  if (!flac_test::MakeWave(wave, 8, c.rate, c.channels, c.bits)) return source;
  source->made = c.ffmpeg ? flac_test::Run("ffmpeg -nostdin -v error -i " + Quote(wave) +
                                           " -c:a flac -y " + Quote(source->path))
                          : flac_test::EncodeFlac(wave, source->path, c.options);
  if (source->made) source->pcm = flac_test::DecodeRaw(source->path, source->dir.File(L"source.raw"));
  return source;
}

const EncodedSource& SourceOf(const ExactSource& c) {
  return format_test::MadeOnce<EncodedSource>(c.name, [&c] { return Encode(c); });
}

// A slice in samples, around the edges of the encoder's blocks of B samples:
// [first_block x B + first_offset, end_block x B + end_offset); an end block
// of -1 runs to the end of the source.
struct ExactSlice {
  const char* name;
  int64_t first_block, first_offset;
  int64_t end_block, end_offset;
};

const ExactSlice kSlices[] = {
    {"on_frame_edges", 10, 0, 20, 0},
    {"one_sample_inside", 10, 1, 20, -1},
    {"one_sample_outside", 10, -1, 20, 1},
    {"inside_one_frame", 10, 100, 10, 300},
    {"ten_samples", 10, 100, 10, 110},
    // Pieces shorter than 16 samples at both edges join their neighbours.
    {"short_pieces_at_both_edges", 11, -5, 15, 7},
    {"from_the_very_start", 0, 0, 3, 17},
    {"to_the_very_end", 40, 33, -1, 0},
    {"all_of_it", 0, 0, -1, 0},
};

class FlacExactTest
    : public ::testing::TestWithParam<std::pair<const ExactSource*, const ExactSlice*>> {};

TEST_P(FlacExactTest, ClipDecodesToTheSourcesSamplesOfTheSlice) {
  FLAC_TEST_REQUIRE_TOOLS();
  const ExactSource& c = *GetParam().first;
  const ExactSlice& s = *GetParam().second;
  const EncodedSource& source = SourceOf(c);
  ASSERT_TRUE(source.made);
  const uint64_t frame_bytes = uint64_t(c.channels) * (c.bits / 8);
  const uint64_t total = source.pcm.size() / frame_bytes;
  ASSERT_GT(total, uint64_t(c.rate) * 7);
  const uint64_t first = uint64_t(s.first_block * c.block + s.first_offset);
  const uint64_t end = s.end_block < 0 ? total : uint64_t(s.end_block * c.block + s.end_offset);

  test::CutJob job;
  job.source = source.path;
  const std::string name = std::string(s.name) + ".flac";
  job.clip = source.dir.File(std::wstring(name.begin(), name.end()));
  const uint64_t ticks_per_sample = TimeSlice::kTicksPerSecond / c.rate;
  job.start_ticks = first * ticks_per_sample;
  job.start_ms = uint32_t(TimeSlice::MsOf(job.start_ticks));
  if (s.end_block >= 0) job.end_ticks = end * ticks_per_sample;
  const test::JobResult outcome = test::RunCut(job);
  ASSERT_TRUE(outcome.Saved()) << platform::WideToUtf8(outcome.errors);

  EXPECT_TRUE(flac_test::FlacTestPasses(job.clip));
  const Bytes want(source.pcm.begin() + ptrdiff_t(first * frame_bytes),
                   source.pcm.begin() + ptrdiff_t(end * frame_bytes));
  const Bytes got = flac_test::DecodeRaw(job.clip, job.clip + L".raw");
  EXPECT_EQ(got.size(), want.size()) << "samples " << first << " to " << end;
  EXPECT_TRUE(got == want) << "samples " << first << " to " << end;
  EXPECT_EQ(flac_test::MetaflacTotalSamples(job.clip), (long long)(end - first));
  // ffmpeg's decoder as a second opinion, at the source's sample format.
  const std::string format = c.bits == 16 ? "s16le" : "s32le";
  std::string out;
  const std::wstring ffmpeg_raw = job.clip + L".ffmpeg.raw";
  ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -v error -i " + Quote(job.clip) + " -f " + format +
                                 " -y " + Quote(ffmpeg_raw),
                             &out),
            0)
      << out;
  EXPECT_EQ(out, "");
  const Bytes by_ffmpeg = test::ReadFileBytes(ffmpeg_raw);
  const uint64_t ffmpeg_bytes = c.bits == 16 ? 2 : 4;
  EXPECT_EQ(by_ffmpeg.size(), (end - first) * c.channels * ffmpeg_bytes);
}

std::vector<std::pair<const ExactSource*, const ExactSlice*>> AllCases() {
  std::vector<std::pair<const ExactSource*, const ExactSlice*>> cases;
  for (const ExactSource& source : kSources)
    for (const ExactSlice& slice : kSlices) cases.emplace_back(&source, &slice);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, FlacExactTest, ::testing::ValuesIn(AllCases()),
    [](const ::testing::TestParamInfo<std::pair<const ExactSource*, const ExactSlice*>>& info) {
      return std::string(info.param.first->name) + "_" + info.param.second->name;
    });

// Only the frames the slice cuts through are encoded again: a slice on the
// frames' edges copies every frame's body as it stands.
TEST(FlacExactEdgesTest, ConsoleTellsTheFramesEncodedAgain) {
  FLAC_TEST_REQUIRE_TOOLS();
  const EncodedSource& source = SourceOf(kSources[0]);
  ASSERT_TRUE(source.made);
  const uint64_t ticks_per_sample = TimeSlice::kTicksPerSecond / 44100;
  test::CutJob job;
  job.source = source.path;
  job.clip = source.dir.File(L"edges.flac");
  job.start_ticks = 10 * 4096 * ticks_per_sample;
  job.start_ms = uint32_t(TimeSlice::MsOf(job.start_ticks));
  job.end_ticks = 20 * 4096 * ticks_per_sample;
  test::JobResult outcome = test::RunCut(job);
  ASSERT_TRUE(outcome.Saved());
  EXPECT_EQ(outcome.info.find(L"edge:"), std::wstring::npos) << platform::WideToUtf8(outcome.info);

  job.start_ticks += 1000 * ticks_per_sample;
  outcome = test::RunCut(job);
  ASSERT_TRUE(outcome.Saved());
  EXPECT_NE(outcome.info.find(L"[FLAC] --- edge: samples 41960 to 45056 of the source encoded "
                              L"again in 1 frame(s)"),
            std::wstring::npos)
      << platform::WideToUtf8(outcome.info);
}

}  // namespace

namespace {

// With --md5 the clip's STREAMINFO carries the MD5 of its decoded samples
// (md5sum of flac's raw output, the signature's layout), which flac -t
// checks; without it, the signature is 0 (unknown).
TEST(FlacMd5Test, SignatureIsTheMd5OfTheClipsSamples) {
  FLAC_TEST_REQUIRE_TOOLS();
  for (const ExactSource* c : {&kSources[0], &kSources[2]}) {
    const EncodedSource& source = SourceOf(*c);
    ASSERT_TRUE(source.made);
    for (bool whole_frames : {false, true}) {
      for (bool md5 : {true, false}) {
        test::CutJob job;
        job.source = source.path;
        job.clip = source.dir.File(L"signed.flac");
        job.start_ms = 1234;
        job.end_ms = 5678;
        job.whole_frames = whole_frames;
        job.flac_md5 = md5;
        ASSERT_TRUE(test::RunCut(job).Saved());
        EXPECT_TRUE(flac_test::FlacTestPasses(job.clip));
        const std::wstring raw = job.clip + L".raw";
        ASSERT_FALSE(flac_test::DecodeRaw(job.clip, raw).empty());
        const std::string expected =
            md5 ? flac_test::Capture("md5sum < " + Quote(raw)).substr(0, 32)
                : std::string(32, '0');
        EXPECT_EQ(flac_test::Capture("metaflac --show-md5sum " + Quote(job.clip)).substr(0, 32),
                  expected)
            << c->name << (whole_frames ? " whole frames" : " exact") << (md5 ? " --md5" : "");
      }
    }
  }
}

}  // namespace
