// ADTS AAC jobs on real encoder output: ffmpeg's AAC encoder makes the
// sources, ffprobe counts their packets, and ffmpeg decodes every clip.
// Skipped where the tools are missing (as under wine).
#include "formats/aac/adts_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adts_test_builder.h"
#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/tag_bytes.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace {

using format_test::ExpectCleanDecode;
using format_test::ExpectedClip;
using format_test::Replace;
using format_test::SourceFrame;
using test::Bytes;
using test::Concat;
using test::Id3v2TotalSize;

// The frames by their 13-bit length fields, from the first sync after the
// leading ID3v2 tag to the first byte that is not a sync.
std::vector<SourceFrame> WalkFrames(const Bytes& b, size_t start) {
  std::vector<SourceFrame> frames;
  size_t at = start;
  while (at + 7 <= b.size() && b[at] == 0xFF && (b[at + 1] & 0xF6) == 0xF0) {
    const size_t length = ((b[at + 3] & 3u) << 11) | (size_t(b[at + 4]) << 3) | (b[at + 5] >> 5);
    if (length < 7 || at + length > b.size()) break;
    frames.push_back(SourceFrame{at, length});
    at += length;
  }
  return frames;
}

size_t ProbePacketCount(const std::wstring& path) {
  std::string out;
  if (test::RunCommand("ffprobe -v error -select_streams a:0 -count_packets -show_entries "
                       "stream=nb_read_packets -of csv=p=0 " + test::ShellArg(path),
                       &out) != 0) {
    return 0;
  }
  return size_t(std::atol(out.c_str()));
}

struct EncoderCase {
  const char* name;
  const char* command;  // makes OUT
  uint32_t sample_rate;
  uint32_t channels;
  bool id3v1;           // append an ID3v1 tag
};

const EncoderCase kEncoders[] = {
    {"aac_44100_stereo", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=12 -ac 2 "
     "-c:a aac -b:a 128k -f adts -y OUT", 44100, 2, false},
    {"aac_48000_mono", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=48000:d=12 -ac 1 "
     "-c:a aac -b:a 96k -f adts -y OUT", 48000, 1, false},
    {"aac_22050_id3v2_id3v1", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=22050:d=12 "
     "-ac 2 -c:a aac -f adts -write_id3v2 1 -metadata title=Trimlet -y OUT", 22050, 2, true},
    // Sampling frequency index 12, the last rate of the table.
    {"aac_7350_mono", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=7350:d=20 -ac 1 "
     "-c:a aac -f adts -y OUT", 7350, 1, false},
};

// One encoder's source, made once a process for all its slices: ffmpeg's
// stream, with an ID3v1 tag appended when the case asks for one, and the
// count of ffprobe's packets.
struct EncodedSource {
  explicit EncodedSource(const EncoderCase& c) {
    encoded = test::RunCommand(Replace(c.command, "OUT", test::ShellArg(source))) == 0;
    bytes = test::ReadFileBytes(source);
    if (encoded && c.id3v1) {
      bytes = Concat({bytes, test::AdtsId3v1Tag()});
      tagged = test::WriteFileBytes(source, bytes);
    }
    probed_packets = ProbePacketCount(source);
  }

  test::TempDir dir;
  std::wstring source = dir.File(L"source.aac");
  bool encoded = false;
  bool tagged = false;  // the ID3v1 tag was appended
  Bytes bytes;
  size_t probed_packets = 0;
};

const EncodedSource& SourceOf(const EncoderCase& c) {
  return format_test::MadeOnce<EncodedSource>(c.name,
                                              [&c] { return std::make_unique<EncodedSource>(c); });
}

using EncoderSliceCase = format_test::EncoderSliceCase<EncoderCase>;

class AdtsEncoderTest : public ::testing::TestWithParam<EncoderSliceCase> {};

// The largest difference between the 16-bit samples of `a` from byte
// `a_at` and of `b` from `b_at`, over `bytes`.
int LargestSampleDifference(const Bytes& a, size_t a_at, const Bytes& b, size_t b_at,
                            size_t bytes) {
  int largest = 0;
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    const int x = int16_t(a[a_at + i] | (a[a_at + i + 1] << 8));
    const int y = int16_t(b[b_at + i] | (b[b_at + i + 1] << 8));
    largest = std::max(largest, std::abs(x - y));
  }
  return largest;
}

// The clip is the source's frames from the one before the slice (for a clean
// start) to the slice's last, and decodes, after that first frame, to the
// source's own samples.
TEST_P(AdtsEncoderTest, ClipIsTheRunOfSourceFrames) {
  const EncoderCase& c = *GetParam().encoder;
  const uint32_t start_ms = GetParam().start_ms, end_ms = GetParam().end_ms;
  const uint32_t parse_tags = GetParam().parse_tags;
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  const EncodedSource& encoded = SourceOf(c);
  ASSERT_TRUE(encoded.encoded);
  ASSERT_EQ(encoded.tagged, c.id3v1);
  const std::wstring& source = encoded.source;
  const Bytes& src = encoded.bytes;
  const size_t media_start = Id3v2TotalSize(src);
  ASSERT_EQ(media_start > 0, c.id3v1) << "the tagged case starts with ffmpeg's ID3v2.4 tag";
  const std::vector<SourceFrame> frames = WalkFrames(src, media_start);
  ASSERT_GT(frames.size(), 100u);
  ASSERT_EQ(frames.size(), encoded.probed_packets);
  const uint64_t media_end = frames.back().pos + frames.back().size;
  ASSERT_EQ(media_end, src.size() - (c.id3v1 ? 128 : 0));

  test::TempDir dir;
  const std::wstring clip = dir.File(L"clip.aac");
  const test::JobResult outcome = format_test::RunCut(source, clip, start_ms, end_ms, parse_tags);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  const auto range = test::FramesInSlice(frames.size(), 1024, c.sample_rate, start_ms, end_ms);
  const size_t preroll = range.first > 0 ? 1 : 0;
  const uint64_t first = frames[range.first - preroll].pos;
  const uint64_t end = range.second < frames.size() ? frames[range.second].pos : media_end;
  EXPECT_EQ(test::ReadFileBytes(clip),
            ExpectedClip(src, media_start, media_end, first, end, parse_tags != 0));
  ExpectCleanDecode(clip);

  const Bytes clip_pcm = format_test::DecodedPcm(clip);
  const Bytes source_pcm = format_test::DecodedPcm(source);
  const size_t frame_bytes = 1024 * 2 * c.channels;
  ASSERT_GE(clip_pcm.size(), preroll * frame_bytes);
  const size_t asked = clip_pcm.size() - preroll * frame_bytes;
  const size_t at = range.first * frame_bytes;
  ASSERT_LE(at + asked, source_pcm.size());
  // NOTE: equal but for the lowest bits (at most 64 of 32768) where the
  // decoder carries state that the clip starts afresh (the random generator
  // of noise substitution); a first frame without the one before it is off
  // by thousands.
  EXPECT_LE(LargestSampleDifference(clip_pcm, preroll * frame_bytes, source_pcm, at, asked), 64)
      << "the asked frames decode as in the source";
}

// Every source is cut with and without its tags.
INSTANTIATE_TEST_SUITE_P(Encoders, AdtsEncoderTest,
                         ::testing::ValuesIn(format_test::EncoderSliceCases(
                             kEncoders, [](const EncoderCase&) { return true; })),
                         format_test::EncoderSliceName<EncoderCase>);

// ffmpeg's stream (stream.aac) and the same behind its own first 200 bytes
// (source.aac), made once a process.
struct JunkSources {
  JunkSources() {
    encoded =
        test::RunCommand(Replace(kEncoders[0].command, "OUT", test::ShellArg(stream))) == 0;
    const Bytes bytes = test::ReadFileBytes(stream);
    frames = WalkFrames(bytes, 0);
    written = !frames.empty() && frames[0].size > 200 &&
              test::WriteFileBytes(source,
                                   Concat({Bytes(bytes.begin(), bytes.begin() + 200), bytes}));
  }

  test::TempDir dir;
  std::wstring stream = dir.File(L"stream.aac");
  std::wstring source = dir.File(L"source.aac");
  bool encoded = false;
  std::vector<SourceFrame> frames;  // of the stream
  bool written = false;
};

class AdtsEncoderJunkTest : public ::testing::TestWithParam<std::pair<uint32_t, uint32_t>> {};

// The 200 bytes are a first frame cut short: they are passed over, so the
// clips are the stream's own clips, and ffmpeg decodes them.
TEST_P(AdtsEncoderJunkTest, FirstFrameCutShortIsPassedOver) {
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  static const JunkSources sources;
  ASSERT_TRUE(sources.encoded);
  ASSERT_FALSE(sources.frames.empty());
  ASSERT_GT(sources.frames[0].size, 200u) << "the first 200 bytes must lie inside one frame";
  ASSERT_TRUE(sources.written);
  test::TempDir dir;
  const std::wstring clip = dir.File(L"clip.aac");
  const auto [start_ms, end_ms] = GetParam();
  ASSERT_TRUE(format_test::RunCut(sources.stream, clip, start_ms, end_ms).Saved());
  const Bytes expected = test::ReadFileBytes(clip);
  const test::JobResult outcome = format_test::RunCut(sources.source, clip, start_ms, end_ms);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(test::ReadFileBytes(clip), expected);
  ExpectCleanDecode(clip);
}

INSTANTIATE_TEST_SUITE_P(Slices, AdtsEncoderJunkTest,
                         ::testing::ValuesIn(format_test::kEncoderSlices),
                         [](const auto& info) { return format_test::SliceName(info); });

}  // namespace
