// WAVE files as sox and ffmpeg write them: to a pipe (sizes never filled
// in), with a bext chunk, as RF64. Each clip is read back by ffprobe and
// sox, and its decoded samples are compared with the source's slice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace {

using format_test::Replace;
using test::Bytes;

uint64_t LoadLE(const Bytes& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// The body offset of the first chunk named `id` before the data chunk, or
// 0 when there is none (the walk stops at the data, whose size a file
// written to a pipe does not know).
size_t FindChunk(const Bytes& b, const char* id) {
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string name(b.begin() + at, b.begin() + at + 4);
    if (name == id) return at + 8;
    if (name == "data") return 0;
    const uint64_t size = LoadLE(b, at + 4, 4);
    at += size_t(8 + size + (size & 1));
  }
  return 0;
}

// What the format chunk says.
struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t samples_per_block = 1;  // IMA ADPCM's extension, else 1
};

Format ReadFormat(const Bytes& b) {
  Format f;
  const size_t body = FindChunk(b, "fmt ");
  if (body == 0) return f;
  f.tag = uint16_t(LoadLE(b, body, 2));
  f.channels = uint16_t(LoadLE(b, body + 2, 2));
  f.rate = uint32_t(LoadLE(b, body + 4, 4));
  if (f.tag == 17) f.samples_per_block = uint32_t(LoadLE(b, body + 18, 2));
  return f;
}

// The file decoded by ffmpeg to 64-bit float samples, which hold every
// sample of 8- to 32-bit PCM and 32-bit float exactly. ffmpeg must decode it
// without a word on its error output.
Bytes Decode(const std::wstring& path, const std::wstring& raw) {
  std::string out;
  EXPECT_EQ(test::RunCommand("ffmpeg -nostdin -v error -i " + test::ShellArg(path) +
                                 " -f f64le -c:a pcm_f64le -y " + test::ShellArg(raw),
                             &out),
            0)
      << out;
  EXPECT_EQ(out, "") << "ffmpeg's errors";
  return test::ReadFileBytes(raw);
}

// What ffprobe reads of the file: its duration and bext TimeReference.
struct Probed {
  double seconds = -1;
  uint64_t time_reference = 0;
};

Probed Probe(const std::wstring& path) {
  std::string out;
  EXPECT_EQ(test::RunCommand("ffprobe -v error -show_entries format=duration:format_tags="
                             "time_reference -of default=nw=1 " + test::ShellArg(path),
                             &out),
            0)
      << out;
  Probed probed;
  const size_t duration = out.find("duration=");
  if (duration != std::string::npos) probed.seconds = std::atof(out.c_str() + duration + 9);
  const size_t reference = out.find("time_reference=");
  if (reference != std::string::npos) {
    probed.time_reference = std::strtoull(out.c_str() + reference + 15, nullptr, 10);
  }
  return probed;
}

struct WrittenCase {
  const char* name;
  const char* command;  // makes OUT, a 6 s tone
  uint32_t start_ms;
  uint32_t end_ms;
  uint64_t time_reference;  // the bext TimeReference the command writes; 0: no bext
  // Makes REF, the same samples in a file ffmpeg decodes, when it cannot
  // decode OUT itself; none: OUT is decoded.
  const char* reference = nullptr;
};

#define FFMPEG_TONE(rate) "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=" rate ":d=6 -ac 2 "

const WrittenCase kCases[] = {
    {"ffmpeg_pipe_pcm16", FFMPEG_TONE("44100") "-c:a pcm_s16le -f wav - > OUT", 1500, 4000, 0},
    {"ffmpeg_pipe_pcm24_to_end", FFMPEG_TONE("48000") "-c:a pcm_s24le -f wav - > OUT", 2000,
     9000, 0},
    {"ffmpeg_pipe_ima_adpcm", FFMPEG_TONE("44100") "-c:a adpcm_ima_wav -f wav - > OUT", 1500,
     4000, 0},
    {"sox_pipe_float32_to_end",
     "sox -n -r 44100 -c 2 -e floating-point -b 32 -t wav - synth 6 sine 440 | cat > OUT", 2000,
     9000, 0},
    {"sox_pipe_ima_adpcm",
     "sox -n -r 8000 -c 1 -e ima-adpcm -t wav - synth 6 sine 440 | cat > OUT", 1500, 4000, 0},
    // 48001 samples and the pad byte, which a reader of the pipe's file
    // cannot tell from a sample.
    {"sox_pipe_u8_odd_to_end",
     "sox -n -r 8000 -c 1 -b 8 -e unsigned -t wav - synth 6.000125 sine 440 | cat > OUT", 1500,
     57600000, 0},
    {"ffmpeg_bext",
     FFMPEG_TONE("48000") "-c:a pcm_s16le -write_bext 1 -metadata time_reference=5000000000 "
                          "-y OUT",
     1500, 4000, 5000000000},
    {"ffmpeg_rf64_bext",
     FFMPEG_TONE("44100") "-c:a pcm_s24le -rf64 always -write_bext 1 "
                          "-metadata time_reference=1000 -y OUT",
     2500, 3500, 1000},
    // ffmpeg reads none of the data of its own RF64 written to a pipe (the
    // ds64 sizes stay 0); the same tone written as plain RIFF is the reference.
    {"ffmpeg_rf64_pipe_to_end", FFMPEG_TONE("44100") "-c:a pcm_s16le -rf64 always -f wav - > OUT",
     2000, 9000, 0, FFMPEG_TONE("44100") "-c:a pcm_s16le -y REF"},
};

class WaveWrittenFileTest : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WaveWrittenFileTest, ClipIsReadBackWithTheSourcesSamples) {
  const WrittenCase& c = GetParam();
  const std::string tool = std::string(c.command).substr(0, std::string(c.command).find(' '));
  TRIMLET_REQUIRE_TOOL(tool + (tool == "sox" ? " --version" : " -version"));
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.wav");
  const std::wstring clip = dir.File(L"clip.wav");
  // In parentheses: RunCommand's own redirection must not take the pipe's.
  std::string made;
  ASSERT_EQ(test::RunCommand("(" + Replace(c.command, "OUT", test::ShellArg(source)) + ")", &made),
            0)
      << made;
  const Bytes src = test::ReadFileBytes(source);
  const Format format = ReadFormat(src);
  ASSERT_NE(format.channels, 0);

  const test::JobResult outcome = format_test::RunCut(source, clip, c.start_ms, c.end_ms);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(outcome.errors, L"");
  const Bytes out = test::ReadFileBytes(clip);
  // A small clip is plain RIFF whatever the source, with its true sizes.
  ASSERT_GE(out.size(), 12u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "RIFF");
  EXPECT_EQ(LoadLE(out, 4, 4), out.size() - 8);

  // The clip's samples are the source's from the first sample of the block
  // that holds the start time on; for PCM up to the end time (or the end of
  // the data), for ADPCM in whole blocks.
  const size_t frame_bytes = size_t(format.channels) * 8;
  std::wstring reference = source;
  if (c.reference != nullptr) {
    reference = dir.File(L"reference.wav");
    ASSERT_EQ(test::RunCommand(Replace(c.reference, "REF", test::ShellArg(reference))), 0);
  }
  const Bytes all = Decode(reference, dir.File(L"source.raw"));
  const Bytes part = Decode(clip, dir.File(L"clip.raw"));
  const uint64_t source_frames = all.size() / frame_bytes;
  const uint64_t start_sample = uint64_t(c.start_ms) * format.rate / 1000;
  const uint64_t first = start_sample / format.samples_per_block * format.samples_per_block;
  uint64_t frames = part.size() / frame_bytes;
  if (format.samples_per_block == 1) {
    const uint64_t end = std::min<uint64_t>(uint64_t(c.end_ms) * format.rate / 1000,
                                            source_frames);
    frames = end - first;
    ASSERT_EQ(part.size(), frames * frame_bytes);
  }
  ASSERT_LE((first + frames) * frame_bytes, all.size());
  EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + first * frame_bytes))
      << "the clip's samples are not the source's from sample " << first;
  // ADPCM durations come from the fact count or the bit rate, within a block.
  const double within = format.samples_per_block == 1 ? 0.0002 : double(format.samples_per_block) /
                                                                     format.rate;
  const Probed probed = Probe(clip);
  EXPECT_NEAR(probed.seconds, double(frames) / format.rate, within);

  // The count of a fact chunk is the clip's, from the start time to the end
  // time or the end of the data (a pipe's source has a count far past it).
  if (const size_t fact = FindChunk(out, "fact")) {
    const uint64_t end_sample =
        std::min<uint64_t>(uint64_t(c.end_ms) * format.rate / 1000, source_frames);
    EXPECT_EQ(LoadLE(out, fact, 4), end_sample - start_sample);
  }
  if (c.time_reference != 0) {
    EXPECT_EQ(probed.time_reference, c.time_reference + first);
  }
  if (test::ToolAvailable("sox --version")) {
    std::string samples;
    ASSERT_EQ(test::RunCommand("sox --i -s " + test::ShellArg(clip), &samples), 0) << samples;
    if (format.samples_per_block == 1) {
      EXPECT_EQ(std::strtoull(samples.c_str(), nullptr, 10), frames);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, WaveWrittenFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WrittenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
