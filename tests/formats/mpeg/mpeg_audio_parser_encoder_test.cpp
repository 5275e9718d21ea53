// MPEG audio jobs on real encoder output: lame and ffmpeg make the sources
// from a sox sweep, ffprobe's packet list gives the expected frames, and
// ffmpeg decodes every clip and seeks in it. Skipped where the tools are
// missing (as under wine).
#include "formats/mpeg/mpeg_audio_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "io/byte_order.h"
#include "mpeg_test_builder.h"
#include "platform/file.h"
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

// The samples and the sample rate of a frame header, for the oracle's start
// times: 384 (Layer I), 1152 (Layer II, MPEG-1 Layer III) or 576 samples;
// MPEG-1 44.1/48/32 kHz, MPEG-2 half of that, MPEG 2.5 a quarter.
uint32_t OracleSamples(const uint8_t* h) {
  const unsigned version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
  if (layer == 3) return 384;
  return (layer == 1 && version != 3) ? 576 : 1152;
}

uint32_t OracleRate(const uint8_t* h) {
  static const uint32_t mpeg1[3] = {44100, 48000, 32000};
  const unsigned version = (h[1] >> 3) & 3, index = (h[2] >> 2) & 3;
  return mpeg1[index] / (version == 3 ? 1 : version == 2 ? 2 : 4);
}

// The frames from ffprobe's packets; a leading Xing/Info frame, which the
// demuxer keeps to itself, fills the gap before the first packet.
std::vector<SourceFrame> ProbeFrames(const std::wstring& path, const Bytes& bytes) {
  std::string out;
  std::vector<SourceFrame> frames;
  if (test::RunCommand("ffprobe -v error -select_streams a:0 -show_entries packet=pos,size "
                       "-of csv=p=0 " + test::ShellArg(path),
                       &out) != 0) {
    return frames;
  }
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    SourceFrame f;
    if (sscanf(line.c_str(), "%llu,%llu", reinterpret_cast<unsigned long long*>(&f.size),
               reinterpret_cast<unsigned long long*>(&f.pos)) == 2) {
      frames.push_back(f);
    }
  }
  const uint64_t media_start = Id3v2TotalSize(bytes);
  if (!frames.empty() && frames.front().pos > media_start) {
    frames.insert(frames.begin(), SourceFrame{media_start, frames.front().pos - media_start});
  }
  return frames;
}

// The byte range [first, end) of the frames whose start time lies in the
// slice: a frame starts at the samples before it over the rate, compared as
// samples x 1000 against ms x rate (the streams keep one rate).
std::pair<uint64_t, uint64_t> ExpectedRange(const std::vector<SourceFrame>& frames,
                                            const Bytes& bytes, uint32_t start_ms,
                                            uint32_t end_ms) {
  uint64_t samples = 0, first = 0, end = 0;
  bool started = false;
  for (const SourceFrame& f : frames) {
    const uint64_t rate = OracleRate(&bytes[f.pos]);
    if (samples * 1000 >= uint64_t(end_ms) * rate) break;
    if (samples * 1000 >= uint64_t(start_ms) * rate) {
      if (!started) first = f.pos;
      started = true;
      end = f.pos + f.size;
    }
    samples += OracleSamples(&bytes[f.pos]);
  }
  return {first, end};
}

struct EncoderCase {
  const char* name;
  const char* command;  // makes OUT from IN, a 12 s stereo WAVE
  const char* tags;     // then this command adds tags (IN to OUT), or none
  int id3v2_version;    // of the leading tag; 0: untagged (no ID3v1 either)
  bool header;          // the encoder writes a Xing or Info frame first
  bool variable;        // the bit rate varies: a clip that starts later gets a Xing frame
  bool seek;            // the sweep is measured after a seek (rates that keep 3 kHz)
};

const EncoderCase kEncoders[] = {
    // lame writes an Info frame (constant bit rate) or a Xing frame with
    // its LAME tag in front of the audio, unless told not to (-t).
    {"lame_cbr_128", "lame --quiet -b 128 --cbr IN OUT", nullptr, 0, true, false, true},
    {"lame_abr_96", "lame --quiet --abr 96 IN OUT", nullptr, 0, true, true, true},
    {"lame_vbr_v0", "lame --quiet -V 0 IN OUT", nullptr, 0, true, true, true},
    {"lame_vbr_v5", "lame --quiet -V 5 IN OUT", nullptr, 0, true, true, true},
    {"lame_vbr_no_header", "lame --quiet -t -V 4 IN OUT", nullptr, 0, false, true, true},
    {"lame_mpeg2_22050", "lame --quiet --resample 22.05 -b 64 IN OUT", nullptr, 0, true, false,
     false},
    {"lame_mpeg2_vbr", "lame --quiet --resample 22.05 -V 5 IN OUT", nullptr, 0, true, true, true},
    {"lame_mpeg25_11025", "lame --quiet --resample 11.025 -b 32 IN OUT", nullptr, 0, true, false,
     false},
    {"lame_mpeg25_8000_vbr", "lame --quiet --resample 8 -V 6 IN OUT", nullptr, 0, true, true,
     false},
    {"ffmpeg_libmp3lame_vbr", "ffmpeg -nostdin -v error -i IN -c:a libmp3lame -q:a 4 -y OUT",
     nullptr, 0, true, true, true},
    {"ffmpeg_layer2", "ffmpeg -nostdin -v error -i IN -c:a mp2 -b:a 192k -f mp2 -y OUT", nullptr, 0,
     false, false, false},
    {"lame_id3v23_id3v1",
     "lame --quiet -b 128 --add-id3v2 --pad-id3v2 --tt Title --ta Artist "
     "IN OUT",
     nullptr, 3, true, false, false},
    {"ffmpeg_id3v24_id3v1", "lame --quiet -b 160 IN OUT",
     "ffmpeg -nostdin -v error -i IN -c copy -id3v2_version 4 -write_id3v1 1 -write_xing 0 "
     "-metadata title=Title -metadata artist=Artist -f mp3 -y OUT",
     4, false, false, false},
};

// The files of an encoder test, in a fresh temp folder.
struct EncoderFiles {
  test::TempDir dir;
  std::wstring wave = dir.File(L"tone.wav");
  std::wstring encoded = dir.File(L"encoded.mp3");
  std::wstring source = dir.File(L"source.mp3");
  std::wstring clip = dir.File(L"clip.mp3");
  std::wstring clip_pcm = dir.File(L"clip.raw");
  std::wstring source_pcm = dir.File(L"source.raw");
};

// sox writes a 44100 Hz stereo 16-bit WAVE of the given synth arguments.
int MakeTone(const std::wstring& wave, const std::string& synth) {
  return test::RunCommand("sox -n -r 44100 -c 2 -b 16 " + test::ShellArg(wave) + " synth " + synth);
}

// The tone of the encoder tests: on the left a sweep from 300 to 3000 Hz in
// 12 s, exponential (sox's "300-3000"), so its frequency tells the time; on
// the right 500 Hz. Made once for all of them.
constexpr double kSweepSeconds = 12, kSweepFrom = 300, kSweepTo = 3000;

const std::wstring& SweepWave() {
  static test::TempDir dir;
  static const std::wstring wave = dir.File(L"sweep.wav");
  static const bool made = MakeTone(wave, "12 sine 300-3000 sine 500") == 0;
  static const std::wstring none;
  return made ? wave : none;
}

// --- The clip's header frame, read as a player reads it ------------------

// Where a Xing/Info header begins in a Layer III frame: after the 4-byte
// header and the side information, 32 bytes for MPEG-1 (17 for one
// channel), 17 for MPEG-2 and 2.5 (9).
size_t OracleXingOffset(const uint8_t* h) {
  const bool mpeg1 = ((h[1] >> 3) & 3) == 3, mono = (h[3] >> 6) == 3;
  return 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}

// The length of a Layer III frame from its header: 144 (MPEG-1) or 72
// bytes per bit of rate over the sample rate, plus the padding byte.
uint64_t OracleLayer3FrameBytes(const uint8_t* h) {
  static const uint32_t mpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const uint32_t low[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  const bool is_mpeg1 = ((h[1] >> 3) & 3) == 3;
  const unsigned index = (h[2] >> 4) & 15;
  if (index == 0 || index == 15) return 0;
  const uint64_t bit_rate = uint64_t(is_mpeg1 ? mpeg1[index] : low[index]) * 1000;
  return (is_mpeg1 ? 144 : 72) * bit_rate / OracleRate(h) + ((h[2] >> 1) & 1);
}

// main_data_begin, the first 9 (MPEG-1) or 8 bits after the header and its
// CRC of a Layer III frame: the bytes of main data it takes from the frames
// before it. 0 for Layers I and II.
uint32_t OracleMainDataBegin(const uint8_t* h) {
  if (((h[1] >> 1) & 3) != 1) return 0;
  const uint8_t* side = h + 4 + ((h[1] & 1) == 0 ? 2 : 0);
  return ((h[1] >> 3) & 3) == 3 ? (uint32_t(side[0]) << 1) | (side[1] >> 7) : side[0];
}

// The main data that the frame `first` takes from the audio frames before it
// (from `audio_first` on): the ends of their main data areas, the nearest
// last; none when `first` is the first audio frame or takes nothing.
Bytes ExpectedReservoir(const Bytes& b, const std::vector<SourceFrame>& frames, size_t audio_first,
                        size_t first) {
  const uint32_t taken = first > audio_first ? OracleMainDataBegin(&b[frames[first].pos]) : 0;
  Bytes reservoir(taken, 0);
  size_t filled = 0;
  for (size_t i = first; i > audio_first && filled < taken; --i) {
    const SourceFrame& f = frames[i - 1];
    const size_t area = size_t(f.size) - OracleXingOffset(&b[f.pos]) -
                        ((b[f.pos + 1] & 1) == 0 ? 2 : 0);
    const size_t take = std::min(area, taken - filled);
    std::copy(b.begin() + ptrdiff_t(f.pos + f.size - take), b.begin() + ptrdiff_t(f.pos + f.size),
              reservoir.end() - ptrdiff_t(filled + take));
    filled += take;
  }
  return reservoir;
}

struct OracleXing {
  std::string tag;  // "Xing" or "Info"; empty when the frame has none
  uint32_t frames = 0;
  uint32_t bytes = 0;
};

// The header of the frame at pos (size bytes) with its frame and byte
// counts, which every encoder here and our own frames write.
OracleXing ReadXing(const Bytes& b, uint64_t pos, uint64_t size) {
  OracleXing x;
  const size_t at = size_t(pos) + OracleXingOffset(&b[pos]);
  if (OracleXingOffset(&b[pos]) + 16 > size) return x;
  const std::string tag(b.begin() + at, b.begin() + at + 4);
  if ((tag != "Xing" && tag != "Info") || (io::LoadU32BE(&b[at + 4]) & 3) != 3) return x;
  x.tag = tag;
  x.frames = io::LoadU32BE(&b[at + 8]);
  x.bytes = io::LoadU32BE(&b[at + 12]);
  return x;
}

double ProbeDuration(const std::wstring& path) {
  std::string out;
  if (test::RunCommand(
          "ffprobe -v error -show_entries format=duration -of csv=p=0 " + test::ShellArg(path),
          &out) != 0) {
    return -1;
  }
  return std::atof(out.c_str());
}

// Where in the sweep lies the audio of `pcm`, 1 s that ffmpeg decoded
// after a seek (stereo, 16-bit, `rate` Hz): the mean frequency of the left
// channel over its last 0.7 s, from its zero crossings, turned into the
// sweep's time, less the 0.65 s from the seek to that window's middle.
// NOTE: after a seek ffmpeg's first frames lack the bit reservoir and the
// overlap of the frames before them; at 22050 Hz the output takes up to
// 0.2 s to match a decode from the start, so the first 0.3 s are not used.
double SweepTimeOfSeek(const std::wstring& pcm, uint32_t rate) {
  const Bytes bytes = test::ReadFileBytes(pcm);
  const size_t frames = bytes.size() / 4, from = rate * 30 / 100;
  if (frames <= from + rate / 2) return -1;
  size_t crossings = 0;
  for (size_t i = from + 1; i < frames; ++i) {
    const bool before = int16_t(io::LoadU16LE(&bytes[4 * (i - 1)])) < 0;
    crossings += before != (int16_t(io::LoadU16LE(&bytes[4 * i])) < 0);
  }
  const double seconds = double(frames - from) / rate;
  const double frequency = crossings / 2.0 / seconds;
  return kSweepSeconds * std::log(frequency / kSweepFrom) / std::log(kSweepTo / kSweepFrom) -
         (0.3 + seconds / 2);
}

// One ffmpeg run: the whole clip decoded (it must say nothing), 1 s of the
// clip after a seek to `clip_at` through its header's TOC, and 1 s of the
// source after a seek to `source_at`; gives the sweep times of the two.
std::pair<double, double> DecodeAndSeek(const EncoderFiles& files, const std::wstring& source,
                                        double clip_at, double source_at, uint32_t rate) {
  char times[64];
  std::snprintf(times, sizeof times, "%.3f %.3f", clip_at, source_at);
  const std::string at(times);
  const std::string clip = test::ShellArg(files.clip);
  const std::string command =
      "ffmpeg -nostdin -v error -i " + clip + " -usetoc 1 -ss " + at.substr(0, at.find(' ')) +
      " -t 1 -i " + clip + " -ss " + at.substr(at.find(' ') + 1) + " -t 1 -i " +
      test::ShellArg(source) + " -map 0:a -f null - -map 1:a -f s16le -ac 2 -y " +
      test::ShellArg(files.clip_pcm) + " -map 2:a -f s16le -ac 2 -y " +
      test::ShellArg(files.source_pcm);
  std::string out;
  EXPECT_EQ(test::RunCommand(command, &out), 0);
  EXPECT_EQ(out, "") << "ffmpeg's errors";
  return {SweepTimeOfSeek(files.clip_pcm, rate), SweepTimeOfSeek(files.source_pcm, rate)};
}

// One encoder's source, made once a process for all its slices, or the
// command that failed.
struct EncodedSource {
  EncoderFiles files;  // the source is files.source
  std::string failed_command;
  Bytes bytes;
  std::vector<SourceFrame> frames;
};

std::unique_ptr<EncodedSource> EncodeSource(const EncoderCase& c) {
  auto made = std::make_unique<EncodedSource>();
  const std::wstring &encoded = made->files.encoded, &source = made->files.source;
  const std::string encode = Replace(Replace(c.command, "IN", test::ShellArg(SweepWave())), "OUT",
                                     test::ShellArg(c.tags ? encoded : source));
  const std::string tag =
      c.tags ? Replace(Replace(c.tags, "IN", test::ShellArg(encoded)), "OUT", test::ShellArg(source))
             : std::string();
  for (const std::string& command : {encode, tag}) {
    if (!command.empty() && test::RunCommand(command) != 0) {
      made->failed_command = command;
      return made;
    }
  }
  made->bytes = test::ReadFileBytes(source);
  made->frames = ProbeFrames(source, made->bytes);
  return made;
}

const EncodedSource& SourceOf(const EncoderCase& c) {
  return format_test::MadeOnce<EncodedSource>(c.name, [&c] { return EncodeSource(c); });
}

using EncoderSliceCase = format_test::EncoderSliceCase<EncoderCase>;

class MpegEncoderTest : public ::testing::TestWithParam<EncoderSliceCase> {};

// Every clip of whole frames is the run of the source's frames whose start
// lies in the slice, with a header frame that tells the clip's length: the
// source's own, patched, when the clip starts with it; a new Xing frame in
// front of a later clip of a variable bit rate; none otherwise. A first
// frame that takes main data from the frames before it has a silent frame
// of those bytes in front of it. ffprobe gives
// the length of the clip's audio frames, ffmpeg decodes it without a word,
// and a seek to the clip's middle (through the header's TOC) lands where the
// same audio lies in the source.
TEST_P(MpegEncoderTest, ClipIsTheRunOfSourceFramesAndTellsItsLength) {
  const EncoderCase& c = *GetParam().encoder;
  const uint32_t start_ms = GetParam().start_ms, end_ms = GetParam().end_ms;
  const uint32_t parse_tags = GetParam().parse_tags;
  const std::string tool = std::string(c.command).substr(0, std::string(c.command).find(' '));
  TRIMLET_REQUIRE_TOOL(tool + (tool == "lame" ? " --version" : " -version"));
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  TRIMLET_REQUIRE_TOOL("sox --version");
  ASSERT_FALSE(SweepWave().empty());
  const EncodedSource& encoded = SourceOf(c);
  ASSERT_EQ(encoded.failed_command, "");
  const std::wstring& source = encoded.files.source;
  const Bytes& src = encoded.bytes;
  ASSERT_GT(src.size(), 1000u);
  const bool tagged = c.id3v2_version != 0;
  ASSERT_EQ(src[0] == 'I' && src[1] == 'D' && src[2] == '3' && src[3] == c.id3v2_version, tagged);
  ASSERT_EQ(std::string(src.end() - 128, src.end() - 125) == "TAG", tagged);
  const std::vector<SourceFrame>& frames = encoded.frames;
  ASSERT_GT(frames.size(), 10u);
  // The oracle's frames tile the media: each starts where the last ended.
  for (size_t i = 1; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].pos, frames[i - 1].pos + frames[i - 1].size) << i;
  }
  const uint64_t media_start = frames.front().pos;
  const uint64_t media_end = frames.back().pos + frames.back().size;
  // The header frame, which ffprobe leaves out of its packets.
  const bool has_header = !ReadXing(src, media_start, frames[0].size).tag.empty();
  ASSERT_EQ(has_header, c.header);
  const uint64_t audio_start = has_header ? frames[1].pos : media_start;
  const uint32_t samples = OracleSamples(&src[audio_start]), rate = OracleRate(&src[audio_start]);

  const EncoderFiles files;  // the clip's
  const std::wstring& clip = files.clip;
  const test::JobResult outcome =
      format_test::RunCut(source, clip, start_ms, end_ms, parse_tags, /*whole_frames=*/true);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  const auto range = ExpectedRange(frames, src, start_ms, end_ms);
  const Bytes got = test::ReadFileBytes(clip);
  Bytes expected =
      ExpectedClip(src, media_start, media_end, range.first, range.second, parse_tags != 0);
  const size_t prefix = parse_tags != 0 ? size_t(media_start) : 0;
  const bool from_header = has_header && range.first == media_start;
  ASSERT_GT(got.size(), prefix + 4);
  uint64_t header_bytes = 0;
  size_t at = prefix;  // where the clip's audio frames begin
  if (from_header) {
    // The source's header frame, patched after its side information.
    header_bytes = frames[0].size;
    const size_t tag = OracleXingOffset(&src[media_start]);
    ASSERT_GE(got.size(), prefix + header_bytes);
    EXPECT_TRUE(std::equal(got.begin() + prefix, got.begin() + prefix + tag,
                           src.begin() + media_start));
    std::copy(got.begin() + prefix, got.begin() + prefix + header_bytes,
              expected.begin() + prefix);
    at += header_bytes;
  } else if (!ReadXing(got, prefix, got.size() - prefix).tag.empty()) {
    // A new Xing frame of the first audio frame's version, layer, rate
    // and channel mode (byte 1 less the CRC bit, the rate bits of byte
    // 2, the mode bits of byte 3), silent side information.
    header_bytes = OracleLayer3FrameBytes(&got[prefix]);
    const uint8_t* ours = &got[prefix];
    const uint8_t* first = &src[range.first];
    EXPECT_EQ(ours[1] & 0xFE, first[1] & 0xFE);
    EXPECT_EQ(ours[2] & 0x0C, first[2] & 0x0C);
    EXPECT_EQ(ours[3] & 0xC0, first[3] & 0xC0);
    EXPECT_EQ(std::count(ours + 4, ours + OracleXingOffset(ours), 0),
              std::ptrdiff_t(OracleXingOffset(ours) - 4));
    expected.insert(expected.begin() + prefix, got.begin() + prefix,
                    got.begin() + prefix + header_bytes);
    at += header_bytes;
  } else {
    EXPECT_FALSE(c.variable) << "a clip of a variable bit rate tells its length";
  }
  // A first audio frame that takes main data from the frames before it gets
  // it from a silent frame in front of it: zero side information, the bytes
  // at the end of its main data area.
  size_t first_index = 0;
  while (frames[first_index].pos < range.first + (from_header ? header_bytes : 0)) ++first_index;
  const Bytes reservoir = ExpectedReservoir(src, frames, has_header ? 1 : 0, first_index);
  uint64_t reservoir_bytes = 0;
  if (!reservoir.empty()) {
    ASSERT_GT(got.size(), at + 4);
    reservoir_bytes = OracleLayer3FrameBytes(&got[at]);
    const size_t area = OracleXingOffset(&got[at]);
    ASSERT_GE(reservoir_bytes, area + reservoir.size());
    ASSERT_GE(got.size(), at + reservoir_bytes);
    EXPECT_EQ(got[at + 1] & 0xFE, src[range.first + 1] & 0xFE);
    EXPECT_EQ(std::count(got.begin() + ptrdiff_t(at + 4),
                         got.begin() + ptrdiff_t(at + reservoir_bytes - reservoir.size()), 0),
              std::ptrdiff_t(reservoir_bytes - reservoir.size() - 4));
    EXPECT_EQ(Bytes(got.begin() + ptrdiff_t(at + reservoir_bytes - reservoir.size()),
                    got.begin() + ptrdiff_t(at + reservoir_bytes)),
              reservoir);
    expected.insert(expected.begin() + ptrdiff_t(at), got.begin() + ptrdiff_t(at),
                    got.begin() + ptrdiff_t(at + reservoir_bytes));
  }
  EXPECT_EQ(got, expected);
  const uint64_t audio_bytes =
      range.second - range.first - (from_header ? header_bytes : 0) + reservoir_bytes;
  uint64_t audio_frames = reservoir_bytes != 0 ? 1 : 0;
  for (const SourceFrame& f : frames)
    audio_frames +=
        f.pos >= range.first + (from_header ? header_bytes : 0) && f.pos < range.second;
  if (header_bytes != 0) {
    const OracleXing xing = ReadXing(got, prefix, header_bytes);
    EXPECT_EQ(xing.tag, from_header ? ReadXing(src, media_start, header_bytes).tag : "Xing");
    EXPECT_EQ(xing.frames, audio_frames);
    EXPECT_EQ(xing.bytes, audio_bytes + header_bytes);  // as encoders count them
  }
  const double length = double(audio_frames) * samples / rate;
  if (parse_tags != 0) {
    EXPECT_NEAR(ProbeDuration(clip), length, double(samples) / rate);
  }
  if (!c.seek || parse_tags == 0) {
    ExpectCleanDecode(clip);
    return;
  }
  // The clip's first audio frame in the source's time.
  uint64_t before = 0;
  for (const SourceFrame& f : frames) before += f.pos >= audio_start && f.pos < range.first;
  const double first_audio = double(before) * samples / rate;
  const auto [in_clip, in_source] =
      DecodeAndSeek(files, source, length / 2, first_audio + length / 2, rate);
  EXPECT_NEAR(in_clip, in_source, 0.2) << "seek to " << length / 2;
}

// Tags do not change the media: the slices are cut without them only from
// a tagged source.
INSTANTIATE_TEST_SUITE_P(Encoders, MpegEncoderTest,
                         ::testing::ValuesIn(format_test::EncoderSliceCases(
                             kEncoders, [](const EncoderCase& c) { return c.id3v2_version != 0; })),
                         format_test::EncoderSliceName<EncoderCase>);

// lame's stream without a header frame (files.encoded) and the same behind
// its own first 200 bytes (files.source), made once a process.
struct JunkSources {
  JunkSources() {
    encoded = test::RunCommand("lame --quiet -b 128 -t " + test::ShellArg(SweepWave()) + " " +
                               test::ShellArg(files.encoded)) == 0;
    const Bytes stream = test::ReadFileBytes(files.encoded);
    stream_bytes = stream.size();
    written = stream_bytes > 1000 &&
              test::WriteFileBytes(files.source,
                                   Concat({Bytes(stream.begin(), stream.begin() + 200), stream}));
  }

  EncoderFiles files;
  bool encoded = false;
  size_t stream_bytes = 0;
  bool written = false;
};

class MpegEncoderJunkTest : public ::testing::TestWithParam<std::pair<uint32_t, uint32_t>> {};

// The 200 bytes are a first frame cut short (whose header gives 417
// bytes): they are passed over, so the clips are the stream's own clips,
// and ffmpeg decodes them.
TEST_P(MpegEncoderJunkTest, FirstFrameCutShortIsPassedOver) {
  TRIMLET_REQUIRE_TOOL("lame --version");
  TRIMLET_REQUIRE_TOOL("sox --version");
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  ASSERT_FALSE(SweepWave().empty());
  static const JunkSources sources;
  ASSERT_TRUE(sources.encoded);
  ASSERT_GT(sources.stream_bytes, 1000u);
  ASSERT_TRUE(sources.written);
  const EncoderFiles files;  // the clips'
  const auto [start_ms, end_ms] = GetParam();
  ASSERT_TRUE(format_test::RunCut(sources.files.encoded, files.clip, start_ms, end_ms).Saved());
  const Bytes expected = test::ReadFileBytes(files.clip);
  const test::JobResult outcome =
      format_test::RunCut(sources.files.source, files.clip, start_ms, end_ms);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(test::ReadFileBytes(files.clip), expected);
  ExpectCleanDecode(files.clip);
}

INSTANTIATE_TEST_SUITE_P(Slices, MpegEncoderJunkTest,
                         ::testing::ValuesIn(format_test::kEncoderSlices),
                         [](const auto& info) { return format_test::SliceName(info); });

// lame's Xing frame takes the first 26 ms of a variable bit rate source: a
// slice of it alone fails and leaves no clip; one that reaches two audio
// frames is a clip that counts them and decodes. (ffmpeg reads no MP3 file
// of one audio frame: it looks for the next frame's header.)
TEST(MpegEncoderHeaderFrameTest, SliceOfTheXingFrameAloneFails) {
  TRIMLET_REQUIRE_TOOL("lame --version");
  TRIMLET_REQUIRE_TOOL("sox --version");
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  const EncoderFiles files;
  ASSERT_FALSE(SweepWave().empty());
  ASSERT_EQ(test::RunCommand("lame --quiet -V 5 " + test::ShellArg(SweepWave()) + " " +
                             test::ShellArg(files.source)),
            0);
  const Bytes src = test::ReadFileBytes(files.source);
  const std::vector<SourceFrame> frames = ProbeFrames(files.source, src);
  ASSERT_GT(frames.size(), 3u);
  ASSERT_EQ(ReadXing(src, 0, frames[0].size).tag, "Xing");

  test::JobResult outcome =
      format_test::RunCut(files.source, files.clip, 0, 10, 1, /*whole_frames=*/true);
  EXPECT_FALSE(outcome.Saved());
  EXPECT_EQ(outcome.errors, test::ErrorLine(frames[0].size, STATUS_NO_MEDIA_DATA_TO_WRITE,
                                            L"no media data to write!"));
  EXPECT_FALSE(platform::PathExists(files.clip));

  // 0, 26.12 and 52.24 ms
  outcome = format_test::RunCut(files.source, files.clip, 0, 53, 1, /*whole_frames=*/true);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  const Bytes clip = test::ReadFileBytes(files.clip);
  EXPECT_EQ(clip.size(), frames[2].pos + frames[2].size);
  EXPECT_EQ(ReadXing(clip, 0, frames[0].size).frames, 2u);
  ExpectCleanDecode(files.clip);
}

TEST(MpegEncoderTagTest, ApeTagBeforeId3v1IsCarried) {
  TRIMLET_REQUIRE_TOOL("lame --version");
  TRIMLET_REQUIRE_TOOL("sox --version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  const EncoderFiles files;
  const std::wstring &wave = files.wave, &encoded = files.encoded;
  const std::wstring &source = files.source, &clip = files.clip;
  ASSERT_EQ(MakeTone(wave, "5 sine 440"), 0);
  ASSERT_EQ(test::RunCommand("lame --quiet -b 128 --add-id3v2 --tt Title " +
                             test::ShellArg(wave) + " " + test::ShellArg(encoded)),
            0);
  // lame writes ID3v2.3 in front and ID3v1 at the end: put an APE tag
  // between the frames and the ID3v1 tag.
  const Bytes lame = test::ReadFileBytes(encoded);
  ASSERT_EQ(std::string(lame.end() - 128, lame.end() - 125), "TAG");
  const Bytes tagged = Concat({Bytes(lame.begin(), lame.end() - 128), mpeg_test::ApeTag(),
                               Bytes(lame.end() - 128, lame.end())});
  ASSERT_TRUE(test::WriteFileBytes(source, tagged));
  const std::vector<SourceFrame> frames = ProbeFrames(source, tagged);
  ASSERT_FALSE(frames.empty());
  const uint64_t media_start = frames.front().pos;

  const test::JobResult outcome = format_test::RunCut(source, clip, 1000, 3000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  // The ID3v2 tag in front, the APE tag and then the ID3v1 tag at the end.
  const Bytes head(tagged.begin(), tagged.begin() + media_start);
  const Bytes tail = Concat({mpeg_test::ApeTag(), Bytes(lame.end() - 128, lame.end())});
  const Bytes got = test::ReadFileBytes(clip);
  ASSERT_GT(got.size(), head.size() + tail.size());
  EXPECT_EQ(Bytes(got.begin(), got.begin() + ptrdiff_t(head.size())), head);
  EXPECT_EQ(Bytes(got.end() - ptrdiff_t(tail.size()), got.end()), tail);
}

}  // namespace
