// MPEG audio jobs end to end: inline frame streams for the walk, the tags,
// the clip's header frame and every status. Real encoder output:
// mpeg_audio_parser_encoder_test.cpp.
#include "formats/mpeg/mpeg_audio_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_order.h"
#include "job/job_config.h"
#include "mpeg_test_builder.h"
#include "platform/file.h"
#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/tag_bytes.h"
#include "support/test_support.h"

namespace {

using test::Concat;
using format_test::Range;
using format_test::StatusCase;
using test::Bytes;

// One frame: the 4 header bytes, then filler that differs per frame, with
// main_data_begin 0 (its side information's first 9 bits): it takes no
// main data from the frames before it.
Bytes Frame(const uint8_t (&header)[4], size_t length, uint8_t seed) {
  Bytes f(header, header + 4);
  for (size_t i = 4; i < length; ++i) f.push_back(uint8_t(seed + i * 13));
  f[4] = 0;
  f[5] &= 0x7F;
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
Bytes Id3v2Tag() { return test::Id3v2TitleTag("Trimlet", 12); }

Bytes Id3v1Tag() { return test::Id3v1TitleTag(12); }

// The walk, the tags and the header frames of clips of whole frames; the
// sample-exact cut has tests of its own below.
class MpegJobTest : public format_test::CutJobTest {
 protected:
  MpegJobTest() : CutJobTest(L".mp3") { whole_frames_always_ = true; }
};

// A leading tag of several megabytes (a large cover picture) is a tag like
// any other: stepped over to find the frames, printed and carried.
TEST_F(MpegJobTest, TagOfSeveralMegabytesIsCarried) {
  Bytes picture = {0};
  test::AppendBytes(picture, "image/jpeg");
  picture.insert(picture.end(), {0, 3, 0});
  picture.resize(picture.size() + 5 * 1048576, 0xD8);
  const Bytes tag =
      test::BuildId3v2({test::TextFrame("TIT2", "Big"), {"APIC", picture}}, {4, 0, {}, 16, false});
  const std::vector<Bytes> frames = Frames(100);
  const test::JobResult outcome = Cut(Concat({tag, Concat(frames)}), 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_NE(outcome.info.find(L"[ID34] --- APIC=image/jpeg, 5242880 bytes\n"), std::wstring::npos)
      << outcome.info;
  EXPECT_EQ(Clip(), Concat({tag, Range(frames, 39, 77)}));
}

TEST_F(MpegJobTest, CopiesTheFramesThatStartInTheSlice) {
  const std::vector<Bytes> frames = Frames(100);
  const test::JobResult outcome = Cut(Concat(frames), 1000, 2000);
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
  const Bytes source = Concat({Id3v2Tag(), Concat(frames), mpeg_test::ApeTag(), Id3v1Tag()});
  test::JobResult outcome = Cut(source, 1000, 2000, 1);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Id3v2Tag(), Range(frames, 39, 77), mpeg_test::ApeTag(), Id3v1Tag()}));
  // The first frame's line gives its position, after the ID3v2 tag.
  EXPECT_NE(outcome.info.find(L"0x00000028 : [MP3-]"), std::wstring::npos) << outcome.info;

  outcome = Cut(source, 1000, 2000, 0);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Range(frames, 39, 77));
}

// A first frame that takes main data from the frames before it: a silent
// frame of ours in front carries those bytes, the ends of the two frames
// before (417 bytes, 36 of header and side information: 381 of main data
// each). The source's first frame takes nothing, so a clip from it has none.
TEST_F(MpegJobTest, FirstFrameGetsItsReservoirFromASilentFrame) {
  std::vector<Bytes> frames = Frames(100);
  for (Bytes& frame : frames) {
    frame[4] = 500 >> 1;  // main_data_begin 500: 381 + 119 bytes
    frame[5] = uint8_t((frame[5] & 0x7F) | ((500 & 1) << 7));
  }
  const test::JobResult outcome = Cut(Concat(frames), 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  const Bytes clip = Clip();
  const Bytes tail = Range(frames, 39, 77);
  ASSERT_GT(clip.size(), tail.size());
  EXPECT_EQ(Bytes(clip.end() - ptrdiff_t(tail.size()), clip.end()), tail);
  // The silent frame is of 192 kbit/s, the smallest rate that holds 500
  // bytes (626 bytes): the clip's bit rate varies, and a new Xing frame (48
  // kbit/s, 156 bytes) in front tells its length.
  ASSERT_EQ(clip.size() - tail.size(), 156u + 626u);
  EXPECT_EQ(Bytes(clip.begin() + 36, clip.begin() + 40), Bytes({'X', 'i', 'n', 'g'}));
  EXPECT_EQ(io::LoadU32BE(&clip[44]), 39u);  // frames: 38 and the silent one
  const Bytes front(clip.begin() + 156, clip.end() - ptrdiff_t(tail.size()));
  EXPECT_EQ(Bytes(front.begin(), front.begin() + 4), Bytes({0xFF, 0xFB, 0xB0, 0x00}));
  EXPECT_EQ(std::count(front.begin() + 4, front.end() - 500, 0), 626 - 500 - 4);
  const Bytes reservoir = Concat({Bytes(frames[37].end() - 119, frames[37].end()),
                                  Bytes(frames[38].begin() + 36, frames[38].end())});
  EXPECT_EQ(Bytes(front.end() - 500, front.end()), reservoir);
  EXPECT_NE(outcome.info.find(L"reservoir: a silent frame of 626 bytes carries the 500 bytes"),
            std::wstring::npos)
      << outcome.info;

  ASSERT_TRUE(Cut(Concat(frames), 0, 100).Saved());
  EXPECT_EQ(Clip(), Range(frames, 0, 4));
}

TEST_F(MpegJobTest, Mpeg25FramesWalkWithTheirOwnRates) {
  // MPEG 2.5 Layer III 8 kbit/s at 8000 Hz: 72 bytes, 576 samples (72 ms).
  // With the MPEG-2 rate (16000 Hz) the length would be 36 and the walk
  // would fail.
  const uint8_t header[4] = {0xFF, 0xE3, 0x18, 0xC0};
  std::vector<Bytes> frames;
  for (int i = 0; i < 40; ++i) frames.push_back(Frame(header, 72, uint8_t(i)));
  const test::JobResult outcome = Cut(Concat(frames), 1000, 2000);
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
  const Bytes ape = mpeg_test::ApeTag();
  const Bytes second_tag = test::Id3v2TitleTag("Second", 0);
  const std::wstring first_frame_line = L" : [MP3-] --- version=MPEG1, layer=Layer3, "
                                        L"bit_rate=128kbps, sample_rate=44.10kHz, channel=stereo\n";
  const std::wstring at_end = L"0x00002094 : [MP3-] --- passed over ";  // 20 x 417 = 0x2094
  const std::vector<JunkCase> cases = {
      // An ISO test stream begins with 215 zero bytes.
      {"zeros_before", Concat({Bytes(215, 0), all}), all,
       L"0x00000000 : [MP3-] --- passed over 215 bytes before the first frame\n0x000000D7" +
           first_frame_line},
      // A first frame cut short: its header gives 417 bytes, but the next
      // header stands 200 bytes on.
      {"first_frame_cut_short", Concat({Bytes(frames[0].begin(), frames[0].begin() + 200), all}),
       all,
       L"0x00000000 : [MP3-] --- passed over 200 bytes before the first frame\n0x000000C8" +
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
    const test::JobResult outcome = Cut(c.source, 0, 60000);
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
// at 48000 Hz: 1152 samples, 24 ms a frame. The junk follows the second
// frame: the first one is confirmed by the header right after it.
TEST_F(MpegJobTest, CutEndingBeforeTheJunkDoesNotReadIt) {
  const uint8_t layer2[4] = {0xFF, 0xFD, 0xA4, 0x00};  // 192 kbit/s: 576 bytes
  std::vector<Bytes> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(Frame(layer2, 576, uint8_t(i)));
  const Bytes source = Concat({Range(frames, 0, 2), Bytes(40, 0x55), Range(frames, 2, 5)});
  ASSERT_TRUE(Cut(source, 0, 36).Saved());
  EXPECT_EQ(Clip(), Range(frames, 0, 2));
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
    const test::JobResult outcome =
        format_test::RunCut(source_, clip_, c.start_ms, c.end_ms, 1, /*whole_frames=*/true);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    const Bytes clip = Clip();
    ASSERT_EQ(clip.size(), size_t(c.count) * kFrameBytes) << c.start_ms;
    EXPECT_EQ(io::LoadU32BE(&clip[4]), c.first) << c.start_ms;
  }
}

// A free-format stream (bit-rate index 0) names no frame length: it is
// learned from where the second and third frames stand, and every frame,
// padded or not, is walked by it.
TEST_F(MpegJobTest, FreeFormatStreamIsWalkedByTheLengthItsFramesShow) {
  const uint8_t unpadded[4] = {0xFF, 0xFB, 0x00, 0x00};
  const uint8_t padded[4] = {0xFF, 0xFB, 0x02, 0x00};
  std::vector<Bytes> frames;
  for (size_t i = 0; i < 20; ++i)
    frames.push_back(i % 3 == 1 ? Frame(padded, 501, uint8_t(i)) : Frame(unpadded, 500, uint8_t(i)));
  // Frames of 1152 samples at 44.1 kHz start every 26.12 ms: frames 4 to 11
  // start in [100, 300) ms.
  const test::JobResult outcome = Cut(Concat({Id3v2Tag(), Concat(frames)}), 100, 300);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_NE(outcome.info.find(L"free format: frames of 500 bytes (501 padded), about 153 kbps"),
            std::wstring::npos)
      << outcome.info;
  EXPECT_EQ(Clip(), Concat({Id3v2Tag(), Range(frames, 4, 12)}));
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
      {"free_format_frame_and_no_second",
       Concat({Frame(free_format, 417, 0), Bytes(600, 0x55)}), 0, 60000,
       FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID},
      {"slice_after_last_frame", Concat(frames), 60000, 70000,
       STATUS_NO_MEDIA_DATA_TO_WRITE},
  };
}

TEST_F(MpegJobTest, EveryFailureHasItsStatus) { ExpectEachFails(StatusCases()); }

TEST_F(MpegJobTest, ErrorLineCarriesThePositionOfTheBadFrame) {
  const std::vector<Bytes> frames = Frames(20);
  const test::JobResult outcome =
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
      {"frame_cut_short_then_frames",
       Concat({Bytes(frames[0].begin(), frames[0].begin() + 200), Concat(frames)}), true},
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

// --- The clip's header frame ---------------------------------------------

// MPEG-1 Layer III 160 kbit/s, 44100 Hz: 522 bytes, the same 1152 samples.
constexpr uint8_t kMpeg1Header160[4] = {0xFF, 0xFB, 0xA0, 0x00};
constexpr size_t kMpeg1Bytes160 = 522;

// Frames of a variable bit rate: 128 and 160 kbit/s in turn.
std::vector<Bytes> VbrFrames(size_t count) {
  std::vector<Bytes> frames;
  for (size_t i = 0; i < count; ++i) {
    frames.push_back(i % 2 ? Frame(kMpeg1Header160, kMpeg1Bytes160, uint8_t(i))
                           : Frame(kMpeg1Header, kMpeg1Bytes, uint8_t(i)));
  }
  return frames;
}

// A 417-byte Xing or Info frame with every field (counts of its own, which
// a clip must not keep) and, when asked, a LAME tag with 1296 samples of end
// padding.
Bytes SourceHeaderFrame(const char* tag, bool lame) {
  Bytes frame = mpeg_test::SilentFrame(kMpeg1Header, kMpeg1Bytes);
  const size_t end = mpeg_test::PutXing(frame, 36, tag, 0xF, 99999, 9999999);
  if (lame) mpeg_test::PutLameTag(frame, end, mpeg_test::LameFields{});
  return frame;
}

// The Xing TOC of frames: entry i is the offset of frame i x n / 100 over
// their bytes, times 256.
Bytes ExpectedToc(const std::vector<Bytes>& frames) {
  uint64_t total = 0;
  std::vector<uint64_t> starts;
  for (const Bytes& f : frames) {
    starts.push_back(total);
    total += f.size();
  }
  Bytes toc;
  for (size_t i = 0; i < 100; ++i)
    toc.push_back(uint8_t(std::min<uint64_t>(255, starts[i * frames.size() / 100] * 256 / total)));
  return toc;
}

// The Xing fields of an MPEG-1 stereo header frame at `at` of the clip:
// frames, bytes and TOC right after the tag and the flags.
void ExpectXingFields(const Bytes& clip, size_t at, const std::vector<Bytes>& audio,
                      size_t header_bytes, const char* tag = "Xing") {
  ASSERT_GE(clip.size(), at + 152);
  EXPECT_EQ(std::string(clip.begin() + at + 36, clip.begin() + at + 40), tag);
  EXPECT_EQ(io::LoadU32BE(&clip[at + 44]), audio.size());
  EXPECT_EQ(io::LoadU32BE(&clip[at + 48]), Concat(audio).size() + header_bytes);
  EXPECT_EQ(Bytes(clip.begin() + at + 52, clip.begin() + at + 152), ExpectedToc(audio));
}

// A slice from the start copies the source's Info frame and patches it for
// the clip's frames: counts, TOC, and in the LAME tag the end padding (0
// unless the clip ends with the source), music length, music CRC and a tag
// CRC that checks out. The other bytes of the frame stay; a later slice of
// this constant bit rate source gets no header frame.
TEST_F(MpegJobTest, InfoFrameOfASliceFromTheStartIsPatched) {
  const std::vector<Bytes> audio = Frames(100);
  const Bytes info = SourceHeaderFrame("Info", true);
  const Bytes source = Concat({info, Concat(audio)});
  const struct {
    uint32_t end_ms;
    size_t audio_frames;  // the header frame takes the first 26 ms
    uint32_t padding;
  } cases[] = {{1000, 38, 0}, {60000, 100, 1296}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end_ms);
    ASSERT_TRUE(Cut(source, 0, c.end_ms).Saved());
    const Bytes clip = Clip();
    const std::vector<Bytes> copied(audio.begin(), audio.begin() + c.audio_frames);
    ASSERT_EQ(clip.size(), info.size() + Concat(copied).size());
    EXPECT_EQ(Bytes(clip.begin() + info.size(), clip.end()), Concat(copied));
    ExpectXingFields(clip, 0, copied, info.size(), "Info");
    EXPECT_EQ(Bytes(clip.begin(), clip.begin() + 36), Bytes(info.begin(), info.begin() + 36));
    EXPECT_EQ(Bytes(clip.begin() + 152, clip.begin() + 156 + 21),
              Bytes(info.begin() + 152, info.begin() + 156 + 21));  // quality, LAME fields
    EXPECT_EQ(Bytes(clip.begin() + 192, clip.begin() + 417), Bytes(info.begin() + 192, info.end()));
    const size_t lame = 156;
    EXPECT_EQ(io::LoadU24BE(&clip[lame + 21]), (576u << 12) | c.padding);
    EXPECT_EQ(io::LoadU32BE(&clip[lame + 28]), clip.size());
    const Bytes music = Concat(copied);
    EXPECT_EQ(io::LoadU16BE(&clip[lame + 32]), mpeg_test::LameCrc(music.data(), music.size()));
    EXPECT_EQ(io::LoadU16BE(&clip[lame + 34]), mpeg_test::LameCrc(clip.data(), lame + 34));
  }
  ASSERT_TRUE(Cut(source, 1000, 2000).Saved());
  EXPECT_EQ(Clip(), Range(audio, 38, 76));
}

// A new Xing frame in front of a later clip of a variable bit rate source:
// the first audio frame's version, layer, rate and channel mode at the
// smallest bit rate that holds the fields (MPEG-1 44100 Hz: 48 kbit/s, 156
// bytes), no CRC, silent side information, the clip's counts and TOC.
TEST_F(MpegJobTest, LaterSliceOfAVariableBitRateSourceGetsAXingFrame) {
  const std::vector<Bytes> audio = VbrFrames(100);
  const std::vector<Bytes> copied(audio.begin() + 38, audio.begin() + 76);
  const Bytes tag = Id3v2Tag();
  const struct {
    const char* name;
    Bytes source;
    size_t prefix;  // the leading tag
  } cases[] = {
      {"xing_source", Concat({SourceHeaderFrame("Xing", true), Concat(audio)}), 0},
      {"xing_source_with_a_tag", Concat({tag, SourceHeaderFrame("Xing", false), Concat(audio)}),
       tag.size()},
      // An ordinary frame in the header frame's place: the same frames start in 1-2 s.
      {"no_header_frame", Concat({Frame(kMpeg1Header, kMpeg1Bytes, 200), Concat(audio)}), 0},
  };
  const Bytes header = {0xFF, 0xFB, 0x30, 0x00};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Cut(c.source, 1000, 2000).Saved());
    const Bytes clip = Clip();
    ASSERT_EQ(clip.size(), c.prefix + 156 + Concat(copied).size());
    EXPECT_EQ(Bytes(clip.begin(), clip.begin() + c.prefix),
              Bytes(c.source.begin(), c.source.begin() + c.prefix));
    EXPECT_EQ(Bytes(clip.begin() + c.prefix, clip.begin() + c.prefix + 4), header);
    EXPECT_EQ(Bytes(clip.begin() + c.prefix + 4, clip.begin() + c.prefix + 36), Bytes(32, 0));
    EXPECT_EQ(io::LoadU32BE(&clip[c.prefix + 40]), 7u);  // flags: frames, bytes, TOC
    ExpectXingFields(clip, c.prefix, copied, 156);
    EXPECT_EQ(Bytes(clip.begin() + c.prefix + 152, clip.begin() + c.prefix + 156), Bytes(4, 0));
    EXPECT_EQ(Bytes(clip.begin() + c.prefix + 156, clip.end()), Concat(copied));
  }
}

// Frames that all share one bit rate need no header frame; a source without
// one is VBR when its frames differ, found before the clip's first frame is
// copied (also when only its later frames differ), and its first frame may
// be the source's first byte.
TEST_F(MpegJobTest, HeaderlessSourceIsLookedAtForItsBitRates) {
  std::vector<Bytes> frames = Frames(100);
  for (size_t i = 60; i < 100; ++i) frames[i] = Frame(kMpeg1Header160, kMpeg1Bytes160, uint8_t(i));
  const Bytes source = Concat(frames);
  const struct {
    uint32_t start_ms, end_ms;
    size_t first, end;  // the frames copied
    bool xing;
  } cases[] = {
      {500, 1000, 20, 39, false},  // frames 20-38 are all 128 kbit/s
      {1000, 2000, 39, 77, true},  // from frame 60 on 160 kbit/s
      {0, 2000, 0, 77, true},      // from the first byte of the source
      {1700, 2000, 66, 77, true},  // 128 kbit/s frames before, 160 in the clip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start_ms);
    ASSERT_TRUE(Cut(source, c.start_ms, c.end_ms).Saved());
    const Bytes clip = Clip();
    const std::vector<Bytes> copied(frames.begin() + c.first, frames.begin() + c.end);
    if (!c.xing) {
      EXPECT_EQ(clip, Concat(copied));
      continue;
    }
    ASSERT_EQ(clip.size(), 156 + Concat(copied).size());
    ExpectXingFields(clip, 0, copied, 156);
    EXPECT_EQ(Bytes(clip.begin() + 156, clip.end()), Concat(copied));
  }
  // A clip of a VBR source that begins with a 160 kbit/s frame takes its
  // new frame's channel mode and rate from that frame.
  const std::vector<Bytes> vbr = VbrFrames(100);
  ASSERT_TRUE(Cut(Concat(vbr), 1000, 2000).Saved());
  const Bytes clip = Clip();
  ASSERT_GT(clip.size(), 156u);
  EXPECT_EQ(Bytes(clip.begin(), clip.begin() + 4), (Bytes{0xFF, 0xFB, 0x30, 0x00}));
  EXPECT_EQ(Bytes(clip.begin() + 156, clip.end()), Range(vbr, 39, 77));
}

// A VBRI frame, built by our own generator, is patched in its own layout:
// counts and a TOC of the clip's frames, 2 frames an entry as it had.
TEST_F(MpegJobTest, VbriFrameOfASliceFromTheStartIsPatched) {
  const std::vector<Bytes> audio = VbrFrames(100);
  Bytes vbri = mpeg_test::SilentFrame(kMpeg1Header, kMpeg1Bytes);
  mpeg_test::VbriFields fields;
  fields.bytes = 99999;
  fields.frames = 100;
  fields.entries = 50;
  fields.frames_per_entry = 2;
  mpeg_test::PutVbri(vbri, fields, std::vector<uint32_t>(50, 939));
  const Bytes source = Concat({vbri, Concat(audio)});
  ASSERT_TRUE(Cut(source, 0, 1000).Saved());
  const Bytes clip = Clip();
  const std::vector<Bytes> copied(audio.begin(), audio.begin() + 38);
  ASSERT_EQ(clip.size(), vbri.size() + Concat(copied).size());
  EXPECT_EQ(Bytes(clip.begin() + vbri.size(), clip.end()), Concat(copied));
  EXPECT_EQ(io::LoadU32BE(&clip[36 + 10]), clip.size());
  EXPECT_EQ(io::LoadU32BE(&clip[36 + 14]), 38u);
  EXPECT_EQ(io::LoadU16BE(&clip[36 + 24]), 2u);
  for (size_t k = 0; k < 50; ++k) {
    const uint32_t expected = k < 19 ? uint32_t(kMpeg1Bytes + kMpeg1Bytes160) : 0;
    EXPECT_EQ(mpeg_test::VbriEntry(clip.data(), 2, k), expected) << k;
  }
  // A later slice gets a new Xing frame.
  ASSERT_TRUE(Cut(source, 1000, 2000).Saved());
  EXPECT_EQ(Clip().size(), 156 + Range(audio, 38, 76).size());
}

// The source's header frame takes the first 26 ms of the walk but holds no
// audio: a slice that copies it alone fails as any slice without audio does,
// its error line at the first byte after the header frame.
TEST_F(MpegJobTest, SliceOfTheHeaderFrameAloneHasNoMedia) {
  const std::vector<Bytes> audio = Frames(10);
  Bytes vbri = mpeg_test::SilentFrame(kMpeg1Header, kMpeg1Bytes);
  mpeg_test::VbriFields fields;
  fields.frames = 10;
  mpeg_test::PutVbri(vbri, fields, {});
  const Bytes tag = Id3v2Tag();
  const struct {
    const char* name;
    Bytes source;
    uint32_t end_ms;
    uint64_t error_at;
  } cases[] = {
      {"info_frame", Concat({SourceHeaderFrame("Info", true), Concat(audio)}), 10, 417},
      // The first audio frame starts at 26.12 ms.
      {"xing_frame_up_to_the_audio", Concat({SourceHeaderFrame("Xing", false), Concat(audio)}), 26,
       417},
      {"vbri_frame", Concat({vbri, Concat(audio)}), 1, 417},
      {"after_a_tag", Concat({tag, SourceHeaderFrame("Xing", true), Concat(audio)}), 10,
       tag.size() + 417},
      {"no_audio_frame_at_all", SourceHeaderFrame("Xing", true), 60000, 417},
  };
  for (const auto& c : cases) {
    const test::JobResult outcome = Cut(c.source, 0, c.end_ms);
    EXPECT_FALSE(outcome.Saved()) << c.name;
    EXPECT_EQ(outcome.errors, test::ErrorLine(c.error_at, STATUS_NO_MEDIA_DATA_TO_WRITE,
                                              L"no media data to write!"))
        << c.name;
  }
  // 27 ms holds the first audio frame: a clip.
  ASSERT_TRUE(Cut(Concat({SourceHeaderFrame("Info", true), Concat(audio)}), 0, 27).Saved());
  EXPECT_EQ(Clip().size(), 2 * kMpeg1Bytes);
}

// What is no header frame is copied as it stands: a Xing header whose
// fields run past its frame; and Layer II frames, whose clips go without a
// header frame even when their bit rate varies.
TEST_F(MpegJobTest, FramesThatCarryNoHeaderAreCopiedAsTheyStand) {
  // MPEG-1 Layer III 32 kbit/s: 104 bytes, too short for the TOC.
  const uint8_t small[4] = {0xFF, 0xFB, 0x10, 0x00};
  Bytes xing = mpeg_test::SilentFrame(small, 200);
  mpeg_test::PutXing(xing, 36, "Xing", 0xF, 1, 1);
  xing.resize(104);
  std::vector<Bytes> frames = {xing};
  for (int i = 1; i < 50; ++i) frames.push_back(Frame(small, 104, uint8_t(i)));
  ASSERT_TRUE(Cut(Concat(frames), 0, 500).Saved());
  EXPECT_EQ(Clip(), Range(frames, 0, 20));

  const uint8_t layer2_192[4] = {0xFF, 0xFD, 0xA4, 0x00};  // 48000 Hz: 576 bytes, 24 ms
  const uint8_t layer2_256[4] = {0xFF, 0xFD, 0xC4, 0x00};  // 768 bytes
  std::vector<Bytes> layer2;
  for (int i = 0; i < 50; ++i)
    layer2.push_back(i % 2 ? Frame(layer2_256, 768, uint8_t(i))
                           : Frame(layer2_192, 576, uint8_t(i)));
  ASSERT_TRUE(Cut(Concat(layer2), 240, 480).Saved());
  EXPECT_EQ(Clip(), Range(layer2, 10, 20));
}

}  // namespace
