// FLAC streams that the walk must refuse or pass over: hand-made for the
// rarer statuses, damaged for the bad input. Every case ends with a clear
// status (or a good clip), never a crash or an endless walk, and leaves the
// source as it was. The reference decoder reads the good clips in
// flac_bad_input_encoder_test.cpp.
#include <gtest/gtest.h>

#include <random>

#include "flac_test_support.h"
#include "formats/flac/flac_parser.h"

namespace {

using flac_test::Block;
using flac_test::ConstantFrame;
using flac_test::ConstantFrames;
using flac_test::CutClip;
using flac_test::HandStream;
using flac_test::HandStreamInfo;
using flac_test::StreamWithBlocks;
using test::JobResult;
using test::Bytes;

// A refused job prints an error line: a status, or no parser for the content.
bool Refused(const JobResult& job) {
  return job.errors.find(L"ERROR") != std::wstring::npos ||
         job.errors.find(L"Not support this file format") != std::wstring::npos;
}

class FlacBadInputTest : public testing::Test {
 protected:
  JobResult Cut(const Bytes& bytes, uint32_t start = 0, uint32_t end = 0,
                bool whole_frames = true) {
    source_ = dir_.File(L"source.flac");
    clip_ = dir_.File(L"clip.flac");
    EXPECT_TRUE(test::WriteFileBytes(source_, bytes));
    JobResult job = CutClip(source_, clip_, start, end, 1, 0, whole_frames);
    EXPECT_EQ(bytes, test::ReadFileBytes(source_)) << "the source changed";
    return job;
  }

  // The job fails with exactly this error text after the position prefix.
  void ExpectFailure(const Bytes& bytes, const std::wstring& text, uint32_t start = 0, uint32_t end = 0) {
    const JobResult job = Cut(bytes, start, end);
    EXPECT_FALSE(job.Saved());
    EXPECT_NE(std::wstring::npos, job.errors.find(L": ERROR: " + text))
        << platform::WideToUtf8(job.errors);
  }

  test::TempDir dir_;
  std::wstring source_;
  std::wstring clip_;
};

TEST_F(FlacBadInputTest, HandMadeStreamCutsCleanly) {
  const Bytes source = HandStream({}, ConstantFrames(12));
  const JobResult job = Cut(source, 200, 700);  // frames 3 to 7 (start 278.6 ms .. 650.1 ms)
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  const Bytes clip = test::ReadFileBytes(clip_);
  uint64_t first = 0;
  flac_test::ReadMetadata(clip, 0, &first);
  Bytes expected;
  for (uint32_t i = 3; i <= 7; ++i) {
    const Bytes f = ConstantFrame(i - 3, 4096, int16_t(100 * i));
    expected.insert(expected.end(), f.begin(), f.end());
  }
  EXPECT_EQ(expected, Bytes(clip.begin() + long(first), clip.end()));
  // Total samples 5 * 4096 with the bits-per-sample nibble beside them.
  EXPECT_EQ(0xF0, clip[4 + 4 + 13] & 0xF0);
  EXPECT_EQ(5u * 4096u, io::LoadU32BE(&clip[4 + 4 + 14]));
}

TEST_F(FlacBadInputTest, ShortFrameInTheMiddleLosesSamples) {
  std::vector<Bytes> frames = ConstantFrames(7);
  frames[3] = ConstantFrame(3, 1000, 7);
  ExpectFailure(HandStream({}, frames), L"[0x01070105]lose samples!");
}

TEST_F(FlacBadInputTest, ShortLastFrameWithATableSize) {
  const Bytes source = flac_test::StreamWithAShortLastFrame();
  const JobResult job = Cut(source);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  EXPECT_EQ(5u * 4096u + 1152u, io::LoadU32BE(&test::ReadFileBytes(clip_)[4 + 4 + 14]));
  EXPECT_EQ(source.size(), test::ReadFileBytes(clip_).size());
}

TEST_F(FlacBadInputTest, NumberTooLongToRecode) {
  // Every source frame carries number 0 (one byte); the clip's frame 128
  // needs two.
  std::vector<Bytes> frames;
  for (int i = 0; i < 140; ++i) frames.push_back(ConstantFrame(0, 4096, int16_t(i)));
  ExpectFailure(HandStream({}, frames), L"[0x01070106]length of utf-8 format error!");
}

// A maximum frame size of 0 is "unknown", which the format allows: the last
// frame runs to the end of the media (it once failed with "missing next
// frame!"). Its CRC-16 still tells a frame cut short.
TEST_F(FlacBadInputTest, LastFrameWithoutAMaximumFrameSize) {
  const Bytes source = flac_test::StreamWithoutAMaximumFrameSize();
  ASSERT_TRUE(Cut(source).Saved());
  EXPECT_EQ(source.size(), test::ReadFileBytes(clip_).size());
  Bytes cut_short = source;
  cut_short.resize(cut_short.size() - 3);
  ExpectFailure(cut_short, L"[0x0107002A]file is broken!");
}

TEST_F(FlacBadInputTest, LastFrameCutShort) {
  Bytes source = HandStream({}, ConstantFrames(5));
  source.resize(source.size() - 3);
  ExpectFailure(source, L"[0x0107002A]file is broken!");
  EXPECT_TRUE(Cut(source, 0, 300).Saved());
}

TEST_F(FlacBadInputTest, FalseSyncInsideFrameData) {
  for (bool good_crc8 : {false, true}) {
    SCOPED_TRACE(good_crc8);
    const Bytes source = flac_test::StreamWithFalseSync(good_crc8);
    const JobResult job = Cut(source);
    ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
    // Frames already numbered from 0: the clip's frames are the source's.
    const Bytes clip = test::ReadFileBytes(clip_);
    ASSERT_EQ(source.size(), clip.size());
    EXPECT_TRUE(std::equal(source.begin() + 42, source.end(), clip.begin() + 42));
  }
}

// A frame whose stored CRC-16 does not match its bytes is copied with a
// CRC-16 that does not match either: the clip does not hide the damage.
TEST_F(FlacBadInputTest, DamagedFrameStaysDamaged) {
  std::vector<Bytes> frames = ConstantFrames(5);
  frames[2].back() ^= 0x01;
  const JobResult job = Cut(HandStream({}, frames), 50, 0);  // frames 1 to 4
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  const Bytes clip = test::ReadFileBytes(clip_);
  const size_t frame_bytes = frames[0].size();
  ASSERT_EQ(42 + 4 * frame_bytes, clip.size());
  for (size_t i = 0; i < 4; ++i) {
    const uint16_t crc = Crc16(&clip[42 + i * frame_bytes], uint32_t(frame_bytes));
    EXPECT_EQ(i == 1, crc != 0) << "clip frame " << i;
  }
}

TEST_F(FlacBadInputTest, VariableBlockingStream) {
  const auto& sizes = flac_test::kVariableBlockSizes;
  const Bytes source = flac_test::VariableBlockingStream();
  const JobResult job = Cut(source, 100, 500);  // frames 2 to 8: starts 139.3 .. 491.4 ms
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  const Bytes clip = test::ReadFileBytes(clip_);
  uint64_t first = 0;
  flac_test::ReadMetadata(clip, 0, &first);
  Bytes expected;
  uint64_t written = 0;
  for (uint32_t i = 2; i <= 8; ++i) {
    const Bytes f = ConstantFrame(written, sizes[i], int16_t(i * 50), true);
    expected.insert(expected.end(), f.begin(), f.end());
    written += sizes[i];
  }
  EXPECT_EQ(expected, Bytes(clip.begin() + long(first), clip.end()));
}

TEST_F(FlacBadInputTest, AbsurdStreamInfo) {
  HandStreamInfo rate0;
  rate0.rate = 0;
  HandStreamInfo sizes0;
  sizes0.min_block = sizes0.max_block = 0;
  HandStreamInfo bits1;
  bits1.bits = 1;
  for (const HandStreamInfo& info : {rate0, sizes0, bits1})
    ExpectFailure(HandStream(info, ConstantFrames(3)), L"[0x01070102]stream-info meta error!");
  // A first block that is not STREAMINFO.
  Bytes source;
  test::AppendBytes(source, "fLaC");
  const Bytes padding = Block(1, true, Bytes(8, 0));
  source.insert(source.end(), padding.begin(), padding.end());
  ExpectFailure(source, L"[0x01070102]stream-info meta error!");
}

TEST_F(FlacBadInputTest, MetadataBlocks) {
  const HandStreamInfo info;
  Bytes past_end = StreamWithBlocks(info, {Block(1, true, Bytes(16, 0))}, ConstantFrames(2));
  past_end[4 + 38 + 1] = 0xFF;  // the PADDING length runs past the end of the file
  ExpectFailure(past_end, L"[0x01070101]invalid meta-data block!");
  ExpectFailure(StreamWithBlocks(info, {Block(127, true, {})}, ConstantFrames(2)),
                L"[0x01070101]invalid meta-data block!");
  ExpectFailure(StreamWithBlocks(info, {Block(9, true, {})}, ConstantFrames(2)),
                L"[0x01070104]unsupport meta data type!");
  // A comment list that leaves two bytes unused.
  Bytes comment;
  test::AppendU32LE(comment, 3);
  test::AppendBytes(comment, "abc");
  test::AppendU32LE(comment, 1);
  test::AppendU32LE(comment, 5);
  test::AppendBytes(comment, "A=bcd");
  comment.push_back(0);
  comment.push_back(0);
  ExpectFailure(StreamWithBlocks(info, {Block(4, true, comment)}, ConstantFrames(2)),
                L"[0x01070103]vorbis comment meta error!");
  comment.resize(comment.size() - 2);
  const JobResult job = Cut(StreamWithBlocks(info, {Block(4, true, comment)}, ConstantFrames(2)));
  EXPECT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  EXPECT_NE(std::wstring::npos, job.info.find(L"0x0000002E : [CMMT] --- vendor=abc\n"));
  EXPECT_NE(std::wstring::npos, job.info.find(L"0x00000039 : [CMMT] --- A=bcd\n"));
}

TEST_F(FlacBadInputTest, SeekTables) {
  const HandStreamInfo info;
  Bytes table;
  test::AppendU32BE(table, 0);  // sample 0 ...
  test::AppendU32BE(table, 0);
  test::AppendU32BE(table, 0x7FFF);  // ... at an offset far past the end
  test::AppendU32BE(table, 0);
  test::AppendU16BE(table, 4096);
  ExpectFailure(StreamWithBlocks(info, {Block(3, true, table)}, ConstantFrames(4)),
                L"[0x0107002A]file is broken!");

  // An empty table gets one all-zero point; the frames behind it are intact.
  const Bytes empty = StreamWithBlocks(info, {Block(3, true, {})}, ConstantFrames(4));
  const JobResult job = Cut(empty);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  const Bytes clip = test::ReadFileBytes(clip_);
  ASSERT_EQ(empty.size() + 18, clip.size());
  EXPECT_EQ(18, clip[42 + 3]);
  EXPECT_EQ(Bytes(18, 0), Bytes(clip.begin() + 46, clip.begin() + 64));
  EXPECT_TRUE(std::equal(empty.begin() + 46, empty.end(), clip.begin() + 64));
}

TEST_F(FlacBadInputTest, EmptySlice) {
  ExpectFailure(HandStream({}, ConstantFrames(3)), L"[0x01070004]no media data to write!", 5000, 6000);
}

TEST_F(FlacBadInputTest, NoFrameAfterTheMetadata) {
  Bytes source = HandStream({}, ConstantFrames(3));
  source[42] = 0x00;  // the first frame's sync
  ExpectFailure(source, L"[0x01070010]frame header invalid!");
}

// Every length of a small stream with a seek table and comments: each cut
// ends, and a clip is written only when the file ends at a frame boundary.
TEST_F(FlacBadInputTest, TruncatedAtEveryByte) {
  Bytes table;
  for (uint32_t i = 0; i < 2; ++i) {
    flac_test::Bytes point(18, 0);
    FlacSeekPoint{i * 4096u * 4u, 0, 4096}.Store(point.data());
    table.insert(table.end(), point.begin(), point.end());
  }
  Bytes comment;
  test::AppendU32LE(comment, 2);
  test::AppendBytes(comment, "ab");
  test::AppendU32LE(comment, 0);
  const Bytes whole =
      StreamWithBlocks({}, {Block(3, false, table), Block(4, true, comment)}, ConstantFrames(6));
  const size_t frame_bytes = ConstantFrame(0, 4096, 0).size();
  const size_t metadata_bytes = whole.size() - 6 * frame_bytes;
  for (size_t n = 0; n < whole.size(); ++n) {
    const Bytes cut(whole.begin(), whole.begin() + long(n));
    const JobResult job = Cut(cut);
    const bool at_frame_end = n > metadata_bytes && (n - metadata_bytes) % frame_bytes == 0;
    EXPECT_EQ(at_frame_end, job.Saved()) << n << ": " << platform::WideToUtf8(job.errors);
    if (!job.Saved()) {
      EXPECT_TRUE(Refused(job)) << n;
    }
  }
}

// Random damage: the cut must end without a crash, whatever it finds; a
// sample-exact cut also decodes the frames at its edges.
TEST_F(FlacBadInputTest, RandomDamage) {
  std::vector<Bytes> frames = ConstantFrames(8);
  frames[2] = flac_test::FrameWithFalseSync(true);
  const Bytes whole = StreamWithBlocks({}, {Block(1, true, Bytes(10, 0))}, frames);
  std::mt19937 random(20240601);
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = whole;
    const int flips = 1 + int(random() % 4);
    for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] ^= uint8_t(1 + random() % 255);
    const uint32_t start = uint32_t(random() % 300);
    const uint32_t end = round % 3 == 0 ? 0 : start + 1 + uint32_t(random() % 500);
    const JobResult job = Cut(damaged, start, end, round % 2 == 0);
    EXPECT_TRUE(job.Saved() || Refused(job)) << round;
  }
}

}  // namespace
