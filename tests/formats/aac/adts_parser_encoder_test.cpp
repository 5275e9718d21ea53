// ADTS AAC jobs on real encoder output: ffmpeg's AAC encoder makes the
// sources, ffprobe counts their packets, and ffmpeg decodes every clip.
// Skipped where the tools are missing (as under wine).
#include "formats/aac/adts_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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
  bool id3v1;           // append an ID3v1 tag
};

const EncoderCase kEncoders[] = {
    {"aac_44100_stereo", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=12 -ac 2 "
     "-c:a aac -b:a 128k -f adts -y OUT", 44100, false},
    {"aac_48000_mono", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=48000:d=12 -ac 1 "
     "-c:a aac -b:a 96k -f adts -y OUT", 48000, false},
    {"aac_22050_id3v2_id3v1", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=22050:d=12 "
     "-ac 2 -c:a aac -f adts -write_id3v2 1 -metadata title=Trimlet -y OUT", 22050, true},
};

class AdtsEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(AdtsEncoderTest, ClipIsTheRunOfSourceFrames) {
  const EncoderCase& c = GetParam();
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.aac");
  const std::wstring clip = dir.File(L"clip.aac");
  ASSERT_EQ(test::RunCommand(Replace(c.command, "OUT", test::ShellArg(source))), 0);
  Bytes src = test::ReadFileBytes(source);
  if (c.id3v1) {
    src = Concat({src, test::AdtsId3v1Tag()});
    ASSERT_TRUE(test::WriteFileBytes(source, src));
  }
  const size_t media_start = Id3v2TotalSize(src);
  ASSERT_EQ(media_start > 0, c.id3v1) << "the tagged case starts with ffmpeg's ID3v2.4 tag";
  const std::vector<SourceFrame> frames = WalkFrames(src, media_start);
  ASSERT_GT(frames.size(), 100u);
  ASSERT_EQ(frames.size(), ProbePacketCount(source));
  const uint64_t media_end = frames.back().pos + frames.back().size;
  ASSERT_EQ(media_end, src.size() - (c.id3v1 ? 128 : 0));

  for (uint32_t parse_tags : {1u, 0u}) {
    for (const auto& slice : format_test::kEncoderSlices) {
      const test::JobResult outcome =
          format_test::RunCut(source, clip, slice.first, slice.second, parse_tags);
      ASSERT_TRUE(outcome.Saved()) << outcome.errors;
      const auto range =
          test::FramesInSlice(frames.size(), 1024, c.sample_rate, slice.first, slice.second);
      const uint64_t first = frames[range.first].pos;
      const uint64_t end = range.second < frames.size() ? frames[range.second].pos : media_end;
      EXPECT_EQ(test::ReadFileBytes(clip),
                ExpectedClip(src, media_start, media_end, first, end, parse_tags != 0))
          << "slice " << slice.first << "-" << slice.second << " tags " << parse_tags;
      ExpectCleanDecode(clip);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encoders, AdtsEncoderTest, ::testing::ValuesIn(kEncoders),
                         [](const ::testing::TestParamInfo<EncoderCase>& info) {
                           return std::string(info.param.name);
                         });

// ffmpeg's stream behind its own first 200 bytes, a first frame cut short:
// those bytes are passed over, so the clips are the stream's own clips, and
// ffmpeg decodes them.
TEST(AdtsEncoderJunkTest, FirstFrameCutShortIsPassedOver) {
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  test::TempDir dir;
  const std::wstring stream = dir.File(L"stream.aac");
  const std::wstring source = dir.File(L"source.aac");
  const std::wstring clip = dir.File(L"clip.aac");
  ASSERT_EQ(test::RunCommand(Replace(kEncoders[0].command, "OUT", test::ShellArg(stream))), 0);
  const Bytes encoded = test::ReadFileBytes(stream);
  const std::vector<SourceFrame> frames = WalkFrames(encoded, 0);
  ASSERT_FALSE(frames.empty());
  ASSERT_GT(frames[0].size, 200u) << "the first 200 bytes must lie inside one frame";
  const Bytes cut_short(encoded.begin(), encoded.begin() + 200);
  ASSERT_TRUE(test::WriteFileBytes(source, Concat({cut_short, encoded})));
  for (const auto& slice : format_test::kEncoderSlices) {
    SCOPED_TRACE("slice " + std::to_string(slice.first) + "-" + std::to_string(slice.second));
    ASSERT_TRUE(format_test::RunCut(stream, clip, slice.first, slice.second).Saved());
    const Bytes expected = test::ReadFileBytes(clip);
    const test::JobResult outcome = format_test::RunCut(source, clip, slice.first, slice.second);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    EXPECT_EQ(test::ReadFileBytes(clip), expected);
    ExpectCleanDecode(clip);
  }
}

}  // namespace
