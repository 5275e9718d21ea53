// FLAC cut jobs on real streams made at test time by the reference encoder
// (and ffmpeg's), each clip checked with the reference decoder. Skipped where
// the tools are missing (as under wine).
#include "formats/flac/flac_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flac_test_support.h"
#include "platform/file.h"

namespace {

using flac_test::CheckClip;
using flac_test::CutClip;
using test::JobResult;
using test::Bytes;

// Each test gets its own TempDir, and every source, clip and scratch file it makes lives there.
// Encode uses EXPECT rather than ASSERT, so a failed tool run still returns the path, and the test
// fails later on the missing or bad file.
class FlacClipTest : public testing::Test {
 protected:
  // A 35-second source encoded with `options`.
  std::wstring Encode(const std::wstring& name, const std::string& options, double seconds = 35,
                      unsigned rate = 44100, unsigned channels = 2, unsigned bits = 16) {
    const std::wstring wave = dir_.File(name + L".wav");
    const std::wstring flac = dir_.File(name + L".flac");
    EXPECT_TRUE(flac_test::MakeWave(wave, seconds, rate, channels, bits));
    EXPECT_TRUE(flac_test::EncodeFlac(wave, flac, options));
    return flac;
  }

  // Cuts and checks a clip; gives the slice it took.
  flac_test::SliceFrames CutAndCheck(const std::wstring& source, const std::wstring& clip_name,
                                     uint32_t start, uint32_t end) {
    const std::wstring clip = dir_.File(clip_name);
    // Start and end are milliseconds; an end of 0 runs to the end of the stream, which is how
    // WholeStream gets every sample.
    const JobResult job = CutClip(source, clip, start, end);
    EXPECT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
    EXPECT_EQ(L"", job.errors);
    flac_test::SliceFrames slice;
    // CheckClip decodes and compares the clip, and fills `slice` with the first sample and the
    // sample count it took.
    CheckClip(dir_, source, clip, start, end, &slice);
    return slice;
  }

  test::TempDir dir_;
};

// "-S 10s" puts a seek point every 10 seconds. The test also checks the job's report lines for
// STREAMINFO and the vendor string.
TEST_F(FlacClipTest, DefaultEncodingWithASeekTableEvery10Seconds) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring source = Encode(L"default", "-S 10s");
  const Bytes before = test::ReadFileBytes(source);
  const std::wstring clip = dir_.File(L"clip.flac");
  const JobResult job = CutClip(source, clip, 12000, 27500);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  EXPECT_NE(std::wstring::npos,
            job.info.find(L"0x00000004 : [FLAC] --- sample_rate=44.10kHz, sample_size=16b, channel=2\n"))
      << platform::WideToUtf8(job.info);
  EXPECT_NE(std::wstring::npos, job.info.find(L" : [CMMT] --- vendor=reference libFLAC"));
  CheckClip(dir_, source, clip, 12000, 27500);
  // The cut only reads its source: the file's bytes are unchanged.
  EXPECT_EQ(before, test::ReadFileBytes(source));
}

// The seek table only shortens the walk: the clip starts at the same frame
// as without one, and its frames are the same bytes. One case a start; the
// two sources are encoded once a process.
struct SeekTableSources {
  // Encodes one wave twice, with and without a seek table; && stops at the first failing step and
  // leaves `made` false.
  SeekTableSources() {
    const std::wstring wave = dir.File(L"tone.wav");
    made = flac_test::MakeWave(wave, 35) && flac_test::EncodeFlac(wave, with, "-S 10s") &&
           flac_test::EncodeFlac(wave, without, "--no-seektable");
  }

  // `dir` is declared before `with` and `without`, so it is built first and their initializers can
  // call dir.File.
  test::TempDir dir;
  std::wstring with = dir.File(L"with.flac");
  std::wstring without = dir.File(L"without.flac");
  bool made = false;
};

// A function-local static, built on the first call and then shared by every FlacSeekTableTest
// case, so the two sources are encoded once per process and the TempDir lives until exit.
const SeekTableSources& SourcesWithAndWithoutASeekTable() {
  static const SeekTableSources sources;
  return sources;
}

class FlacSeekTableTest : public FlacClipTest, public testing::WithParamInterface<uint32_t> {};

// Each start cuts 3000 ms from both sources. The clips must agree on first sample and count, and
// from the end of each one's metadata (the seek tables differ) their frame bytes must match. The
// four-iterator std::equal also requires equal lengths.
TEST_P(FlacSeekTableTest, SameFramesWithAndWithoutASeekTable) {
  FLAC_TEST_REQUIRE_TOOLS();
  const SeekTableSources& sources = SourcesWithAndWithoutASeekTable();
  ASSERT_TRUE(sources.made);
  const uint32_t start = GetParam();
  const flac_test::SliceFrames a = CutAndCheck(sources.with, L"a.flac", start, start + 3000);
  const flac_test::SliceFrames b = CutAndCheck(sources.without, L"b.flac", start, start + 3000);
  EXPECT_EQ(a.first_sample, b.first_sample);
  EXPECT_EQ(a.samples, b.samples);
  const Bytes clip_a = test::ReadFileBytes(dir_.File(L"a.flac"));
  const Bytes clip_b = test::ReadFileBytes(dir_.File(L"b.flac"));
  uint64_t frames_a = 0, frames_b = 0;
  flac_test::ReadMetadata(clip_a, 0, &frames_a);
  flac_test::ReadMetadata(clip_b, 0, &frames_b);
  EXPECT_TRUE(std::equal(clip_a.begin() + long(frames_a), clip_a.end(), clip_b.begin() + long(frames_b),
                         clip_b.end()));
}

// Starts on both sides of the 10 s and 20 s seek points, including one just before and one just
// after 10 s.
INSTANTIATE_TEST_SUITE_P(Starts, FlacSeekTableTest,
                         testing::Values(0u, 1000u, 9999u, 10000u, 10001u, 19950u, 20000u, 30100u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                           return "at_" + std::to_string(info.param) + "_ms";
                         });

// 1152 and 576: table codes; 1000: a 16-bit extra field; 192: code 1 with
// frame numbers that need two bytes in the source.
class FlacBlockSizeTest : public FlacClipTest, public testing::WithParamInterface<const char*> {};

// A 25-second source: the tail cut from 21000 ms with end 0 includes the short last frame.
TEST_P(FlacBlockSizeTest, BlockSizes) {
  FLAC_TEST_REQUIRE_TOOLS();
  const char* size = GetParam();
  const std::wstring source =
      Encode(platform::Utf8ToWide(size), std::string("-S 10s --blocksize=") + size, 25);
  CutAndCheck(source, L"clip.flac", 11000, 14000);
  CutAndCheck(source, L"tail.flac", 21000, 0);  // up to the short last frame
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlacBlockSizeTest, testing::Values("1152", "576", "1000", "192"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// 96 kHz 24-bit: the report must show that rate and sample size.
TEST_F(FlacClipTest, HighResolution24Bit96kHz) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring source = Encode(L"hires", "-S 10s", 25, 96000, 2, 24);
  const JobResult job = CutClip(source, dir_.File(L"clip.flac"), 10500, 20250);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  EXPECT_NE(std::wstring::npos, job.info.find(L"sample_rate=96.00kHz, sample_size=24b, channel=2"));
  CheckClip(dir_, source, dir_.File(L"clip.flac"), 10500, 20250);
}

// A six-channel source encoded with no options, next to a mono one with a seek table.
TEST_F(FlacClipTest, MonoAndSixChannels) {
  FLAC_TEST_REQUIRE_TOOLS();
  CutAndCheck(Encode(L"mono", "-S 10s", 15, 48000, 1, 16), L"mono_clip.flac", 2000, 9000);
  CutAndCheck(Encode(L"six", "", 15, 48000, 6, 16), L"six_clip.flac", 2000, 9000);
}

// Frames far larger than the smallest window: the frame search looks past it.
TEST_F(FlacClipTest, FramesLargerThanTheWindow) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring source = Encode(L"big", "--blocksize=16384 -S 5s", 12, 96000, 2, 24);
  const std::wstring clip = dir_.File(L"clip.flac");
  const JobResult job = CutClip(source, clip, 3000, 9000, 1, 65536);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  CheckClip(dir_, source, clip, 3000, 9000);
}

// STREAMINFO may give 0 ("unknown") for the maximum frame size: the last
// frame is still found.
TEST_F(FlacClipTest, MaximumFrameSizeUnknown) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring encoded = Encode(L"encoded", "-S 10s", 15);
  Bytes bytes = test::ReadFileBytes(encoded);
  ASSERT_GT(bytes.size(), 100u);
  io::StoreU24BE(&bytes[flac_test::kStreamInfoMaxFrameAt], 0);
  const std::wstring source = dir_.File(L"unknown_max.flac");
  ASSERT_TRUE(test::WriteFileBytes(source, bytes));
  ASSERT_TRUE(flac_test::FlacTestPasses(source));
  CutAndCheck(source, L"whole.flac", 0, 0);
  CutAndCheck(source, L"tail.flac", 9000, 0);
}

// An old encoder's stream: varying block sizes under the fixed-blocking flag,
// frames numbered by sample. The clip keeps that numbering from 0.
TEST_F(FlacClipTest, VariableBlockSizesUnderTheFixedBlockingFlag) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring wave = dir_.File(L"tone.wav");
  const std::wstring source = dir_.File(L"old_encoder.flac");
  ASSERT_TRUE(flac_test::MakeWave(wave, 12));
  ASSERT_TRUE(flac_test::MakeVariableUnderFixed(dir_, wave, source));
  ASSERT_TRUE(flac_test::FlacTestPasses(source)) << "the reference decoder reads the source";
  const Bytes bytes = test::ReadFileBytes(source);
  const auto frames = flac_test::AnalyzeFrames(source, dir_.File(L"source.ana"));
  ASSERT_GT(frames.size(), 20u);
  EXPECT_EQ(bytes[frames[1].offset + 1], 0xF8) << "the fixed-blocking flag";
  EXPECT_EQ(flac_test::FrameNumberAt(bytes, frames[1].offset), 4096);
  EXPECT_EQ(flac_test::FrameNumberAt(bytes, frames[9].offset), 36864);  // 9 x 4096
  EXPECT_EQ(frames[9].block_size, 1152u);
  CutAndCheck(source, L"whole.flac", 0, 0);
  CutAndCheck(source, L"middle.flac", 800, 4300);  // across two changes of block size
  CutAndCheck(source, L"tail.flac", 6000, 0);
}

// 12 seconds at 44100 Hz is 529200 samples, starting at sample 0.
TEST_F(FlacClipTest, WholeStream) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring source = Encode(L"whole", "-S 10s", 12);
  const flac_test::SliceFrames slice = CutAndCheck(source, L"clip.flac", 0, 0);
  EXPECT_EQ(0u, slice.first_sample);
  EXPECT_EQ(12u * 44100u, slice.samples);
}

// ffmpeg draws a 16x16 red PNG for the picture. Block types 4 and 6 are VORBIS_COMMENT and
// PICTURE; offset + 4 skips each block's 4-byte metadata header, so only the bodies are compared.
TEST_F(FlacClipTest, TagsAndPictureAreCopied) {
  FLAC_TEST_REQUIRE_TOOLS();
  if (!flac_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg makes the picture";
  const std::wstring picture = dir_.File(L"cover.png");
  ASSERT_TRUE(flac_test::Run("ffmpeg -v error -f lavfi -i color=c=red:s=16x16 -frames:v 1 -y " +
                             flac_test::Quote(picture)));
  const std::wstring source =
      // The tag bytes are UTF-8 already: no conversion by the tool's locale.
      Encode(L"tagged", "-S 10s --no-utf8-convert --tag=ARTIST=Somebody --tag=TITLE=Caf\xc3\xa9 "
                        "--picture=" + flac_test::Quote(picture),
             15);
  const std::wstring clip = dir_.File(L"clip.flac");
  const JobResult job = CutClip(source, clip, 5000, 8000);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  EXPECT_NE(std::wstring::npos, job.info.find(L" : [CMMT] --- ARTIST=Somebody\n"));
  // The tag's UTF-8 bytes C3 A9 must show up in the report as the single character U+00E9.
  EXPECT_NE(std::wstring::npos, job.info.find(L" : [CMMT] --- TITLE=Caf\u00e9\n"));
  CheckClip(dir_, source, clip, 5000, 8000);
  // The comment and picture blocks are the source's, byte for byte.
  const Bytes src = test::ReadFileBytes(source);
  const Bytes out = test::ReadFileBytes(clip);
  const auto src_blocks = flac_test::ReadMetadata(src, 0, nullptr);
  const auto out_blocks = flac_test::ReadMetadata(out, 0, nullptr);
  for (uint32_t type : {4u, 6u}) {
    const auto* a = flac_test::FindBlock(src_blocks, type);
    const auto* b = flac_test::FindBlock(out_blocks, type);
    ASSERT_TRUE(a && b) << type;
    ASSERT_EQ(a->length, b->length);
    EXPECT_TRUE(std::equal(src.begin() + long(a->offset + 4), src.begin() + long(a->offset + 4 + a->length),
                           out.begin() + long(b->offset + 4)));
  }
}

// With padding the CUESHEET sits in the middle; without, it is the last
// block. The parameter: the encoder's padding option.
class FlacCueSheetTest : public FlacClipTest, public testing::WithParamInterface<const char*> {};

// metaflac adds a CUESHEET (type 5) after encoding. It is the last block only under --no-padding,
// so `last` must match a non-empty padding option. The clip has one block fewer, except when the
// cue sheet was last: then an empty PADDING block (type 1) takes its place and carries the
// last-block flag.
TEST_P(FlacCueSheetTest, CueSheetIsDropped) {
  FLAC_TEST_REQUIRE_TOOLS();
  const char* padding = GetParam();
  const std::wstring cue = dir_.File(L"disc.cue");
  const std::string sheet =
      "FILE \"x.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n";
  ASSERT_TRUE(test::WriteFileBytes(cue, Bytes(sheet.begin(), sheet.end())));
  const std::wstring source = Encode(L"cue", std::string("-S 10s ") + padding, 15);
  ASSERT_TRUE(flac_test::Run("metaflac --import-cuesheet-from=" + flac_test::Quote(cue) + " " +
                             flac_test::Quote(source)));
  const auto src_blocks = flac_test::ReadMetadata(test::ReadFileBytes(source), 0, nullptr);
  const bool last = src_blocks.back().type == 5;
  ASSERT_EQ(*padding != 0, last);
  CutAndCheck(source, L"clip.flac", 3000, 9000);
  const auto blocks = flac_test::ReadMetadata(test::ReadFileBytes(dir_.File(L"clip.flac")), 0, nullptr);
  ASSERT_EQ(src_blocks.size() - (last ? 0 : 1), blocks.size());
  EXPECT_TRUE(blocks.back().last);
  if (last) {
    EXPECT_EQ(1u, blocks.back().type);  // an empty PADDING block in its place
    EXPECT_EQ(0u, blocks.back().length);
  }
}

INSTANTIATE_TEST_SUITE_P(Padding, FlacCueSheetTest, testing::Values("", "--no-padding"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // The empty parameter means the encoder's default padding.
                           return std::string(*info.param ? "no_padding" : "with_padding");
                         });

// A stream from ffmpeg's FLAC encoder, cut in the middle and to the end.
TEST_F(FlacClipTest, FfmpegEncoder) {
  FLAC_TEST_REQUIRE_TOOLS();
  if (!flac_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::wstring wave = dir_.File(L"tone.wav");
  const std::wstring source = dir_.File(L"ffmpeg.flac");
  ASSERT_TRUE(flac_test::MakeWave(wave, 20));
  ASSERT_TRUE(flac_test::Run("ffmpeg -v error -y -i " + flac_test::Quote(wave) + " -c:a flac " +
                             flac_test::Quote(source)));
  CutAndCheck(source, L"clip.flac", 4000, 13000);
  CutAndCheck(source, L"tail.flac", 15000, 0);
}

// An ID3v2 tag goes before "fLaC". With the default tag parsing the clip starts with the same tag
// bytes followed by "fLaC". With parse_tags 0 the clip starts at "fLaC".
TEST_F(FlacClipTest, LeadingId3v2Tag) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring plain = Encode(L"plain", "-S 10s", 15);
  Bytes tagged = flac_test::MakeId3v2Tag();
  // A copy taken before the stream is appended to `tagged`, to compare against the clip's start.
  const Bytes tag = tagged;
  const Bytes stream = test::ReadFileBytes(plain);
  tagged.insert(tagged.end(), stream.begin(), stream.end());
  const std::wstring source = dir_.File(L"tagged.flac");
  ASSERT_TRUE(test::WriteFileBytes(source, tagged));

  CutAndCheck(source, L"kept.flac", 2000, 7000);
  const Bytes kept = test::ReadFileBytes(dir_.File(L"kept.flac"));
  ASSERT_GT(kept.size(), tag.size() + 4);
  EXPECT_TRUE(std::equal(tag.begin(), tag.end(), kept.begin()));
  EXPECT_TRUE(io::HasTag(&kept[tag.size()], "fLaC"));

  const std::wstring bare = dir_.File(L"bare.flac");
  const JobResult job = CutClip(source, bare, 2000, 7000, /*parse_tags=*/0);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  EXPECT_TRUE(io::HasTag(test::ReadFileBytes(bare).data(), "fLaC"));
  CheckClip(dir_, source, bare, 2000, 7000);
}

// A 128-byte ID3v1 tag, "TAG" then filler, goes after the last frame.
TEST_F(FlacClipTest, TrailingId3v1Tag) {
  FLAC_TEST_REQUIRE_TOOLS();
  const std::wstring plain = Encode(L"plain", "-S 10s", 12);
  Bytes tagged = test::ReadFileBytes(plain);
  Bytes tag;
  test::AppendBytes(tag, "TAG");
  tag.resize(128, 'x');
  tagged.insert(tagged.end(), tag.begin(), tag.end());
  const std::wstring source = dir_.File(L"tagged.flac");
  ASSERT_TRUE(test::WriteFileBytes(source, tagged));

  // The slice runs to the end: the last frame ends where the tag starts.
  const std::wstring clip = dir_.File(L"clip.flac");
  const JobResult job = CutClip(source, clip, 8000, 0);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  Bytes out = test::ReadFileBytes(clip);
  ASSERT_GT(out.size(), 128u);
  // The clip ends with the same 128 tag bytes.
  EXPECT_TRUE(std::equal(tag.begin(), tag.end(), out.end() - 128));
  // The decoder does not take the tag: check the clip without it.
  out.resize(out.size() - 128);
  const std::wstring untagged = dir_.File(L"untagged.flac");
  ASSERT_TRUE(test::WriteFileBytes(untagged, out));
  // The untagged clip is checked against the plain source, whose samples are the same.
  CheckClip(dir_, plain, untagged, 8000, 0);
}

}  // namespace
