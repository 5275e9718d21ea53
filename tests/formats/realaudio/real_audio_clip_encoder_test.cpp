// RealAudio sources and clips checked with ffmpeg: version 3 audio made by
// ffmpeg's RealAudio 1.0 encoder, version 4 28_8 and sipr headers around
// pattern blocks. Skipped where ffmpeg is missing (as under wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "real_audio_test_support.h"
#include "support/tool_runner.h"

namespace {

using ra_fixture::Bytes;
using ra_test::JobResult;
using ra_test::U32At;

// The codec name that ffprobe gives the file's stream. NOTE: ffprobe may
// also complain about a last block cut short by the footer (its reader takes
// the footer for audio); the stream line comes last.
std::string CodecOf(const std::wstring& path) {
  std::string out;
  if (test::RunCommand("ffprobe -v error -show_entries stream=codec_name -of default=nw=1:nk=1 " +
                           test::ShellArg(path),
                       &out) != 0)
    return "ffprobe failed: " + out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  const size_t line = out.find_last_of('\n');
  return line == std::string::npos ? out : out.substr(line + 1);
}

// ffprobe reads the file (written to `name` in a scoped folder) as `codec`.
void ExpectProbes(const Bytes& bytes, const std::string& codec, const char* what) {
  test::TempDir dir;
  const std::wstring path = dir.File(L"probe.ra");
  ASSERT_TRUE(test::WriteFileBytes(path, bytes));
  EXPECT_EQ(CodecOf(path), codec) << what;
}

// ffmpeg decodes the whole file without a message.
void ExpectDecodesQuietly(const Bytes& bytes, const char* what) {
  test::TempDir dir;
  const std::wstring path = dir.File(L"decode.ra");
  ASSERT_TRUE(test::WriteFileBytes(path, bytes));
  std::string out;
  EXPECT_EQ(test::RunCommand("ffmpeg -nostdin -v error -i " + test::ShellArg(path) + " -f null -", &out),
            0)
      << what;
  EXPECT_EQ(out, "") << what;
}

// 20-byte RealAudio 1.0 frames of a 10 s tone.
Bytes EncodeFrames() {
  test::TempDir dir;
  const std::wstring frames = dir.File(L"frames.bin");
  std::string out;
  if (test::RunCommand("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=10 -ar 8000 "
                       "-ac 1 -c:a real_144 -map 0:a -f data " +
                           test::ShellArg(frames),
                       &out) != 0)
    return Bytes();
  return test::ReadFileBytes(frames);
}

// The RealAudio 1.0 frames, encoded once for every test of the process.
const Bytes& EncodedFrames() {
  static const Bytes frames = EncodeFrames();
  return frames;
}

// The version 3 source around EncodedFrames(), with all four texts.
Bytes Version3Source() {
  ra_fixture::V3Options o;
  o.texts = {"Tone", "Trimlet tests", "none", "440 Hz"};
  return ra_fixture::BuildV3(o, EncodedFrames());
}

TEST(RealAudioVersion3SourceTest, SourceDecodesWithoutAMessage) {
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  ASSERT_GE(EncodedFrames().size(), 10000u);
  ASSERT_EQ(EncodedFrames().size() % 20, 0u);
  const Bytes source = Version3Source();
  ExpectProbes(source, "ra_144", "source");
  ExpectDecodesQuietly(source, "source");
}

struct Version3Slice {
  uint32_t start_ms, end_ms;
};

const Version3Slice kVersion3Slices[] = {
    {1000, 2000}, {10, 30}, {2500, 7300}, {0, 57600000}, {9000, 60000}};

class RealAudioVersion3ClipTest : public ::testing::TestWithParam<Version3Slice> {};

TEST_P(RealAudioVersion3ClipTest, Version3ClipsDecodeWithoutAMessage) {
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  const Version3Slice& s = GetParam();
  const Bytes& frames = EncodedFrames();
  ASSERT_GE(frames.size(), 10000u);
  ASSERT_EQ(frames.size() % 20, 0u);
  const Bytes source = Version3Source();
  const size_t header = 22 + 4 + 4 + 13 + 4 + 6 + 6;
  const JobResult r = ra_test::RunRealAudioJob(source, s.start_ms, s.end_ms);
  ASSERT_EQ(r.errors, L"");
  // 8000 bit/s: one byte per millisecond, in whole 20-byte frames.
  const size_t from = (s.start_ms + 19) / 20 * 20;
  const size_t to = std::min<size_t>((uint64_t(s.end_ms) + 19) / 20 * 20, frames.size());
  ASSERT_EQ(r.clip.size(), header + to - from);
  EXPECT_TRUE(std::equal(r.clip.begin() + header, r.clip.end(), source.begin() + header + from));
  EXPECT_EQ(U32At(r.clip, 18), to - from);
  ExpectProbes(r.clip, "ra_144", "v3 clip");
  ExpectDecodesQuietly(r.clip, "v3 clip");
}

INSTANTIATE_TEST_SUITE_P(Slices, RealAudioVersion3ClipTest, ::testing::ValuesIn(kVersion3Slices),
                         [](const ::testing::TestParamInfo<Version3Slice>& info) {
                           return std::to_string(info.param.start_ms) + "_" +
                                  std::to_string(info.param.end_ms);
                         });

struct V4Kind {
  const char* name;
  ra_fixture::V4Options options;
  const char* codec;
};

const V4Kind kV4Kinds[] = {
    {"28_8", ra_fixture::V4Options(), "ra_288"},
    {"sipr_0", ra_fixture::SiprOptions(0), "sipr"},
    {"sipr_3", ra_fixture::SiprOptions(3), "sipr"},
};

// A kind of version 4 header, and the padding before the footer: 0 for no
// footer, 1-4 padding bytes before it.
using V4Case = std::tuple<V4Kind, int>;

class RealAudioVersion4ClipTest : public ::testing::TestWithParam<V4Case> {};

TEST_P(RealAudioVersion4ClipTest, Version4ClipsAreReadWithAndWithoutFooter) {
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  const V4Kind& kind = std::get<0>(GetParam());
  const int pad = std::get<1>(GetParam());
  ra_fixture::V4Options o = kind.options;
  o.texts = {"Title", "Author", "", "Comment"};
  o.footer = pad > 0;
  o.pad = pad;
  o.data_size_counts_padding = pad < 4;
  const uint64_t block = ra_fixture::BlockBytesOf(o);
  const Bytes source = ra_fixture::BuildV4(o, ra_fixture::Pattern(size_t(block) * 8));
  ExpectProbes(source, kind.codec, kind.name);
  const size_t header = U32At(source, 18) + 16;

  const JobResult r = ra_test::RunRealAudioJob(source, 700, 2300);
  ASSERT_EQ(r.errors, L"");
  const uint32_t length = uint32_t(r.clip.size());
  const uint32_t audio = U32At(r.clip, 28);
  EXPECT_EQ(U32At(r.clip, 12), length - (pad > 0 ? 40u : 16u));
  if (pad > 0) {
    const size_t footer = length - 24;
    EXPECT_EQ(footer % 4, 0u);
    EXPECT_EQ(U32At(r.clip, footer + 20), footer);
    EXPECT_EQ(footer - header - audio, (4 - (header + audio) % 4) % 4);  // zero padding
  } else {
    EXPECT_EQ(length, header + audio);
  }
  ExpectProbes(r.clip, kind.codec, kind.name);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealAudioVersion4ClipTest,
                         ::testing::Combine(::testing::ValuesIn(kV4Kinds), ::testing::Range(0, 5)),
                         [](const ::testing::TestParamInfo<V4Case>& info) {
                           const int pad = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) +
                                  (pad == 0 ? "_no_footer" : "_pad_" + std::to_string(pad));
                         });

}  // namespace
