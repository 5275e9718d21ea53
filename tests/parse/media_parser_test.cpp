// The parser base: the frame walk of the slice, the byte-range copy, stop
// requests, padding and the helpers of the signature tests.
#include "parse/media_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/status.h"
#include "io/byte_order.h"
#include "platform/file.h"
#include "support/job_harness.h"
#include "support/tag_bytes.h"
#include "support/test_frame_parser.h"

namespace {

using test::Bytes;
using test::Concat;
using test::ErrorLine;
using test::Factory;

constexpr wchar_t kMpeg[] = L"MPEG1 layer3(MP3)";
constexpr wchar_t kWave[] = L"Microsoft Waveform Audio(WAVE)";

class MediaParserTest : public testing::Test {
 protected:
  void SetUp() override { Factory().Reset(); }
  void TearDown() override { Factory().Reset(); }

  test::JobHarness job_{test::TestParsers()};
};

// Payload bytes 0, 1, 2, ... (mod 251) so that any misplaced range shows.
Bytes CountingPayload(size_t n) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i % 251);
  return out;
}

TEST_F(MediaParserTest, WholeStreamIsCopiedAndItsSamplesSummed) {
  const Bytes frames = test::BuildFrames(5, 1152);
  job_.SetSource(L"song.mp3", frames);
  ASSERT_TRUE(job_.Config().Build());
  test::TestFrameParser parser(&job_.Config(), FORMAT_MPEG_AUDIO, {});
  parser.SetControl(&job_.Control());
  test::ConsoleCapture capture;
  ASSERT_TRUE(parser.Run().clip_written);
  EXPECT_EQ(parser.Frame()->samples, 5u * 1152u);
  EXPECT_EQ(parser.Layout()->media_start, 0u);
  EXPECT_EQ(parser.Layout()->media_end, frames.size());
  EXPECT_EQ(test::ReadFileBytes(job_.ClipPath()), frames);
  EXPECT_EQ(job_.Control().ProgressSize(), frames.size());  // published while walking
}

struct SliceCase {
  const char* name;
  uint32_t samples;  // per frame
  uint32_t sample_rate;
  unsigned frame_count;
  uint32_t start_ms;
  uint32_t end_ms;
  unsigned first;  // first and last frame of the clip
  unsigned last;
};

class FrameSliceTest : public MediaParserTest, public testing::WithParamInterface<SliceCase> {};

// A frame is copied when its start time t (the samples before it over the
// rate) has S <= t < E.
TEST_P(FrameSliceTest, CopiesTheFramesThatStartInsideTheSlice) {
  const SliceCase& c = GetParam();
  const Bytes frames = test::BuildFrames(c.frame_count, c.samples, c.sample_rate);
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
        SliceCase{"Whole", 441, 44100, 5, 0, 57600000, 0, 4},
        SliceCase{"BoundsInclusiveExclusive", 441, 44100, 5, 10, 20, 1, 1},
        // 1152 / 44.1 ms frames: frame 38 starts at 992.65 ms and is skipped,
        // frame 39 at 1018.78 ms is the first; frame 57 (1488.98 ms) the last.
        SliceCase{"FirstFrameAtOrAfterStart", 1152, 44100, 60, 1000, 1500, 39, 57},
        // Frame 49 starts at exactly 1280 ms (56448 samples) and is copied;
        // frame 302 (7888.98 ms) is the last. The walk once summed durations
        // in single precision, which put them at 1279.9995 and 7889.0029 ms
        // and took frames 50 to 301 instead.
        SliceCase{"StartTimesAreExact", 1152, 44100, 310, 1280, 7889, 49, 302},
        // Frames of 16777.216 s: frame 1 starts 1 ms before the slice ends.
        SliceCase{"EndComparedExactly", 134217728, 8000, 3, 16777216, 16777217, 1, 1}),
    [](const testing::TestParamInfo<SliceCase>& info) { return std::string(info.param.name); });

TEST_F(MediaParserTest, SliceAfterTheLastFrameWritesNoMedia) {
  const Bytes frames = test::BuildFrames(5);
  job_.SetSource(L"song.mp3", frames);
  job_.Config().SetSplitStartTime(1000);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(kMpeg, L""));
  EXPECT_EQ(outcome.errors,
            ErrorLine(frames.size(), STATUS_NO_MEDIA_DATA_TO_WRITE, L"no media data to write!"));
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_TRUE(outcome.unfinished_clip.empty());
}

// The clock stays exact where the rate changes: 100 frames of 10 ms at
// 44100 Hz end at exactly 1000 ms, where the 48000 Hz frames begin.
TEST_F(MediaParserTest, SampleRateChangeMidStream) {
  Bytes frames = test::BuildFrames(100, 441, 44100);
  const size_t first_48k = frames.size();
  for (unsigned i = 0; i < 50; ++i) test::AppendFrame(frames, 4, 480, 48000, uint8_t(100 + i));
  job_.SetSource(L"song.mp3", frames);
  job_.Config().SetSplitStartTime(1000);
  job_.Config().SetSplitEndTime(1050);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, Bytes(frames.begin() + first_48k, frames.begin() + first_48k + 5 * 20));
}

// The next frame's start time is known before the frame is read: the walk
// ends at the slice end without looking at what comes after.
TEST_F(MediaParserTest, NothingAfterTheSliceEndIsRead) {
  const Bytes frames = test::BuildFrames(10);
  const Bytes source = Concat({test::FrameRange(frames, 0, 4), Bytes(7, 0x55),
                               test::FrameRange(frames, 5, 9)});
  job_.SetSource(L"song.mp3", source);
  job_.Config().SetSplitEndTime(50);  // frames 0 to 4; the junk starts at 50 ms
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, test::FrameRange(frames, 0, 4));
}

struct JunkCase {
  const char* name;
  Bytes before;  // bytes in front of ten 10 ms frames
  Bytes after;   // and behind them
  std::wstring lines;   // what the walk prints about them
  uint32_t status;      // 0: the job succeeds and the clip is the frames
  uint64_t error_at;
};

// Bytes that are no frame before the first frame (up to 64 KiB) and after
// the last are passed over with a line; between frames they are damage.
TEST_F(MediaParserTest, BytesThatAreNoFrameAroundTheFrames) {
  Factory().options.recognise_anything = true;
  const Bytes frames = test::BuildFrames(10);
  const size_t n = frames.size();  // 200
  Bytes header_like = test::BuildFrames(1);
  header_like.resize(10);  // a frame header cut short: the frame runs past the end
  Bytes other_stream;      // a whole frame, but of another rate than the frames after it
  test::AppendFrame(other_stream, 4, 480, 48000, 0xEE);
  const std::vector<JunkCase> cases = {
      {"zeros_before", Bytes(215, 0), {},
       L"0x00000000 : [TFRM] --- passed over 215 bytes before the first frame\n", 0, 0},
      // The header's length points into the first whole frame: no header
      // follows it there, so the frame is not confirmed.
      {"frame_cut_short_before", header_like, {},
       L"0x00000000 : [TFRM] --- passed over 10 bytes before the first frame\n", 0, 0},
      {"frame_of_another_stream_before", other_stream, {},
       L"0x00000000 : [TFRM] --- passed over 20 bytes before the first frame\n", 0, 0},
      {"64_KiB_before", Bytes(65536, 0x41), {},
       L"0x00000000 : [TFRM] --- passed over 65536 bytes before the first frame\n", 0, 0},
      {"more_than_64_KiB_before", Bytes(65537, 0), {}, L"", STATUS_FRAME_HEADER_INVALID, 0},
      {"stray_byte_after", {}, Bytes(1, 0x7E),
       L"0x000000C8 : [TFRM] --- passed over 1 bytes after the last frame\n", 0, 0},
      {"zeros_after", {}, Bytes(300, 0),
       L"0x000000C8 : [TFRM] --- passed over 300 bytes after the last frame\n", 0, 0},
      {"frame_cut_short_after", {}, header_like,
       L"0x000000C8 : [TFRM] --- passed over 10 bytes after the last frame\n", 0, 0},
      {"junk_between", {}, Concat({Bytes(3, 0x55), frames}), L"", STATUS_FRAME_HEADER_INVALID, n},
  };
  for (const JunkCase& c : cases) {
    job_.SetSource(L"song.mp3", Concat({c.before, frames, c.after}));
    const test::JobResult outcome = job_.Run();
    if (c.status == 0) {
      EXPECT_EQ(outcome.errors, L"") << c.name;
      EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, c.lines)) << c.name;
      EXPECT_EQ(outcome.clip, frames) << c.name;
    } else {
      EXPECT_EQ(outcome.errors, ErrorLine(c.error_at, c.status, L"frame header invalid!"))
          << c.name;
    }
  }
}

TEST_F(MediaParserTest, FrameOfNoBytesEndsTheWalk) {
  Bytes source = test::BuildFrames(2);
  const size_t bad_frame = source.size();
  test::AppendFrame(source, 4, 441, 44100, 0xEE);
  source[bad_frame + 7] = 0;  // frame bytes 0x00000000
  job_.SetSource(L"song.mp3", source);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, ErrorLine(bad_frame, STATUS_FILE_BROKEN, L"file is broken!"));
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip, Bytes(source.begin(), source.begin() + bad_frame));
}

TEST_F(MediaParserTest, StopRequestedDuringTheWalkEndsBeforeTheNextFrame) {
  const Bytes frames = test::BuildFrames(10);
  Factory().options.stop_at_frame = 5;  // the stop arrives while frame 5 is read
  job_.SetSource(L"song.mp3", frames);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(kMpeg, L""));
  EXPECT_EQ(outcome.errors, ErrorLine(6 * 20, STATUS_USER_CANCEL, L"user cancel!"));
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip, test::FrameRange(frames, 0, 5));
}

TEST_F(MediaParserTest, StopRequestedBeforeTheCopyWritesNothing) {
  for (test::MediaMode mode : {test::MediaMode::FRAMES, test::MediaMode::SLICE}) {
    Factory().options.media = mode;
    Factory().options.slice_bytes = 40;
    job_.SetSource(L"song.mp3", test::BuildFrames(10));
    job_.Control().RequestStop(1);
    const test::JobResult outcome = job_.Run();
    EXPECT_EQ(outcome.errors, ErrorLine(0, STATUS_USER_CANCEL, L"user cancel!"));
    EXPECT_FALSE(outcome.clip_exists);
    EXPECT_TRUE(outcome.unfinished_clip.empty());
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
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip.size(), 20u);  // the two headers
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
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip, expected);
}

// A header field set without a record would leave the clip's header
// unpatched: the job fails before Fix.
TEST_F(ByteRangeTest, FieldSetWithoutARecordFailsTheJob) {
  const Bytes source = test::BuildRiffSource(CountingPayload(100));
  Factory().options.set_unrecorded_field = true;
  Factory().options.slice_bytes = 100;
  job_.SetSource(L"song.wav", source);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(kWave, L""));
  EXPECT_EQ(outcome.errors,
            ErrorLine(source.size(), STATUS_FIX_FILE_DATA, L"fix file data failed!"));
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip, source);  // the sizes as they stand: no Fix
}

TEST_F(MediaParserTest, PadClipWritesZerosUpToTheMultipleAndKeepsTheCursor) {
  const Bytes frames = test::BuildFrames(3);  // 60 bytes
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
