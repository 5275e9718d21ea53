// ADTS AAC jobs end to end: inline frame streams for the walk, the tags and
// every status; ffmpeg's AAC encoder for real encoder output.
#include "formats/aac/adts_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adts_test_builder.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/tag_bytes.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace {

using test::Concat;
using format_test::ExpectCleanDecode;
using format_test::ExpectedClip;
using test::Id3v2TotalSize;
using format_test::Range;
using format_test::Replace;
using format_test::SourceFrame;
using test::AdtsFields;
using format_test::StatusCase;
using test::Bytes;

std::vector<Bytes> Frames(size_t count, AdtsFields fields = AdtsFields{}) {
  fields.frame_length = 200;
  std::vector<Bytes> frames;
  for (size_t i = 0; i < count; ++i) frames.push_back(test::BuildAdtsFrame(fields, uint8_t(i)));
  return frames;
}

// The frames [first, end) of `count` frames of `samples` each at `rate` Hz
// whose start times lie in [start_ms, end_ms): frame k starts at k x samples
// / rate, compared as k x samples x 1000 against ms x rate.
std::pair<size_t, size_t> FramesInSlice(size_t count, uint64_t samples, uint64_t rate,
                                        uint32_t start_ms, uint32_t end_ms) {
  size_t first = count, end = count;
  for (size_t k = 0; k < count; ++k) {
    const uint64_t scaled = k * samples * 1000;
    if (scaled >= end_ms * rate) {
      end = k;
      break;
    }
    if (first == count && scaled >= start_ms * rate) first = k;
  }
  return {first, end};
}

Bytes Id3v2Tag() { return test::Id3v2TitleTag(); }
Bytes Id3v1Tag() { return test::Id3v1TitleTag(0xFF); }  // no genre

class AdtsJobTest : public format_test::CutJobTest {
 protected:
  AdtsJobTest() : CutJobTest(L".aac") {}
};

TEST_F(AdtsJobTest, FirstSecondIs44Frames) {
  // 1024 / 44.1 = 23.22 ms a frame: frame 43 starts at 998.5 ms, frame 44
  // at 1021.7 ms.
  const std::vector<Bytes> frames = Frames(100);
  const test::JobResult outcome = Cut(Concat(frames), 0, 1000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_NE(outcome.info.find(
                L"0x00000000 : [ADTS] --- id=MPEG4, sample_rate=44.10kHz, channel=2\n"),
            std::wstring::npos)
      << outcome.info;
  EXPECT_EQ(Clip(), Range(frames, 0, 44));
}

TEST_F(AdtsJobTest, SliceCopiesTheFramesThatStartInIt) {
  struct Case {
    const char* name;
    AdtsFields fields;
    uint32_t samples;  // per frame
    uint32_t rate;
  };
  AdtsFields four_blocks;
  four_blocks.sampling_frequency_index = 3;  // 48000 Hz
  four_blocks.raw_data_blocks_minus_1 = 3;
  four_blocks.id = 1;
  AdtsFields with_crc;
  with_crc.protection_absent = 0;
  const Case cases[] = {
      {"one_block_44100", AdtsFields{}, 1024, 44100},
      {"four_blocks_48000", four_blocks, 4096, 48000},
      {"with_crc", with_crc, 1024, 44100},
  };
  for (const Case& c : cases) {
    const std::vector<Bytes> frames = Frames(100, c.fields);
    const test::JobResult outcome = Cut(Concat(frames), 1000, 2000);
    ASSERT_TRUE(outcome.Saved()) << c.name << outcome.errors;
    const auto range = FramesInSlice(frames.size(), c.samples, c.rate, 1000, 2000);
    EXPECT_EQ(Clip(), Range(frames, range.first, range.second)) << c.name;
  }
}

TEST_F(AdtsJobTest, TagsAreCarriedOrLeftOut) {
  const std::vector<Bytes> frames = Frames(100);
  const Bytes source = Concat({Id3v2Tag(), Concat(frames), Id3v1Tag()});
  test::JobResult outcome = Cut(source, 0, 1000, 1);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Id3v2Tag(), Range(frames, 0, 44), Id3v1Tag()}));
  EXPECT_NE(outcome.info.find(L"0x0000001C : [ADTS]"), std::wstring::npos) << outcome.info;

  outcome = Cut(source, 0, 1000, 0);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Range(frames, 0, 44));
}

TEST_F(AdtsJobTest, AdifIsDetectedButNotCut) {
  Bytes adif;
  test::AppendBytes(adif, "ADIF");
  test::AppendZeros(adif, 60);
  const test::JobResult outcome = Cut(adif, 0, 1000);
  EXPECT_NE(outcome.info.find(L" File detected!\n"), std::wstring::npos) << outcome.info;
  EXPECT_EQ(outcome.status, FAMILY_AAC | STATUS_VERSION_NOT_SUPPORTED) << outcome.errors;
  EXPECT_NE(outcome.errors.find(L"version not support!"), std::wstring::npos);
}

TEST_F(AdtsJobTest, ReservedRateIndexPrintsNoRate) {
  AdtsFields reserved;
  reserved.sampling_frequency_index = 13;
  const test::JobResult outcome = Cut(Concat(Frames(10, reserved)), 0, 1000);
  EXPECT_NE(outcome.info.find(L"[ADTS] --- id=MPEG4, sample_rate=0.00kHz, channel=2\n"),
            std::wstring::npos)
      << outcome.info;
  EXPECT_EQ(outcome.status, FAMILY_AAC | STATUS_FRAME_HEADER_INVALID);
}

Bytes FrameWithLength(uint32_t length, uint32_t protection_absent = 1) {
  AdtsFields f;
  f.frame_length = length;
  f.protection_absent = protection_absent;
  Bytes frame = test::BuildAdtsHeader(f);
  frame.resize(std::max<size_t>(frame.size(), length), 0x5A);
  return frame;
}

// Zeros before the first frame and a stray byte after the last are passed
// over with a line each; the ID3v1 trailer stays.
TEST_F(AdtsJobTest, BytesThatAreNoFrameBeforeTheFirstAndAfterTheLastFrame) {
  const std::vector<Bytes> frames = Frames(20);
  const Bytes source = Concat({Bytes(300, 0), Concat(frames), Bytes(1, 0xAA), Id3v1Tag()});
  const test::JobResult outcome = Cut(source, 0, 60000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Concat(frames), Id3v1Tag()}));
  EXPECT_NE(outcome.info.find(
                L"0x00000000 : [ADTS] --- passed over 300 bytes before the first frame\n"
                L"0x0000012C : [ADTS] --- id=MPEG4, sample_rate=44.10kHz, channel=2\n"),
            std::wstring::npos)
      << outcome.info;
  // 300 + 20 x 200 = 4300 = 0x10CC.
  EXPECT_NE(outcome.info.find(L"0x000010CC : [ADTS] --- passed over 1 bytes after the last frame\n"),
            std::wstring::npos)
      << outcome.info;
}

// A first frame cut short (its header says 200 bytes, 100 of them stand
// there) is passed over like any bytes before the first confirmed frame,
// after the ID3v2 tag, which the clip keeps.
TEST_F(AdtsJobTest, FirstFrameCutShortIsPassedOver) {
  const std::vector<Bytes> frames = Frames(20);
  const Bytes cut_short(frames[0].begin(), frames[0].begin() + 100);
  const Bytes source = Concat({Id3v2Tag(), cut_short, Concat(frames), Id3v1Tag()});
  const test::JobResult outcome = Cut(source, 0, 60000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Id3v2Tag(), Concat(frames), Id3v1Tag()}));
  const size_t tag = Id3v2Tag().size();
  EXPECT_NE(outcome.info.find(test::Hex8(tag) +
                              L" : [ADTS] --- passed over 100 bytes before the first frame\n" +
                              test::Hex8(tag + 100) + L" : [ADTS] --- id=MPEG4"),
            std::wstring::npos)
      << outcome.info;
}

// A long stream of header-only frames (8000 Hz, one raw data block: 1024
// samples, 128 ms) to 16 hours, each with its index in 3 bytes after the
// header. The first frame of a cut at S ms is the first k with
// k x 1024 x 1000 >= S x 8000.
TEST_F(AdtsJobTest, LongStreamCutsStartOnTheExactFrame) {
  AdtsFields fields;
  fields.sampling_frequency_index = 11;
  fields.frame_length = 10;
  const Bytes header = test::BuildAdtsHeader(fields);
  constexpr uint32_t kFrames = 450000;  // 57,600,000 ms
  Bytes source(size_t(kFrames) * fields.frame_length);
  for (uint32_t i = 0; i < kFrames; ++i) {
    uint8_t* frame = &source[size_t(i) * fields.frame_length];
    std::copy(header.begin(), header.end(), frame);
    io::StoreU24BE(frame + header.size(), i);
  }
  const struct {
    uint32_t start_ms, end_ms;
    uint32_t first, count;
  } cases[] = {
      {1200000, 1200500, 9375, 4},        // 20:00 is the start of frame 9375
      {3600000, 3601000, 28125, 8},       // 1:00:00
      {14400000, 14400128, 112500, 1},    // 4:00:00
      {57599000, 57600000, 449993, 7},    // 15:59:59: 449992 starts at 57598976 ms
  };
  ASSERT_TRUE(test::WriteFileBytes(source_, source));
  for (const auto& c : cases) {
    const test::JobResult outcome = format_test::RunCut(source_, clip_, c.start_ms, c.end_ms);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    const Bytes clip = Clip();
    ASSERT_EQ(clip.size(), size_t(c.count) * fields.frame_length) << c.start_ms;
    EXPECT_EQ(io::LoadU24BE(&clip[7]), c.first) << c.start_ms;
  }
}

std::vector<StatusCase> StatusCases() {
  const std::vector<Bytes> frames = Frames(20);
  AdtsFields no_channels;
  no_channels.channel_configuration = 0;
  no_channels.frame_length = 200;
  return {
      // A frame of length 0 would keep the walk standing on it.
      {"zero_length_frame", Concat({Range(frames, 0, 5), FrameWithLength(0), Range(frames, 5, 20)}),
       0, 60000, FAMILY_AAC | STATUS_FRAME_HEADER_INVALID},
      {"shorter_than_header",
       Concat({Range(frames, 0, 5), FrameWithLength(6), Range(frames, 5, 20)}), 0, 60000,
       FAMILY_AAC | STATUS_FRAME_HEADER_INVALID},
      {"shorter_than_header_with_crc",
       Concat({Range(frames, 0, 5), FrameWithLength(8, 0), Range(frames, 5, 20)}), 0, 60000,
       FAMILY_AAC | STATUS_FRAME_HEADER_INVALID},
      {"channel_configuration_0",
       Concat({Range(frames, 0, 5), test::BuildAdtsFrame(no_channels, 0), Range(frames, 5, 20)}), 0,
       60000, FAMILY_AAC | STATUS_FRAME_HEADER_INVALID},
      {"junk_between_frames", Concat({Range(frames, 0, 5), Bytes(3, 0x11), Range(frames, 5, 20)}),
       0, 60000, FAMILY_AAC | STATUS_FRAME_HEADER_INVALID},
      {"slice_after_last_frame", Concat(frames), 60000, 70000,
       STATUS_NO_MEDIA_DATA_TO_WRITE},
  };
}

TEST_F(AdtsJobTest, EveryFailureHasItsStatus) { ExpectEachFails(StatusCases()); }

TEST_F(AdtsJobTest, ErrorLineCarriesThePositionOfTheBadFrame) {
  const std::vector<Bytes> frames = Frames(20);
  const test::JobResult outcome =
      Cut(Concat({Range(frames, 0, 5), FrameWithLength(0), Range(frames, 5, 20)}), 0, 60000);
  // 5 x 200 = 1000 = 0x3E8.
  EXPECT_EQ(outcome.errors, L"0x000003E8: ERROR: [0x01010010]frame header invalid!\n");
}

TEST_F(AdtsJobTest, StopRequestCancels) {
  EXPECT_EQ(CutStopped(Concat(Frames(20))).status, STATUS_USER_CANCEL);
}

TEST(AdtsSignatureTest, AdifOrAdtsSyncAfterTheId3v2Tag) {
  test::TempDir dir;
  const Bytes frames = Concat(Frames(3));
  Bytes adif;
  test::AppendBytes(adif, "ADIF");
  test::AppendZeros(adif, 20);
  const Bytes mp3_frame = {0xFF, 0xFB, 0x90, 0x00, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t variant;  // 0: not detected
  };
  const Case cases[] = {
      {"adts", frames, AdtsParser::kVariantAdts},
      {"tag_then_adts", Concat({Id3v2Tag(), frames}), AdtsParser::kVariantAdts},
      {"frame_cut_short_then_adts", Concat({Bytes(frames.begin(), frames.begin() + 100), frames}),
       AdtsParser::kVariantAdts},
      {"adif", adif, AdtsParser::kVariantAdif},
      {"tag_then_adif", Concat({Id3v2Tag(), adif}), AdtsParser::kVariantAdif},
      {"mp3_frame", mp3_frame, 0},
      {"junk", Bytes(32, 0x41), 0},
  };
  for (const Case& c : cases) {
    format_test::SignatureProbe<AdtsParser> probe(dir.File(L"signature.aac"), c.bytes);
    ASSERT_TRUE(probe.ready()) << c.name;
    EXPECT_EQ(probe.parser().CheckSignature(), c.variant != 0) << c.name;
    if (c.variant) {
      EXPECT_EQ(probe.parser().Descriptor().format_variant, c.variant) << c.name;
    } else {
      EXPECT_EQ(GetLastStatus(), FAMILY_AAC | STATUS_FILE_FORMAT) << c.name;
    }
  }
}

TEST(AdtsSignatureTest, VanishedSourceCannotBeOpened) {
  format_test::ExpectVanishedSourceFails<AdtsParser>(L"vanished.aac", Concat(Frames(3)),
                                                     STATUS_FILE_OPEN_OR_READ);
}

// --- Real encoder output ------------------------------------------------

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
    src = Concat({src, Id3v1Tag()});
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
          FramesInSlice(frames.size(), 1024, c.sample_rate, slice.first, slice.second);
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
