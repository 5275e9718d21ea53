// Helpers shared by the cut tests of the formats (WAVE, MPEG audio, ADTS,
// FLAC): frame ranges, a fixture that cuts a source in a temp folder, the
// signature probes, and the checks on real encoder output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/status.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace format_test {

using test::Bytes;
using test::Concat;

// The frames [first, end) joined.
inline Bytes Range(const std::vector<Bytes>& frames, size_t first, size_t end) {
  return Concat(std::vector<Bytes>(frames.begin() + first, frames.begin() + end));
}

// Runs one cut of source into clip.
inline test::JobResult RunCut(const std::wstring& source, const std::wstring& clip,
                              uint32_t start_ms, uint32_t end_ms, uint32_t parse_tags = 1,
                              bool whole_frames = false) {
  test::CutJob job;
  job.source = source;
  job.clip = clip;
  job.start_ms = start_ms;
  job.end_ms = end_ms;
  job.parse_tags = parse_tags;
  job.whole_frames = whole_frames;
  return test::RunCut(job);
}

// A cut that must fail: no clip, and this last status.
struct StatusCase {
  const char* name;
  Bytes source;
  uint32_t start_ms;
  uint32_t end_ms;
  StatusCode status;
};

// A source and a clip file named for the format in a fresh temp folder.
class CutJobTest : public ::testing::Test {
 protected:
  explicit CutJobTest(const wchar_t* extension)
      : source_(dir_.File(L"source" + std::wstring(extension))),
        clip_(dir_.File(L"clip" + std::wstring(extension))) {}

  // Writes the source, then cuts [start_ms, end_ms) of it into the clip.
  test::JobResult Cut(const Bytes& source, uint32_t start_ms, uint32_t end_ms,
                      uint32_t parse_tags = 1, bool whole_frames = false) {
    EXPECT_TRUE(test::WriteFileBytes(source_, source));
    return RunCut(source_, clip_, start_ms, end_ms, parse_tags,
                  whole_frames || whole_frames_always_);
  }

  // Writes the source, then runs a whole cut under a control that was asked
  // to stop before the job began.
  test::JobResult CutStopped(const Bytes& source) {
    EXPECT_TRUE(test::WriteFileBytes(source_, source));
    JobControl control;
    control.RequestStop(1);
    test::CutJob job;
    job.source = source_;
    job.clip = clip_;
    job.control = &control;
    return test::RunCut(job);
  }

  // Cuts each case's source: none saves a clip, each ends with its status.
  void ExpectEachFails(const std::vector<StatusCase>& cases) {
    for (const StatusCase& c : cases) {
      const test::JobResult outcome = Cut(c.source, c.start_ms, c.end_ms);
      EXPECT_FALSE(outcome.Saved()) << c.name;
      EXPECT_EQ(outcome.status, c.status) << c.name << ": " << outcome.errors;
    }
  }

  Bytes Clip() const { return test::ReadFileBytes(clip_); }

  // Every cut of the fixture keeps to whole frames of the slice.
  bool whole_frames_always_ = false;
  test::TempDir dir_;
  std::wstring source_;
  std::wstring clip_;
};

// A parser over one file for its signature check: the bytes are written to
// path and named in a fresh job configuration, and the last status cleared.
template <typename Parser>
class SignatureProbe {
 public:
  SignatureProbe(const std::wstring& path, const Bytes& bytes)
      : config_(CreateJobConfig()),
        ready_(test::WriteFileBytes(path, bytes) && config_->SetParseFilePath(path.c_str())),
        parser_(config_.get()) {
    SetLastStatus(STATUS_NO_ERROR);
  }

  // The file was written and named.
  bool ready() const { return ready_; }
  Parser& parser() { return parser_; }

 private:
  std::unique_ptr<JobConfig> config_;
  bool ready_;
  Parser parser_;
};

// The source named `name` is removed after the job took its path: the
// parser's signature check fails with `status`.
template <typename Parser>
void ExpectVanishedSourceFails(const wchar_t* name, const Bytes& bytes, StatusCode status) {
  test::TempDir dir;
  const std::wstring path = dir.File(name);
  ASSERT_TRUE(test::WriteFileBytes(path, bytes));
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  ASSERT_TRUE(config->SetParseFilePath(path.c_str()));
  ASSERT_TRUE(platform::RemoveFile(path));
  Parser parser(config.get());
  EXPECT_FALSE(parser.CheckSignature());
  EXPECT_EQ(GetLastStatus(), status);
}

// --- Real encoder output ------------------------------------------------

// One frame of an encoded source: where it starts and how long it is.
struct SourceFrame {
  uint64_t pos;
  uint64_t size;
};

// The slices every encoder test cuts, the last one past the end.
inline const std::pair<uint32_t, uint32_t> kEncoderSlices[] = {
    {0u, 3000u}, {2500u, 7000u}, {9000u, 57600000u}};

// A slice's part of a test case's name: "from_2500_to_7000".
inline std::string SliceName(uint32_t start_ms, uint32_t end_ms) {
  return "from_" + std::to_string(start_ms) + "_to_" + std::to_string(end_ms);
}

// The name of a case of kEncoderSlices.
inline std::string SliceName(const testing::TestParamInfo<std::pair<uint32_t, uint32_t>>& info) {
  return SliceName(info.param.first, info.param.second);
}

// One slice of one encoder's source, cut with or without its tags. Encoder
// is the format's own table row, with a `name`.
template <typename Encoder>
struct EncoderSliceCase {
  const Encoder* encoder;
  uint32_t start_ms;
  uint32_t end_ms;
  uint32_t parse_tags;
};

// The slices of kEncoderSlices of every encoder, cut with tags and, where
// cut_without_tags(encoder) says so, without them.
template <typename Encoder, size_t N, typename WithoutTags>
std::vector<EncoderSliceCase<Encoder>> EncoderSliceCases(const Encoder (&encoders)[N],
                                                         WithoutTags cut_without_tags) {
  std::vector<EncoderSliceCase<Encoder>> cases;
  for (const Encoder& encoder : encoders) {
    for (uint32_t parse_tags : {1u, 0u}) {
      if (parse_tags == 0 && !cut_without_tags(encoder)) continue;
      for (const auto& slice : kEncoderSlices)
        cases.push_back({&encoder, slice.first, slice.second, parse_tags});
    }
  }
  return cases;
}

// "lame_cbr_128_from_2500_to_7000", and "_without_tags" after it.
template <typename Encoder>
std::string EncoderSliceName(const testing::TestParamInfo<EncoderSliceCase<Encoder>>& info) {
  const EncoderSliceCase<Encoder>& c = info.param;
  return std::string(c.encoder->name) + "_" + SliceName(c.start_ms, c.end_ms) +
         (c.parse_tags != 0 ? "" : "_without_tags");
}

// What make() gives for `name`, made on the first call and kept for the rest
// of the process: an encoder's source that every slice of it cuts.
template <typename Made, typename Make>
const Made& MadeOnce(const std::string& name, Make make) {
  static std::map<std::string, std::unique_ptr<Made>> made;
  std::unique_ptr<Made>& slot = made[name];
  if (!slot) slot = make();
  return *slot;
}

// `command` run with IN and OUT in it replaced by the 8 s stereo 44.1 kHz
// sweep over pink noise that the MP3 encoder tests encode (made once per
// process; the noise keeps an encoder's bit reservoir busy) and `out`. The
// noise is the same in every run (sox -R): ffmpeg cannot tell some clips of
// a few frames from H.263 (both probes score 25), and a new noise each run
// made one of them fail now and then.
// Gives "" on success, else the command that failed.
inline std::string EncodeNoiseSweep(const std::string& command, const std::wstring& out) {
  static test::TempDir wave_dir;
  static const std::wstring wave = wave_dir.File(L"noise.wav");
  static const bool made =
      test::RunCommand("sox -R -n -r 44100 -c 2 -b 16 " + test::ShellArg(wave) +
                       " synth 8 sine 300-3000 pinknoise gain -3") == 0;
  std::string line = command;
  line.replace(line.find("IN"), 2, test::ShellArg(wave));
  line.replace(line.find("OUT"), 3, test::ShellArg(out));
  return made && test::RunCommand(line) == 0 ? std::string() : line;
}

// Every pair of an element of `firsts` and one of `seconds`, for the
// parameters of a test over both.
template <typename First, typename Second, size_t N, size_t M>
std::vector<std::pair<const First*, const Second*>> AllPairs(const First (&firsts)[N],
                                                            const Second (&seconds)[M]) {
  std::vector<std::pair<const First*, const Second*>> pairs;
  for (const First& first : firsts)
    for (const Second& second : seconds) pairs.emplace_back(&first, &second);
  return pairs;
}

// What a clip of the frames [first, end) of src holds: with tags, the bytes
// before media_start and from media_end on stand around them.
inline Bytes ExpectedClip(const Bytes& src, uint64_t media_start, uint64_t media_end,
                          uint64_t first, uint64_t end, bool with_tags) {
  Bytes expected;
  if (with_tags) expected.insert(expected.end(), src.begin(), src.begin() + media_start);
  expected.insert(expected.end(), src.begin() + first, src.begin() + end);
  if (with_tags) expected.insert(expected.end(), src.begin() + media_end, src.end());
  return expected;
}

// text with its first `from` replaced by `to`.
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// ffmpeg decodes the file without a word on its error output.
// The file decoded by ffmpeg to 16-bit PCM (its channels interleaved), or
// nothing when ffmpeg fails.
inline Bytes DecodedPcm(const std::wstring& path) {
  const std::wstring raw = path + L".raw";
  const int status = test::RunCommand("ffmpeg -nostdin -v error -y -i " + test::ShellArg(path) +
                                      " -f s16le -acodec pcm_s16le " + test::ShellArg(raw));
  Bytes pcm = status == 0 ? test::ReadFileBytes(raw) : Bytes();
  platform::RemoveFile(raw);
  return pcm;
}

// The slice's samples [first, end) of `pcm` (16-bit, `channels`).
inline Bytes SamplesOf(const Bytes& pcm, uint64_t first, uint64_t end, uint32_t channels) {
  const uint64_t bytes = 2 * channels;
  const uint64_t from = std::min<uint64_t>(first * bytes, pcm.size());
  const uint64_t to = std::min<uint64_t>(end * bytes, pcm.size());
  return Bytes(pcm.begin() + ptrdiff_t(from), pcm.begin() + ptrdiff_t(to));
}

// The largest difference of two 16-bit little-endian sample runs of one
// length; -1 when their lengths differ.
inline int LargestDifference(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return -1;
  int largest = 0;
  for (size_t i = 0; i + 1 < a.size(); i += 2) {
    const int x = int16_t(io::LoadU16LE(&a[i])), y = int16_t(io::LoadU16LE(&b[i]));
    largest = std::max(largest, x > y ? x - y : y - x);
  }
  return largest;
}

// The file decoded by mpg123 to 16-bit PCM, or nothing when mpg123 fails;
// with `messages`, what it said (quiet, it says nothing of a clean stream).
inline Bytes Mpg123Pcm(const std::wstring& path, std::string* messages = nullptr) {
  const std::wstring raw = path + L".mpg123.raw";
  const int status = test::RunCommand(
      "mpg123 -q -e s16 -O " + test::ShellArg(raw) + " " + test::ShellArg(path), messages);
  Bytes pcm = status == 0 ? test::ReadFileBytes(raw) : Bytes();
  platform::RemoveFile(raw);
  return pcm;
}

inline void ExpectCleanDecode(const std::wstring& path) {
  std::string out;
  EXPECT_EQ(
      test::RunCommand("ffmpeg -nostdin -v error -i " + test::ShellArg(path) + " -f null -", &out),
      0);
  EXPECT_EQ(out, "") << "ffmpeg's errors";
}

}  // namespace format_test
