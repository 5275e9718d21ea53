// WAVE jobs on real encoder output: sox and ffmpeg write the sources,
// ffprobe reads each clip's length, and ffmpeg decodes it. Skipped where the
// tools are missing (as under wine).
#include "formats/wave/wave_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/byte_order.h"
#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"
#include "wave_test_builder.h"

namespace {

using format_test::ExpectCleanDecode;
using format_test::Replace;
using test::Bytes;
using test::Chunk;
using test::Concat;

// The chunks of a WAVE file as a reader independent of the parser sees them.
struct WaveFacts {
  size_t data_offset = 0;
  size_t data_size = 0;
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t sample_rate = 0;
  uint16_t block_align = 0;
  uint32_t samples_per_block = 1;  // the ADPCM extension's, else 1
  bool has_fact = false;
  uint32_t fact = 0;
  std::vector<std::string> ids;
};

uint32_t ReadLE(const Bytes& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

WaveFacts ScanWave(const Bytes& b) {
  WaveFacts facts;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const size_t size = ReadLE(b, at + 4, 4);
    facts.ids.push_back(id);
    if (id == "fmt ") {
      facts.format_tag = uint16_t(ReadLE(b, at + 8, 2));
      facts.channels = uint16_t(ReadLE(b, at + 10, 2));
      facts.sample_rate = ReadLE(b, at + 12, 4);
      facts.block_align = uint16_t(ReadLE(b, at + 20, 2));
      if ((facts.format_tag == 2 || facts.format_tag == 17) && size >= 20) {
        facts.samples_per_block = ReadLE(b, at + 8 + 18, 2);
      }
    } else if (id == "fact") {
      facts.has_fact = true;
      facts.fact = ReadLE(b, at + 8, 4);
    } else if (id == "data") {
      facts.data_offset = at + 8;
      facts.data_size = size;
    }
    at += 8 + size + (size & 1);
  }
  return facts;
}

double ProbeDuration(const std::wstring& path) {
  std::string out;
  if (test::RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                           test::ShellArg(path),
                       &out) != 0) {
    return -1;
  }
  return std::atof(out.c_str());
}

struct EncoderCase {
  const char* name;
  const char* command;  // makes OUT, a 6 s tone
  uint16_t format_tag;
  bool has_fact;
  uint32_t start_ms;
  uint32_t end_ms;
};

const EncoderCase kEncoders[] = {
    {"sox_pcm16", "sox -n -r 44100 -c 2 -b 16 OUT synth 6 sine 440 sine 660", 1, false, 1500, 4000},
    {"sox_float32", "sox -n -r 44100 -c 2 -e floating-point -b 32 OUT synth 6 sine 440", 3, true,
     1500, 4000},
    {"sox_float64", "sox -n -r 44100 -c 2 -e floating-point -b 64 OUT synth 6 sine 440", 3, true,
     1500, 4000},
    {"sox_ima_adpcm", "sox -n -r 8000 -c 1 -e ima-adpcm OUT synth 6 sine 440", 17, true, 1500,
     4000},
    // 16 hours at 96 kHz is past 32 bits of samples: the default end cuts at
    // the data end.
    {"sox_pcm24_96k_to_end", "sox -n -r 96000 -c 2 -b 24 OUT synth 6 sine 440", 0xFFFE, true,
     1000, 57600000},
    {"ffmpeg_pcm24_extensible", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=48000:d=6 "
     "-ac 2 -c:a pcm_s24le -y OUT", 0xFFFE, false, 1500, 4000},
    {"ffmpeg_float32_extensible", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=6 "
     "-ac 2 -c:a pcm_f32le -y OUT", 0xFFFE, true, 1500, 4000},
    {"ffmpeg_pcm16_list", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=22050:d=6 -ac 1 "
     "-metadata title=Trimlet -c:a pcm_s16le -y OUT", 1, false, 1500, 4000},
    {"ffmpeg_ima_adpcm", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=6 -ac 2 "
     "-c:a adpcm_ima_wav -y OUT", 17, true, 1500, 4000},
    {"ffmpeg_ima_adpcm_to_end", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=6 "
     "-ac 2 -c:a adpcm_ima_wav -y OUT", 17, true, 2000, 9000},
    // 8-bit mono with an odd sample count: the data chunk has a pad byte.
    {"sox_u8_odd_length_to_end", "sox -n -r 8000 -c 1 -b 8 -e unsigned OUT synth 6.000125 sine 440",
     1, false, 1500, 57600000},
    {"ffmpeg_u8_odd_length", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=11025:d=6.0001 "
     "-ac 1 -c:a pcm_u8 -y OUT", 1, false, 1500, 4000},
    {"ffmpeg_ms_adpcm", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=22050:d=6 -ac 1 "
     "-c:a adpcm_ms -y OUT", 2, true, 1500, 4000},
};

class WaveEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(WaveEncoderTest, ClipHoldsTheSliceAndDecodes) {
  const EncoderCase& c = GetParam();
  const std::string tool = std::string(c.command).substr(0, std::string(c.command).find(' '));
  TRIMLET_REQUIRE_TOOL(tool + (tool == "sox" ? " --version" : " -version"));
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.wav");
  const std::wstring clip = dir.File(L"clip.wav");
  ASSERT_EQ(test::RunCommand(Replace(c.command, "OUT", test::ShellArg(source))), 0);
  const Bytes src = test::ReadFileBytes(source);
  const WaveFacts in = ScanWave(src);
  ASSERT_EQ(in.format_tag, c.format_tag);
  ASSERT_EQ(in.has_fact, c.has_fact);

  const test::JobResult outcome = format_test::RunCut(source, clip, c.start_ms, c.end_ms);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  const Bytes out = test::ReadFileBytes(clip);
  const WaveFacts facts = ScanWave(out);
  EXPECT_EQ(facts.ids, in.ids);  // every chunk kept, in order
  EXPECT_EQ(ReadLE(out, 4, 4), out.size() - 8);
  ExpectCleanDecode(clip);

  // Samples per channel of the slice; past the data it ends at the total.
  const uint64_t rate = in.sample_rate;
  const uint64_t first_sample = c.start_ms * rate / 1000;
  const uint64_t end_sample = c.end_ms * rate / 1000;
  const uint64_t data_samples = in.has_fact ? in.fact : in.data_size / in.block_align;
  const uint64_t last_sample = std::min(end_sample, data_samples);
  if (c.has_fact) {
    EXPECT_EQ(facts.fact, last_sample - first_sample);
  }
  EXPECT_NEAR(ProbeDuration(clip), double(last_sample - first_sample) / double(rate), 0.0001);

  // The clip's data is the source's whole blocks from the one that holds
  // the start sample up to the one that holds the end sample.
  const uint64_t first_byte = first_sample / in.samples_per_block * in.block_align;
  const uint64_t last_byte =
      std::min<uint64_t>(end_sample / in.samples_per_block * in.block_align, in.data_size);
  ASSERT_EQ(facts.data_size, last_byte - first_byte);
  EXPECT_TRUE(std::equal(out.begin() + facts.data_offset,
                         out.begin() + facts.data_offset + facts.data_size,
                         src.begin() + in.data_offset + first_byte));
}

INSTANTIATE_TEST_SUITE_P(Encoders, WaveEncoderTest, ::testing::ValuesIn(kEncoders),
                         [](const ::testing::TestParamInfo<EncoderCase>& info) {
                           return std::string(info.param.name);
                         });

// MPEG audio in WAVE as ffmpeg writes it (its block size is a frame's
// samples, 1152, not its bytes): the clip's data is whole frames of the
// source from the first one that starts in the slice, ffmpeg decodes it
// without a word, to as many samples as its fact chunk says.
TEST(WaveMpegEncoderTest, FramesOfTheSliceDecode) {
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  struct Case {
    const char* name;
    const char* codec;
    uint32_t rate;
  };
  const Case cases[] = {
      {"mp3_cbr", "-c:a libmp3lame -b:a 128k", 44100},
      {"mp3_vbr", "-c:a libmp3lame -q:a 2", 44100},
      {"mp2", "-c:a mp2 -b:a 192k", 48000},
  };
  constexpr uint32_t kFrameSamples = 1152, kStartMs = 1500, kEndMs = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::wstring source = dir.File(L"source.wav");
    const std::wstring clip = dir.File(L"clip.wav");
    ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=" +
                               std::to_string(c.rate) + ":d=6 -ac 2 " + c.codec + " -y " +
                               test::ShellArg(source)),
              0);
    const test::JobResult outcome = format_test::RunCut(source, clip, kStartMs, kEndMs);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    const Bytes src = test::ReadFileBytes(source);
    const Bytes out = test::ReadFileBytes(clip);
    const WaveFacts in = ScanWave(src), facts = ScanWave(out);
    ExpectCleanDecode(clip);
    EXPECT_EQ(format_test::DecodedPcm(clip).size(), uint64_t(facts.fact) * 2 * 2);

    // Whole frames: the fact count is theirs, and they hold the slice to
    // within a frame at either end.
    ASSERT_EQ(facts.fact % kFrameSamples, 0u);
    const uint64_t slice_samples = uint64_t(kEndMs - kStartMs) * c.rate / 1000;
    EXPECT_LE(facts.fact, slice_samples + kFrameSamples);
    EXPECT_GE(facts.fact + kFrameSamples, slice_samples);
    // The data is the source's, from a frame's sync on.
    const auto first = out.begin() + ptrdiff_t(facts.data_offset);
    ASSERT_GE(facts.data_size, 2u);
    EXPECT_EQ(first[0], 0xFF);
    EXPECT_EQ(first[1] & 0xE0, 0xE0);
    const auto found = std::search(src.begin() + ptrdiff_t(in.data_offset), src.end(), first,
                                   first + ptrdiff_t(facts.data_size));
    EXPECT_NE(found, src.end());
  }
}

// sox's 8-bit mono tone (even data) with a LIST chunk put after its data: a
// slice of 33 bytes is followed by a pad byte, so the LIST chunk stays on an
// even offset, where ffprobe finds its title.
TEST(WavePadTest, OddSliceKeepsTheNextChunkOnAnEvenOffset) {
  TRIMLET_REQUIRE_TOOL("sox --version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  test::TempDir dir;
  const std::wstring tone = dir.File(L"tone.wav");
  const std::wstring source = dir.File(L"source.wav");
  const std::wstring clip = dir.File(L"clip.wav");
  ASSERT_EQ(test::RunCommand("sox -n -r 11025 -c 1 -b 8 " + test::ShellArg(tone) +
                             " synth 2 sine 440"),
            0);
  Bytes list_body;
  test::AppendBytes(list_body, "INFOINAM");
  test::AppendU32LE(list_body, 8);
  test::AppendBytes(list_body, "Trimlet");
  list_body.push_back(0);
  Bytes src = Concat({test::ReadFileBytes(tone), Chunk("LIST", list_body)});
  io::StoreU32LE(src.data() + 4, uint32_t(src.size() - 8));
  const WaveFacts in = ScanWave(src);
  ASSERT_EQ(in.ids, (std::vector<std::string>{"fmt ", "data", "LIST"}));
  ASSERT_EQ(in.data_size % 2, 0u);
  ASSERT_TRUE(test::WriteFileBytes(source, src));

  // 500 ms is sample 5512, 503 ms sample 5545.
  const test::JobResult outcome = format_test::RunCut(source, clip, 500, 503);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  ExpectCleanDecode(clip);
  std::string title;
  EXPECT_EQ(test::RunCommand("ffprobe -v error -show_entries format_tags=title -of csv=p=0 " +
                                 test::ShellArg(clip),
                             &title),
            0);
  EXPECT_EQ(title, "Trimlet\n");
  const Bytes out = test::ReadFileBytes(clip);
  const WaveFacts facts = ScanWave(out);
  EXPECT_EQ(facts.data_size, 33u);
  EXPECT_EQ(facts.ids, in.ids);
  EXPECT_EQ(ReadLE(out, 4, 4), out.size() - 8);
  // The data's 33 bytes, the pad, then the LIST chunk as the source has it.
  const size_t list_at = facts.data_offset + 34;
  ASSERT_GE(out.size(), list_at);
  EXPECT_EQ(Bytes(out.begin() + list_at, out.end()), Chunk("LIST", list_body));
}

}  // namespace
