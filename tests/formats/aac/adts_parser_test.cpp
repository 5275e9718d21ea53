// ADTS AAC jobs end to end: inline frame streams for the walk, the tags and
// every status. Real encoder output: adts_parser_encoder_test.cpp.
#include "formats/aac/adts_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

namespace {

using test::Concat;
using format_test::Range;
using test::AdtsFields;
using format_test::StatusCase;
using test::Bytes;

// Builds `count` frames of 200 bytes each; any `frame_length` passed in is overwritten. Seed `i`
// gives each frame its own filler so that `Range` comparisons catch a frame that is out of place.
// The seed wraps past 255, which does no harm for the at most 100 frames built here.
std::vector<Bytes> Frames(size_t count, AdtsFields fields = AdtsFields{}) {
  fields.frame_length = 200;
  std::vector<Bytes> frames;
  for (size_t i = 0; i < count; ++i) frames.push_back(test::BuildAdtsFrame(fields, uint8_t(i)));
  return frames;
}

Bytes Id3v2Tag() { return test::Id3v2TitleTag(); }

class AdtsJobTest : public format_test::CutJobTest {
 protected:
  AdtsJobTest() : CutJobTest(L".aac") {}
};

// Frame k starts at k x 1024 / 44100 s, so [0, 1000) holds frames 0 to 43. A cut from 0 has no
// frame before it to carry. The info line reads id=MPEG4 because the default `id` is 0, and
// 44.10kHz because the default rate index is 4.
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

// The frames that start in the slice, after the frame before them (its
// transform overlaps the slice's first frame), unless the job keeps to
// whole frames of the slice.
TEST_F(AdtsJobTest, SliceCopiesTheFramesThatStartInItAndTheOneBefore) {
  // `samples` is 1024 x (`raw_data_blocks_minus_1` + 1). `Frames` forces every case to 200 bytes,
  // whatever its header size.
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
  // `protection_absent` 0 makes the header 9 bytes, with a zero CRC.
  with_crc.protection_absent = 0;
  const Case cases[] = {
      {"one_block_44100", AdtsFields{}, 1024, 44100},
      {"four_blocks_48000", four_blocks, 4096, 48000},
      {"with_crc", with_crc, 1024, 44100},
  };
  // For 44100 Hz the slice [1000, 2000) takes frames 44 to 86 (1000 x 44100 / 1024000 = 43.07,
  // 2000 x 44100 / 1024000 = 86.13). For 4096 samples at 48000 Hz it takes frames 12 to 23.
  // Without `whole_frames` the clip starts one frame earlier, so it starts at frame 43 or 11.
  for (const Case& c : cases) {
    for (bool whole_frames : {false, true}) {
      const std::vector<Bytes> frames = Frames(100, c.fields);
      const test::JobResult outcome = Cut(Concat(frames), 1000, 2000, 1, whole_frames);
      ASSERT_TRUE(outcome.Saved()) << c.name << outcome.errors;
      const auto range = test::FramesInSlice(frames.size(), c.samples, c.rate, 1000, 2000);
      // `range.first` is at least 1 here because the slice starts after 0 ms, so the subtraction
      // cannot wrap.
      const size_t first = whole_frames ? range.first : range.first - 1;
      EXPECT_EQ(Clip(), Range(frames, first, range.second)) << c.name << whole_frames;
      const std::wstring preroll = L"preroll=1 frame(s), " + std::to_wstring(c.samples) +
                                   L" samples before the slice, for a clean start\n";
      EXPECT_EQ(outcome.info.find(preroll) != std::wstring::npos, !whole_frames) << outcome.info;
    }
  }
}

TEST_F(AdtsJobTest, TagsAreCarriedOrLeftOut) {
  const std::vector<Bytes> frames = Frames(100);
  const Bytes source = Concat({Id3v2Tag(), Concat(frames), test::AdtsId3v1Tag()});
  // Parse_tags 1 keeps both the leading ID3v2 tag and the trailing ID3v1 tag around the 44 frames.
  // Parse_tags 0 below drops both.
  test::JobResult outcome = Cut(source, 0, 1000, 1);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Id3v2Tag(), Range(frames, 0, 44), test::AdtsId3v1Tag()}));
  // 0x1C is where the first frame starts, just past the 28-byte ID3v2 tag.
  EXPECT_NE(outcome.info.find(L"0x0000001C : [ADTS]"), std::wstring::npos) << outcome.info;

  outcome = Cut(source, 0, 1000, 0);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Range(frames, 0, 44));
}

TEST_F(AdtsJobTest, AdifIsDetectedButNotCut) {
  Bytes adif;
  // "ADIF" followed by zeros is enough to be detected, but the job stops with a version status and
  // writes no clip.
  test::AppendBytes(adif, "ADIF");
  test::AppendZeros(adif, 60);
  const test::JobResult outcome = Cut(adif, 0, 1000);
  EXPECT_NE(outcome.info.find(L" File detected!\n"), std::wstring::npos) << outcome.info;
  EXPECT_EQ(outcome.status, FAMILY_AAC | STATUS_VERSION_NOT_SUPPORTED) << outcome.errors;
  EXPECT_NE(outcome.errors.find(L"version not support!"), std::wstring::npos);
}

TEST_F(AdtsJobTest, ReservedRateIndexPrintsNoRate) {
  AdtsFields reserved;
  // Rate index 13 is reserved, so there is no rate to print. The job fails on the frame header
  // instead of cutting.
  reserved.sampling_frequency_index = 13;
  const test::JobResult outcome = Cut(Concat(Frames(10, reserved)), 0, 1000);
  EXPECT_NE(outcome.info.find(L"[ADTS] --- id=MPEG4, sample_rate=0.00kHz, channel=2\n"),
            std::wstring::npos)
      << outcome.info;
  EXPECT_EQ(outcome.status, FAMILY_AAC | STATUS_FRAME_HEADER_INVALID);
}

// The buffer is at least the header, filled with 0x5A up to `length`. A length of 0 or 6 still
// leaves the whole 7- or 9-byte header in place, so the walk reads that header's bad length field
// and not a short buffer.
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
  // 20 frames of 23.2 ms end near 464 ms, so a cut to 60000 ms takes them all. The 300 zeros and
  // the 0xAA byte are left out of the clip, and the ID3v1 tag stays.
  const Bytes source = Concat({Bytes(300, 0), Concat(frames), Bytes(1, 0xAA), test::AdtsId3v1Tag()});
  const test::JobResult outcome = Cut(source, 0, 60000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Concat(frames), test::AdtsId3v1Tag()}));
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
  // These are the first 100 bytes of frame 0. The header says 200, so the length points into the
  // real frame 0 that follows instead of at a sync.
  const Bytes cut_short(frames[0].begin(), frames[0].begin() + 100);
  const Bytes source = Concat({Id3v2Tag(), cut_short, Concat(frames), test::AdtsId3v1Tag()});
  const test::JobResult outcome = Cut(source, 0, 60000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Concat({Id3v2Tag(), Concat(frames), test::AdtsId3v1Tag()}));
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
  // Index 11 is 8000 Hz. The 10-byte frame is the 7-byte header plus the 3-byte index, so the
  // source is 4,500,000 bytes.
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
  // The large source is written once to the fixture's path, and every case cuts it through
  // `RunCut`.
  ASSERT_TRUE(test::WriteFileBytes(source_, source));
  for (const auto& c : cases) {
    const test::JobResult outcome = format_test::RunCut(source_, clip_, c.start_ms, c.end_ms);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    const Bytes clip = Clip();
    // The frame before the first one goes in first.
    ASSERT_EQ(clip.size(), size_t(c.count + 1) * fields.frame_length) << c.start_ms;
    // Byte 7 of each clip frame is its stored index. The first clip frame is the preroll frame
    // `first` - 1.
    EXPECT_EQ(io::LoadU24BE(&clip[7]), c.first - 1) << c.start_ms;
    EXPECT_EQ(io::LoadU24BE(&clip[7 + fields.frame_length]), c.first) << c.start_ms;
  }
}

// Each broken case puts one bad unit between frames 4 and 5. A frame of length 6 is shorter than
// the 7-byte header, and a frame of length 8 is shorter than the 9-byte header with CRC.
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
  // A stop request returns the cancel status. A cancelled job is not reported as a format error.
  EXPECT_EQ(CutStopped(Concat(Frames(20))).status, STATUS_USER_CANCEL);
}

TEST(AdtsSignatureTest, AdifOrAdtsSyncAfterTheId3v2Tag) {
  test::TempDir dir;
  const Bytes frames = Concat(Frames(3));
  Bytes adif;
  test::AppendBytes(adif, "ADIF");
  test::AppendZeros(adif, 20);
  // 0xFF 0xFB has nonzero layer bits, which an ADTS header never has, so this MPEG audio frame
  // must not pass as ADTS.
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
    // `format_variant` tells ADTS from ADIF once the signature is accepted.
    if (c.variant) {
      EXPECT_EQ(probe.parser().Descriptor().format_variant, c.variant) << c.name;
    } else {
      EXPECT_EQ(GetLastStatus(), FAMILY_AAC | STATUS_FILE_FORMAT) << c.name;
    }
  }
}

TEST(AdtsSignatureTest, VanishedSourceCannotBeOpened) {
  // A source that is gone by the time the parser opens it fails with the open-or-read status.
  format_test::ExpectVanishedSourceFails<AdtsParser>(L"vanished.aac", Concat(Frames(3)),
                                                     STATUS_FILE_OPEN_OR_READ);
}

}  // namespace
