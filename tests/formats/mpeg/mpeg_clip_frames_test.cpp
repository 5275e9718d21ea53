#include "formats/mpeg/mpeg_clip_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mpeg_test_builder.h"

namespace {

// Frame sizes that vary as a VBR stream's do.
uint64_t FrameBytes(uint64_t i) { return 100 + (i * 37) % 400; }

TEST(MpegClipFramesTest, ShortClipKnowsEveryFrameStart) {
  MpegClipFrames clip;
  std::vector<uint64_t> starts;
  uint64_t bytes = 0;
  for (uint64_t i = 0; i < MpegClipFrames::kKeptStarts; ++i) {
    starts.push_back(bytes);
    clip.Add(FrameBytes(i));
    bytes += FrameBytes(i);
  }
  EXPECT_EQ(clip.Count(), MpegClipFrames::kKeptStarts);
  EXPECT_EQ(clip.Bytes(), bytes);
  for (uint64_t i = 0; i < starts.size(); ++i) ASSERT_EQ(clip.OffsetOf(i), starts[i]) << i;
  EXPECT_EQ(clip.OffsetOf(clip.Count()), bytes);
  EXPECT_EQ(clip.OffsetOf(clip.Count() + 5), bytes);
}

// A long clip keeps a start every 2^k frames: a start looked up is the one
// of the nearest kept frame at or before it, at most Count() / 2048 frames
// back.
TEST(MpegClipFramesTest, LongClipKeepsEnoughStarts) {
  auto clip = std::make_unique<MpegClipFrames>();
  constexpr uint64_t kFrames = 100000;
  std::vector<uint64_t> starts;
  uint64_t bytes = 0;
  for (uint64_t i = 0; i < kFrames; ++i) {
    starts.push_back(bytes);
    clip->Add(FrameBytes(i));
    bytes += FrameBytes(i);
  }
  const uint64_t stride = 32;  // 100000 / 4096 rounded up to a power of two
  for (uint64_t i = 0; i < kFrames; i += 7) {
    ASSERT_EQ(clip->OffsetOf(i), starts[i / stride * stride]) << i;
    ASSERT_LE(i - i / stride * stride, kFrames / (MpegClipFrames::kKeptStarts / 2));
  }
  EXPECT_EQ(clip->Bytes(), bytes);
}

TEST(MpegClipFramesTest, XingTocOfFramesThatGrow) {
  // 100 frames of 100 bytes, then 100 of 300: 40000 bytes. Entry i is the
  // frame at i percent of 200 frames, frame 2i.
  MpegClipFrames clip;
  for (int i = 0; i < 200; ++i) clip.Add(i < 100 ? 100 : 300);
  uint8_t toc[100];
  clip.MakeXingToc(toc);
  for (uint64_t i = 0; i < 100; ++i) {
    const uint64_t frame = 2 * i;
    const uint64_t offset = frame < 100 ? frame * 100 : 10000 + (frame - 100) * 300;
    EXPECT_EQ(toc[i], offset * 256 / 40000) << i;
  }
  EXPECT_EQ(toc[0], 0);
  EXPECT_EQ(toc[50], 64);   // frame 100 at 10000 bytes: a quarter of the bytes at half the time
  EXPECT_EQ(toc[99], 252);  // frame 198 at 39400 bytes
}

TEST(MpegClipFramesTest, XingTocOfFewOrNoFrames) {
  uint8_t toc[100];
  MpegClipFrames none;
  none.MakeXingToc(toc);
  for (uint8_t entry : toc) EXPECT_EQ(entry, 0);
  // One frame: every entry points at it.
  MpegClipFrames one;
  one.Add(417);
  one.MakeXingToc(toc);
  for (uint8_t entry : toc) EXPECT_EQ(entry, 0);
  // Three frames: 0, 0, ..., the second from 34 %, the third from 67 %.
  MpegClipFrames three;
  for (int i = 0; i < 3; ++i) three.Add(100);
  three.MakeXingToc(toc);
  EXPECT_EQ(toc[33], 0);
  EXPECT_EQ(toc[34], 85);
  EXPECT_EQ(toc[66], 85);
  EXPECT_EQ(toc[67], 170);
}

TEST(MpegClipFramesTest, MusicCrcRunsOverTheSummedFrames) {
  std::vector<uint8_t> data(3000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 3);
  MpegClipFrames clip;
  clip.AddSummed(&data[0], 1000);
  clip.AddSummed(&data[1000], 417);
  clip.AddSummed(&data[1417], 1583);
  EXPECT_EQ(clip.MusicCrc(), mpeg_test::LameCrc(data.data(), data.size()));
  EXPECT_EQ(clip.Count(), 3u);
  EXPECT_EQ(clip.OffsetOf(2), 1417u);
}

// Frames summed in place, in runs that follow each other in memory or not
// (a frame of our own between the source's, a jump), mixed with frames
// summed at once: the CRC runs over the frames in the order they were added.
TEST(MpegClipFramesTest, MusicCrcOfFramesSummedInPlace) {
  std::vector<uint8_t> source(3000);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 3);
  const std::vector<uint8_t> own(300, 0x5A);
  MpegClipFrames clip;
  clip.AddSummed(own.data(), own.size());
  clip.AddSummedInPlace(&source[0], 400);
  clip.AddSummedInPlace(&source[400], 417);
  clip.AddSummedInPlace(&source[2000], 500);  // not where the run ended
  clip.AddSummed(own.data(), 100);
  clip.AddSummedInPlace(&source[2500], 500);
  std::vector<uint8_t> expected(own.begin(), own.end());
  expected.insert(expected.end(), source.begin(), source.begin() + 817);
  expected.insert(expected.end(), source.begin() + 2000, source.begin() + 2500);
  expected.insert(expected.end(), own.begin(), own.begin() + 100);
  expected.insert(expected.end(), source.begin() + 2500, source.end());
  EXPECT_EQ(clip.MusicCrc(), mpeg_test::LameCrc(expected.data(), expected.size()));
  EXPECT_EQ(clip.MusicCrc(), mpeg_test::LameCrc(expected.data(), expected.size()));  // asked again
  EXPECT_EQ(clip.Count(), 6u);
  EXPECT_EQ(clip.Bytes(), expected.size());
}

}  // namespace
