// The parser base: the frame walk of the slice, the byte-range copy, stop
// requests, padding and the helpers of the signature tests.
#include "parse/media_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/status.h"
#include "io/byte_order.h"
#include "job_harness.h"
#include "platform/file.h"
#include "test_frame_parser.h"

namespace {

using test::Bytes;
using test::ErrorLine;
using test::Factory;

constexpr wchar_t kMpeg[] = L"MPEG1 layer3(MP3)";
constexpr wchar_t kWave[] = L"Microsoft Waveform Audio(WAVE)";

class MediaParserTest : public testing::Test {
 protected:
  void SetUp() override { Factory().Reset(); }
  void TearDown() override { Factory().Reset(); }

  test::JobHarness job_;
};

// Payload bytes 0, 1, 2, ... (mod 251) so that any misplaced range shows.
Bytes CountingPayload(size_t n) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i % 251);
  return out;
}

TEST_F(MediaParserTest, WholeStreamIsCopiedAndItsSamplesSummed) {
  const Bytes frames = test::BuildFrames(5, 26.0f, 4, 1152);
  job_.SetSource(L"song.mp3", frames);
  ASSERT_TRUE(job_.Config().Build());
  test::TestFrameParser parser(&job_.Config(), FORMAT_MPEG_AUDIO, {});
  parser.SetControl(&job_.Control());
  test::ConsoleCapture capture;
  ASSERT_TRUE(parser.Run());
  EXPECT_EQ(parser.Frame()->samples, 5u * 1152u);
  EXPECT_EQ(parser.Layout()->media_start, 0u);
  EXPECT_EQ(parser.Layout()->media_end, frames.size());
  EXPECT_EQ(test::ReadFileBytes(job_.ClipPath()), frames);
  EXPECT_EQ(job_.Control().ProgressSize(), frames.size());  // published while walking
}

struct SliceCase {
  const char* name;
  float duration;
  unsigned frame_count;
  uint32_t start_ms;
  uint32_t end_ms;
  unsigned first;  // first and last frame of the clip
  unsigned last;
};

class FrameSliceTest : public MediaParserTest, public testing::WithParamInterface<SliceCase> {};

// A frame is copied when its single-precision start time t has S <= t < E.
TEST_P(FrameSliceTest, CopiesTheFramesThatStartInsideTheSlice) {
  const SliceCase& c = GetParam();
  const Bytes frames = test::BuildFrames(c.frame_count, c.duration);
  job_.SetSource(L"song.mp3", frames);
  ASSERT_TRUE(job_.Config().SetSplitStartTime(c.start_ms));
  ASSERT_TRUE(job_.Config().SetSplitEndTime(c.end_ms));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, L""));
  EXPECT_EQ(outcome.clip, test::FrameRange(frames, c.first, c.last));
}

INSTANTIATE_TEST_SUITE_P(
    Slices, FrameSliceTest,
    testing::Values(
        SliceCase{"Whole", 10.0f, 5, 0, 57600000, 0, 4},
        SliceCase{"BoundsInclusiveExclusive", 10.0f, 5, 10, 20, 1, 1},
        // 38 x 26.0546875 = 990.08 is skipped, 39 x = 1016.13 is the first.
        SliceCase{"FirstFrameAtOrAfterStart", 26.0546875f, 60, 1000, 1500, 39, 57},
        // 1152/44.1 ms summed in single precision: frame 49 starts at
        // 1279.9995 (< 1280), frame 302 at 7889.0029 (>= 7889).
        SliceCase{"SinglePrecisionSum", 1152000.0f / 44100.0f, 310, 1280, 7889, 50, 301},
        // t = 16777216 against E = 16777217: a float comparison would round E
        // down to t and end the walk before the frame.
        SliceCase{"EndComparedExactly", 16777216.0f, 3, 16777216, 16777217, 1, 1}),
    [](const testing::TestParamInfo<SliceCase>& info) { return std::string(info.param.name); });

TEST_F(MediaParserTest, SliceAfterTheLastFrameWritesNoMedia) {
  const Bytes frames = test::BuildFrames(5, 10.0f);
  job_.SetSource(L"song.mp3", frames);
  job_.Config().SetSplitStartTime(1000);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(kMpeg, L""));
  EXPECT_EQ(outcome.errors,
            ErrorLine(frames.size(), STATUS_NO_MEDIA_DATA_TO_WRITE, L"no media data to write!"));
  EXPECT_TRUE(outcome.clip_exists);
  EXPECT_TRUE(outcome.clip.empty());
}

TEST_F(MediaParserTest, FrameOfNoBytesEndsTheWalk) {
  Bytes source = test::BuildFrames(2, 10.0f);
  const size_t bad_frame = source.size();
  test::AppendFrame(source, 4, 1152, 10.0f, 0xEE);
  source[bad_frame + 7] = 0;  // frame bytes 0x00000000
  job_.SetSource(L"song.mp3", source);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, ErrorLine(bad_frame, STATUS_FILE_BROKEN, L"file is broken!"));
  EXPECT_EQ(outcome.clip, Bytes(source.begin(), source.begin() + bad_frame));
}

TEST_F(MediaParserTest, StopRequestedDuringTheWalkEndsBeforeTheNextFrame) {
  const Bytes frames = test::BuildFrames(10, 10.0f);
  Factory().options.stop_at_frame = 5;  // the stop arrives while frame 5 is read
  job_.SetSource(L"song.mp3", frames);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(kMpeg, L""));
  EXPECT_EQ(outcome.errors, ErrorLine(6 * 20, STATUS_USER_CANCEL, L"user cancel!"));
  EXPECT_EQ(outcome.clip, test::FrameRange(frames, 0, 5));
}

TEST_F(MediaParserTest, StopRequestedBeforeTheCopyWritesNothing) {
  for (test::MediaMode mode : {test::MediaMode::FRAMES, test::MediaMode::SLICE}) {
    Factory().options.media = mode;
    Factory().options.slice_bytes = 40;
    job_.SetSource(L"song.mp3", test::BuildFrames(10, 10.0f));
    job_.Control().RequestStop(1);
    const test::JobResult outcome = job_.Run();
    EXPECT_EQ(outcome.errors, ErrorLine(0, STATUS_USER_CANCEL, L"user cancel!"));
    EXPECT_TRUE(outcome.clip.empty());
    job_.Control().RequestStop(0);
  }
}

// The RIFF variant: header, data chunk header, then one byte range of the
// payload; the RIFF and data sizes are patched into the clip.
class ByteRangeTest : public MediaParserTest {
 protected:
  void SetUp() override {
    MediaParserTest::SetUp();
    Factory().options.riff = true;
    Factory().options.media = test::MediaMode::SLICE;
  }

  // The clip the job should write for payload[offset, offset + bytes).
  static Bytes ExpectedClip(const Bytes& payload, size_t offset, size_t bytes) {
    Bytes range(payload.begin() + offset, payload.begin() + offset + bytes);
    Bytes clip = test::BuildRiffSource(range);
    io::StoreU32LE(clip.data() + 4, uint32_t(clip.size() - 8));  // RIFF size
    io::StoreU32LE(clip.data() + 16, uint32_t(bytes));           // data size
    return clip;
  }
};

TEST_F(ByteRangeTest, CopiesTheRangeAndPatchesTheSizes) {
  const Bytes payload = CountingPayload(1000);
  Factory().options.slice_offset = 100;
  Factory().options.slice_bytes = 500;
  job_.SetSource(L"song.wav", test::BuildRiffSource(payload));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info, job_.SuccessLines(kWave, L""));
  EXPECT_EQ(outcome.clip, ExpectedClip(payload, 100, 500));
}

TEST_F(ByteRangeTest, RangeLongerThanSeveralWindowsAndPieces) {
  const Bytes payload = CountingPayload(5 * 1024 * 1024 + 3);
  Factory().options.slice_offset = 7;
  Factory().options.slice_bytes = payload.size() - 10;
  job_.SetSource(L"song.wav", test::BuildRiffSource(payload));
  ASSERT_TRUE(job_.Config().SetBufferSize(65536));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_TRUE(outcome.clip == ExpectedClip(payload, 7, payload.size() - 10));
}

TEST_F(ByteRangeTest, RangeStartingAtTheEndOfTheDataIsABrokenFile) {
  const Bytes payload = CountingPayload(1000);
  Factory().options.slice_offset = 1000;
  Factory().options.slice_bytes = 10;
  job_.SetSource(L"song.wav", test::BuildRiffSource(payload));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, ErrorLine(1020, STATUS_FILE_BROKEN, L"file is broken!"));
  EXPECT_EQ(outcome.clip.size(), 20u);  // the two headers
}

TEST_F(ByteRangeTest, RangeRunningPastTheEndIsABrokenFile) {
  const Bytes payload = CountingPayload(1000);
  Factory().options.slice_offset = 900;
  Factory().options.slice_bytes = 500;
  job_.SetSource(L"song.wav", test::BuildRiffSource(payload));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, ErrorLine(1020, STATUS_FILE_BROKEN, L"file is broken!"));
  const Bytes source = test::BuildRiffSource(payload);
  Bytes expected(source.begin(), source.begin() + 20);  // headers as they stand: no Fix
  expected.insert(expected.end(), source.begin() + 920, source.end());
  EXPECT_EQ(outcome.clip, expected);
}

TEST_F(MediaParserTest, PadClipWritesZerosUpToTheMultipleAndKeepsTheCursor) {
  const Bytes frames = test::BuildFrames(3, 10.0f);  // 60 bytes
  Factory().options.pad_to = 16;
  job_.SetSource(L"song.mp3", frames);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");  // the tail still finds the end of the source
  Bytes expected = frames;
  test::AppendZeros(expected, 4);
  EXPECT_EQ(outcome.clip, expected);
  EXPECT_EQ(test::ReadFileBytes(job_.SourcePath()), frames);
}

TEST_F(MediaParserTest, LoadHeadReadsTheFirstBytesOrFails) {
  job_.SetSource(L"song.wav", Bytes{'R', 'I'});
  test::TestFrameParser parser(&job_.Config(), FORMAT_WAVE, {});
  uint8_t head[4] = {};
  EXPECT_TRUE(parser.LoadHead(head, 2));
  EXPECT_EQ(head[1], 'I');
  EXPECT_FALSE(parser.LoadHead(head, 4));
  EXPECT_EQ(GetLastStatus(), STATUS_READ_FILE);

  ASSERT_TRUE(platform::RemoveFile(job_.SourcePath()));
  EXPECT_FALSE(parser.LoadHead(head, 2));
  EXPECT_EQ(GetLastStatus(), STATUS_FILE_OPEN);
  test::ConsoleCapture capture;
  EXPECT_FALSE(parser.OpenForDetection());
  EXPECT_EQ(GetLastStatus(), STATUS_FILE_OPEN_OR_READ);
}

TEST_F(MediaParserTest, DescriptorRecordsStartZeroedOrUnknown) {
  MediaDescriptor descriptor;
  EXPECT_EQ(descriptor.format_variant, 0xFFFFFFFFu);
  const MediaLayout* layout = descriptor.Layout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->media_start + layout->media_end + layout->media_size, 0u);
  EXPECT_EQ(descriptor.Layout(), layout);
  const StreamInfo* stream = descriptor.Stream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->sample_rate, 0u);
  EXPECT_EQ(stream->max_frame_size, 0u);
  EXPECT_EQ(stream->header_bytes, ~uint64_t(0));
}

}  // namespace
