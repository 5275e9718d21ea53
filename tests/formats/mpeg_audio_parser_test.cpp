// MPEG audio jobs end to end: inline frame streams for the walk, the tags
// and every status; files from lame and ffmpeg for real encoder output,
// with the expected frames taken from ffprobe's packet list.
#include "formats/mpeg/mpeg_audio_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cut_job_test_support.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace {

using format_test::Concat;
using format_test::ExpectCleanDecode;
using format_test::ExpectedClip;
using format_test::Id3v2Size;
using format_test::Range;
using format_test::Replace;
using format_test::SourceFrame;
using format_test::StatusCase;
using test::Bytes;

// One frame: the 4 header bytes, then filler that differs per frame.
Bytes Frame(const uint8_t (&header)[4], size_t length, uint8_t seed) {
  Bytes f(header, header + 4);
  for (size_t i = 4; i < length; ++i) f.push_back(uint8_t(seed + i * 13));
  return f;
}

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417 bytes, 26.0546875 ms.
constexpr uint8_t kMpeg1Header[4] = {0xFF, 0xFB, 0x90, 0x00};
constexpr size_t kMpeg1Bytes = 417;

std::vector<Bytes> Frames(size_t count) {
  std::vector<Bytes> frames;
  for (size_t i = 0; i < count; ++i) frames.push_back(Frame(kMpeg1Header, kMpeg1Bytes, uint8_t(i)));
  return frames;
}

// --- Tags, built by hand ------------------------------------------------

// ID3v2.3 with one TIT2 frame and 12 bytes of padding.
Bytes Id3v2Tag() { return format_test::Id3v2Tag("Trimlet", 12); }

// An APE tag version 2000 with a header, one item and a footer.
Bytes ApeTag() {
  Bytes item;
  test::AppendU32LE(item, 7);  // value size
  test::AppendU32LE(item, 0);  // flags: UTF-8 text
  test::AppendBytes(item, "Title");
  item.push_back(0);
  test::AppendBytes(item, "Trimlet");
  auto header = [&](uint32_t flags) {
    Bytes h;
    test::AppendBytes(h, "APETAGEX");
    test::AppendU32LE(h, 2000);
    test::AppendU32LE(h, uint32_t(item.size() + 32));  // items and footer
    test::AppendU32LE(h, 1);
    test::AppendU32LE(h, flags);
    test::AppendZeros(h, 8);
    return h;
  };
  return Concat({header(0xA0000000), item, header(0x80000000)});
}

Bytes Id3v1Tag() { return format_test::Id3v1Tag(12); }

class MpegJobTest : public format_test::CutJobTest {
 protected:
  MpegJobTest() : CutJobTest(L".mp3") {}
};

TEST_F(MpegJobTest, CopiesTheFramesThatStartInTheSlice) {
  const std::vector<Bytes> frames = Frames(100);
  const test::JobOutcome outcome = Cut(Concat(frames), 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_NE(outcome.info.find(L"0x00000000 : [MP3-] --- version=MPEG1, layer=Layer3, "
                              L"bit_rate=128kbps, sample_rate=44.10kHz, channel=stereo\n"),
            std::wstring::npos)
      << outcome.info;
  // 1152 samples at 44100 Hz a frame: frame 38 starts at 992.65 ms, frame
  // 39 at 1018.78 ms; frame 76 at 1985.31 ms, frame 77 at 2011.43 ms.
  EXPECT_EQ(Clip(), Range(frames, 39, 77));
}

TEST_F(MpegJobTest, SliceFromZeroCopiesTheFirstFrame) {
  // A slice that ends inside the first frame still copies it whole.
  const std::vector<Bytes> frames = Frames(10);
  ASSERT_TRUE(Cut(Concat(frames), 0, 1).Saved());
  EXPECT_EQ(Clip(), frames[0]);
}

TEST_F(MpegJobTest, TagsAreCarriedOrLeftOut) {
  const std::vector<Bytes> frames = Frames(100);
  const Bytes source = Concat({Id3v2Tag(), Concat(frames), ApeTag(), Id3v1Tag()});
  test::JobOutcome outcome = Cut(source, 1000, 2000, 1);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Id3v2Tag(), Range(frames, 39, 77), ApeTag(), Id3v1Tag()}));
  // The first frame's line gives its position, after the ID3v2 tag.
  EXPECT_NE(outcome.info.find(L"0x00000028 : [MP3-]"), std::wstring::npos) << outcome.info;

  outcome = Cut(source, 1000, 2000, 0);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Range(frames, 39, 77));
}

TEST_F(MpegJobTest, Mpeg25FramesWalkWithTheirOwnRates) {
  // MPEG 2.5 Layer III 8 kbit/s at 8000 Hz: 72 bytes, 576 samples (72 ms).
  // With the MPEG-2 rate (16000 Hz) the length would be 36 and the walk
  // would fail.
  const uint8_t header[4] = {0xFF, 0xE3, 0x18, 0xC0};
  std::vector<Bytes> frames;
  for (int i = 0; i < 40; ++i) frames.push_back(Frame(header, 72, uint8_t(i)));
  const test::JobOutcome outcome = Cut(Concat(frames), 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_NE(outcome.info.find(L"version=MPEG2.5, layer=Layer3, bit_rate=8kbps, "
                              L"sample_rate=8.00kHz, channel=single channel\n"),
            std::wstring::npos)
      << outcome.info;
  // 1000 / 72 = 13.9: frames 14 (1008 ms) to 27 (1944 ms).
  EXPECT_EQ(Clip(), Range(frames, 14, 28));
}

// A Lyrics3 v2.00 block: "LYRICSBEGIN", its fields, the 6-digit size of
// all that, "LYRICS200".
Bytes Lyrics3v2() {
  Bytes block;
  test::AppendBytes(block, "LYRICSBEGININD0000210LYR00011Hello world");
  char size[8];
  std::snprintf(size, sizeof size, "%06u", unsigned(block.size()));
  test::AppendBytes(block, size);
  test::AppendBytes(block, "LYRICS200");
  return block;
}

struct JunkCase {
  const char* name;
  Bytes source;
  Bytes clip;          // with tags kept
  std::wstring lines;  // the lines of the frame walk, the first frame's included
};

// Bytes that are no frame before the first frame (up to 64 KiB) and after
// the last one are passed over, with a line that says how many and where;
// the tags around them are carried as ever.
TEST_F(MpegJobTest, BytesThatAreNoFrameBeforeTheFirstAndAfterTheLastFrame) {
  const std::vector<Bytes> frames = Frames(20);
  const Bytes all = Concat(frames);
  const Bytes ape = ApeTag();
  const Bytes second_tag = format_test::Id3v2Tag("Second", 0);
  const std::wstring first_frame_line = L" : [MP3-] --- version=MPEG1, layer=Layer3, "
                                        L"bit_rate=128kbps, sample_rate=44.10kHz, channel=stereo\n";
  const std::wstring at_end = L"0x00002094 : [MP3-] --- passed over ";  // 20 x 417 = 0x2094
  const std::vector<JunkCase> cases = {
      // An ISO test stream begins with 215 zero bytes.
      {"zeros_before", Concat({Bytes(215, 0), all}), all,
       L"0x00000000 : [MP3-] --- passed over 215 bytes before the first frame\n0x000000D7" +
           first_frame_line},
      {"stray_byte_after", Concat({all, Bytes(1, 0x0A)}), all,
       L"0x00000000" + first_frame_line + at_end + L"1 bytes after the last frame\n"},
      {"zeros_before_the_id3v1_tag", Concat({all, Bytes(100, 0), Id3v1Tag()}),
       Concat({all, Id3v1Tag()}),
       L"0x00000000" + first_frame_line + at_end + L"100 bytes after the last frame\n"},
      // The tail stage finds an APE tag at the end or before ID3v1, not before
      // an ID3v2 tag: both are left out.
      {"ape_then_id3v2_at_the_end", Concat({all, ape, second_tag}), all,
       L"0x00000000" + first_frame_line + at_end + std::to_wstring(ape.size() + second_tag.size()) +
           L" bytes after the last frame\n"},
      {"lyrics3v2_before_id3v1", Concat({all, Lyrics3v2(), Id3v1Tag()}), Concat({all, Id3v1Tag()}),
       L"0x00000000" + first_frame_line + at_end + std::to_wstring(Lyrics3v2().size()) +
           L" bytes after the last frame\n"},
  };
  for (const JunkCase& c : cases) {
    const test::JobOutcome outcome = Cut(c.source, 0, 60000);
    ASSERT_TRUE(outcome.Saved()) << c.name << ": " << outcome.errors;
    EXPECT_EQ(Clip(), c.clip) << c.name;
    // The walk's lines follow the Start line; only the trailing tags' come after.
    const size_t lines = outcome.info.find(L"<======\n", outcome.info.find(L"Start at")) + 8;
    EXPECT_EQ(outcome.info.substr(lines, c.lines.size()), c.lines) << c.name;
    EXPECT_EQ(outcome.info.find(L"passed over", lines + c.lines.size()), std::wstring::npos)
        << c.name;
  }
}

// A stream whose last whole frame is followed by the start of one cut short:
// the frame is left out with what follows it.
TEST_F(MpegJobTest, LastFrameCutShortIsLeftOut) {
  const std::vector<Bytes> frames = Frames(10);
  const Bytes source =
      Concat({Range(frames, 0, 9), Bytes(frames[9].begin(), frames[9].begin() + 100), Id3v1Tag()});
  ASSERT_TRUE(Cut(source, 0, 60000).Saved());
  EXPECT_EQ(Clip(), Concat({Range(frames, 0, 9), Id3v1Tag()}));
}

// The next frame's start time is known before it is read: a cut that ends
// before the bytes that are no frame does not look at them. MPEG-1 Layer II
// at 48000 Hz: 1152 samples, 24 ms a frame.
TEST_F(MpegJobTest, CutEndingBeforeTheJunkDoesNotReadIt) {
  const uint8_t layer2[4] = {0xFF, 0xFD, 0xA4, 0x00};  // 192 kbit/s: 576 bytes
  std::vector<Bytes> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(Frame(layer2, 576, uint8_t(i)));
  const Bytes source = Concat({frames[0], Bytes(40, 0x55), Range(frames, 1, 5)});
  ASSERT_TRUE(Cut(source, 0, 12).Saved());
  EXPECT_EQ(Clip(), frames[0]);
  EXPECT_EQ(Cut(source, 0, 60).status, FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID);
}

// A long stream made from one frame repeated: MPEG 2.5 Layer III, 8 kbit/s
// at 8000 Hz, 72 bytes and 576 samples (72 ms) a frame, to 16 hours. Each
// frame carries its index after the header, so the clip shows where it
// begins. The first frame of a cut at S ms is the first k with
// k x 576 x 1000 >= S x 8000.
TEST_F(MpegJobTest, LongStreamCutsStartOnTheExactFrame) {
  const uint8_t header[4] = {0xFF, 0xE3, 0x18, 0xC0};
  constexpr uint32_t kFrames = 800000;  // 57,600,000 ms
  constexpr uint32_t kFrameBytes = 72;
  Bytes source(size_t(kFrames) * kFrameBytes, 0x11);
  for (uint32_t i = 0; i < kFrames; ++i) {
    uint8_t* frame = &source[size_t(i) * kFrameBytes];
    std::copy(header, header + 4, frame);
    io::StoreU32BE(frame + 4, i);
  }
  const struct {
    uint32_t start_ms, end_ms;
    uint32_t first, count;
  } cases[] = {
      {3600000, 3601000, 50000, 14},     // 1:00:00 is the start of frame 50000
      {14400000, 14400100, 200000, 2},   // 4:00:00
      {57599000, 57600000, 799987, 13},  // 15:59:59: 799986 starts at 57598992 ms
  };
  ASSERT_TRUE(test::WriteFileBytes(source_, source));
  for (const auto& c : cases) {
    const test::JobOutcome outcome = format_test::RunCut(source_, clip_, c.start_ms, c.end_ms);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    const Bytes clip = Clip();
    ASSERT_EQ(clip.size(), size_t(c.count) * kFrameBytes) << c.start_ms;
    EXPECT_EQ(io::LoadU32BE(&clip[4]), c.first) << c.start_ms;
  }
}

std::vector<StatusCase> StatusCases() {
  const std::vector<Bytes> frames = Frames(20);
  const uint8_t free_format[4] = {0xFF, 0xFB, 0x00, 0x00};
  return {
      {"junk_between_frames", Concat({Range(frames, 0, 10), Bytes(5, 0x55), Range(frames, 10, 20)}),
       0, 60000, FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID},
      {"junk_before_the_slice_ends_walk",
       Concat({Range(frames, 0, 3), Bytes(5, 0x55), Range(frames, 3, 20)}), 200, 400,
       FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID},
      {"free_format_frame",
       Concat({Range(frames, 0, 10), Frame(free_format, 417, 0), Range(frames, 10, 20)}), 0, 60000,
       FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID},
      {"slice_after_last_frame", Concat(frames), 60000, 70000,
       STATUS_NO_MEDIA_DATA_TO_WRITE},
  };
}

TEST_F(MpegJobTest, EveryFailureHasItsStatus) { ExpectEachFails(StatusCases()); }

TEST_F(MpegJobTest, ErrorLineCarriesThePositionOfTheBadFrame) {
  const std::vector<Bytes> frames = Frames(20);
  const test::JobOutcome outcome =
      Cut(Concat({Range(frames, 0, 10), Bytes(5, 0x55), Range(frames, 10, 20)}), 0, 60000);
  // 10 x 417 = 4170 = 0x104A.
  EXPECT_EQ(outcome.errors, L"0x0000104A: ERROR: [0x01080010]frame header invalid!\n");
}

TEST_F(MpegJobTest, StopRequestCancels) {
  EXPECT_EQ(CutStopped(Concat(Frames(20))).status, STATUS_USER_CANCEL);
}

TEST(MpegSignatureTest, NeedsAFrameRightAfterTheId3v2Tag) {
  test::TempDir dir;
  const std::vector<Bytes> frames = Frames(3);
  struct Case {
    const char* name;
    Bytes bytes;
    bool detected;
  };
  const Case cases[] = {
      {"frames", Concat(frames), true},
      {"tag_then_frame", Concat({Id3v2Tag(), Concat(frames)}), true},
      // Bytes that are no frame before the first: a frame confirmed by the
      // next one's header is looked for in the first 64 KiB.
      {"tag_padding_then_frame", Concat({Id3v2Tag(), Bytes(3, 0), Concat(frames)}), true},
      {"junk_then_frame", Concat({Bytes(1, 0x00), Concat(frames)}), true},
      {"64_KiB_then_frame", Concat({Bytes(65536, 0x20), Concat(frames)}), true},
      {"more_than_64_KiB_then_frame", Concat({Bytes(65537, 0x20), Concat(frames)}), false},
      {"lone_header_in_junk", Concat({Bytes(9, 0), frames[0], Bytes(900, 0x20)}), false},
      {"two_tags_then_frame", Concat({Id3v2Tag(), Id3v2Tag(), Concat(frames)}), true},
      {"bit_rate_index_15", Bytes{0xFF, 0xFB, 0xF0, 0x00, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    format_test::SignatureProbe<MpegAudioParser> probe(dir.File(L"signature.mp3"), c.bytes);
    ASSERT_TRUE(probe.ready()) << c.name;
    EXPECT_EQ(probe.parser().CheckSignature(), c.detected) << c.name;
    if (!c.detected) {
      EXPECT_EQ(GetLastStatus(), FAMILY_MPEG | STATUS_FILE_FORMAT) << c.name;
    }
  }
}

TEST(MpegSignatureTest, VanishedSourceCannotBeOpened) {
  format_test::ExpectVanishedSourceFails<MpegAudioParser>(L"vanished.mp3", Concat(Frames(3)),
                                                          STATUS_FILE_OPEN_OR_READ);
}

// --- Real encoder output ------------------------------------------------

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
  const uint64_t media_start = Id3v2Size(bytes);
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
};

const EncoderCase kEncoders[] = {
    {"lame_cbr_128", "lame --quiet -b 128 --cbr IN OUT", nullptr, 0},
    {"lame_vbr_xing", "lame --quiet -V 4 IN OUT", nullptr, 0},
    {"lame_mpeg2_22050", "lame --quiet --resample 22.05 -b 64 IN OUT", nullptr, 0},
    {"lame_mpeg25_11025", "lame --quiet --resample 11.025 -b 32 IN OUT", nullptr, 0},
    {"lame_mpeg25_8000_vbr", "lame --quiet --resample 8 -V 6 IN OUT", nullptr, 0},
    {"ffmpeg_layer2", "ffmpeg -nostdin -v error -i IN -c:a mp2 -b:a 192k -f mp2 -y OUT",
     nullptr, 0},
    {"lame_id3v23_id3v1", "lame --quiet -b 128 --add-id3v2 --pad-id3v2 --tt Title --ta Artist "
     "IN OUT", nullptr, 3},
    {"ffmpeg_id3v24_id3v1", "lame --quiet -b 160 IN OUT",
     "ffmpeg -nostdin -v error -i IN -c copy -id3v2_version 4 -write_id3v1 1 -write_xing 0 "
     "-metadata title=Title -metadata artist=Artist -f mp3 -y OUT", 4},
};

// The files of an encoder test, in a fresh temp folder.
struct EncoderFiles {
  test::TempDir dir;
  std::wstring wave = dir.File(L"tone.wav");
  std::wstring encoded = dir.File(L"encoded.mp3");
  std::wstring source = dir.File(L"source.mp3");
  std::wstring clip = dir.File(L"clip.mp3");
};

// sox writes a 44100 Hz stereo 16-bit WAVE of the given synth arguments.
int MakeTone(const std::wstring& wave, const std::string& synth) {
  return test::RunCommand("sox -n -r 44100 -c 2 -b 16 " + test::ShellArg(wave) + " synth " + synth);
}

class MpegEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(MpegEncoderTest, ClipIsTheRunOfSourceFrames) {
  const EncoderCase& c = GetParam();
  const std::string tool = std::string(c.command).substr(0, std::string(c.command).find(' '));
  TRIMLET_REQUIRE_TOOL(tool + (tool == "lame" ? " --version" : " -version"));
  TRIMLET_REQUIRE_TOOL("ffmpeg -version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  TRIMLET_REQUIRE_TOOL("sox --version");
  const EncoderFiles files;
  const std::wstring &wave = files.wave, &encoded = files.encoded;
  const std::wstring &source = files.source, &clip = files.clip;
  ASSERT_EQ(MakeTone(wave, "12 sine 300-3000 sine 500"), 0);
  std::string command = Replace(Replace(c.command, "IN", test::ShellArg(wave)), "OUT",
                                test::ShellArg(c.tags ? encoded : source));
  ASSERT_EQ(test::RunCommand(command), 0) << command;
  if (c.tags) {
    command =
        Replace(Replace(c.tags, "IN", test::ShellArg(encoded)), "OUT", test::ShellArg(source));
    ASSERT_EQ(test::RunCommand(command), 0) << command;
  }
  const Bytes src = test::ReadFileBytes(source);
  ASSERT_GT(src.size(), 1000u);
  const bool tagged = c.id3v2_version != 0;
  ASSERT_EQ(src[0] == 'I' && src[1] == 'D' && src[2] == '3' && src[3] == c.id3v2_version, tagged);
  ASSERT_EQ(std::string(src.end() - 128, src.end() - 125) == "TAG", tagged);
  const std::vector<SourceFrame> frames = ProbeFrames(source, src);
  ASSERT_GT(frames.size(), 10u);
  // The oracle's frames tile the media: each starts where the last ended.
  for (size_t i = 1; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].pos, frames[i - 1].pos + frames[i - 1].size) << i;
  }
  const uint64_t media_start = frames.front().pos;
  const uint64_t media_end = frames.back().pos + frames.back().size;
  if (std::string(c.name).find("xing") != std::string::npos) {
    // The first frame is lame's Xing frame, which a slice from 0 copies.
    const std::string first(src.begin() + media_start, src.begin() + media_start + frames[0].size);
    ASSERT_NE(first.find("Xing"), std::string::npos);
  }

  for (uint32_t parse_tags : {1u, 0u}) {
    for (const auto& slice : format_test::kEncoderSlices) {
      const test::JobOutcome outcome =
          format_test::RunCut(source, clip, slice.first, slice.second, parse_tags);
      ASSERT_TRUE(outcome.Saved()) << outcome.errors;
      const auto range = ExpectedRange(frames, src, slice.first, slice.second);
      EXPECT_EQ(test::ReadFileBytes(clip), ExpectedClip(src, media_start, media_end, range.first,
                                                        range.second, parse_tags != 0))
          << "slice " << slice.first << "-" << slice.second << " tags " << parse_tags;
      ExpectCleanDecode(clip);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encoders, MpegEncoderTest, ::testing::ValuesIn(kEncoders),
                         [](const ::testing::TestParamInfo<EncoderCase>& info) {
                           return std::string(info.param.name);
                         });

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
  const Bytes tagged = Concat({Bytes(lame.begin(), lame.end() - 128), ApeTag(),
                               Bytes(lame.end() - 128, lame.end())});
  ASSERT_TRUE(test::WriteFileBytes(source, tagged));
  const std::vector<SourceFrame> frames = ProbeFrames(source, tagged);
  ASSERT_FALSE(frames.empty());
  const uint64_t media_start = frames.front().pos;

  const test::JobOutcome outcome = format_test::RunCut(source, clip, 1000, 3000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  const auto range = ExpectedRange(frames, tagged, 1000, 3000);
  const Bytes expected = Concat({Bytes(tagged.begin(), tagged.begin() + media_start),
                                 Bytes(tagged.begin() + range.first, tagged.begin() + range.second),
                                 ApeTag(), Bytes(lame.end() - 128, lame.end())});
  EXPECT_EQ(test::ReadFileBytes(clip), expected);
}

}  // namespace
