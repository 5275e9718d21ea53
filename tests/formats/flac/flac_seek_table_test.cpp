#include "formats/flac/flac_seek_table.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <vector>

namespace {

std::vector<uint8_t> Records(const std::vector<FlacSeekPoint>& points) {
  std::vector<uint8_t> out(points.size() * FlacSeekPoint::kBytes);
  for (size_t i = 0; i < points.size(); ++i) points[i].Store(out.data() + i * FlacSeekPoint::kBytes);
  return out;
}

TEST(FlacSeekPointTest, LoadAndStoreAreBigEndian) {
  const uint8_t bytes[] = {
      0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0xBA, 0xA8,  // sample 441000
      0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x23, 0x45,  // offset 0x12345
      0x10, 0x00,                                      // 4096 samples
  };
  const FlacSeekPoint point = FlacSeekPoint::Load(bytes);
  EXPECT_EQ(441000u, point.sample_number);
  EXPECT_EQ(0x12345u, point.byte_offset);
  EXPECT_EQ(4096u, point.frame_samples);
  uint8_t out[FlacSeekPoint::kBytes] = {};
  point.Store(out);
  EXPECT_EQ(0, memcmp(bytes, out, sizeof(out)));
  EXPECT_TRUE(FlacSeekPoint::Placeholder().IsPlaceholder());
}

// At 44100 Hz k is 44: the slice 5000 ms to 15000 ms keeps [220000, 660000).
TEST(FlacSeekSelectionTest, KeepsThePointsOfTheSlice) {
  FlacSeekSelection selection;
  selection.Begin(44100, test::SliceMs(5000, 15000));
  ASSERT_FALSE(selection.IsEmptySlice());
  struct {
    uint64_t sample;
    bool kept;
  } cases[] = {
      {0, false},       {219999, false}, {220000, true},          {441000, true},
      {FlacSeekPoint::kPlaceholderSample, false},                   {659999, true},
      {660000, false},  // ends the selection
      {500000, false},  // after the end: not looked at
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.kept, selection.Offer({c.sample, 0, 4096})) << c.sample;
  }
}

TEST(FlacSeekSelectionTest, JumpsToTheLastPointAtOrBeforeTheExactStart) {
  FlacSeekSelection selection;
  selection.Begin(44100, test::SliceMs(5000, 15000));  // the exact start is sample 220500
  EXPECT_FALSE(selection.HasJump());
  (void)selection.Offer({0, 0, 4096});
  (void)selection.Offer({FlacSeekPoint::kPlaceholderSample, 0, 0});
  (void)selection.Offer({216000, 7000, 4096});
  (void)selection.Offer({220500, 9000, 4096});  // exactly at the start: still a jump target
  (void)selection.Offer({221000, 9100, 4096});  // after it
  ASSERT_TRUE(selection.HasJump());
  EXPECT_EQ(220500u, selection.Jump().sample_number);
  EXPECT_EQ(9000u, selection.Jump().byte_offset);
}

TEST(FlacSeekSelectionTest, NoJumpWhenEveryPointIsAfterTheStart) {
  FlacSeekSelection selection;
  selection.Begin(44100, test::SliceMs(1000, 2000));
  (void)selection.Offer({44101, 100, 4096});
  EXPECT_FALSE(selection.HasJump());
}

// Only a slice without time is empty. Below 1000 Hz k is 0 and the kept
// range holds no point, but the slice still has its frames: a stream of a
// low rate is cut like any other, without seek points in its clip.
TEST(FlacSeekSelectionTest, EmptySlices) {
  FlacSeekSelection selection;
  selection.Begin(999, test::SliceMs(0, 60000));
  EXPECT_FALSE(selection.IsEmptySlice());
  EXPECT_FALSE(selection.Offer({0, 0, 4096}));
  EXPECT_TRUE(selection.HasJump());  // the walk may still start at a point
  selection.Begin(44100, test::SliceMs(0, 1));
  EXPECT_FALSE(selection.IsEmptySlice());
  selection.Begin(44100, test::SliceMs(5, 5));
  EXPECT_TRUE(selection.IsEmptySlice());
}

TEST(FlacSeekRebaseTest, RebasesOnTheClipFrames) {
  // Kept points at the source frames starting at 8192 and 16384; the clip's
  // first frame starts at 4096 and its frames are 1000, 900, 950 bytes long.
  auto records = Records({{8192, 70000, 4096}, {16384, 90000, 4096}});
  FlacSeekRebase rebase;
  rebase.Begin(records.data(), 2);
  rebase.OnCopiedFrame(4096, 4096, 0);
  rebase.OnCopiedFrame(8192, 4096, 1000);
  rebase.OnCopiedFrame(12288, 4096, 1900);
  rebase.OnCopiedFrame(16384, 4096, 2850);
  rebase.Finish();
  ASSERT_EQ(2u, rebase.Count());
  EXPECT_EQ(4096u, rebase.Point(0).sample_number);
  EXPECT_EQ(1000u, rebase.Point(0).byte_offset);
  EXPECT_EQ(4096u, rebase.Point(0).frame_samples);
  EXPECT_EQ(12288u, rebase.Point(1).sample_number);
  EXPECT_EQ(2850u, rebase.Point(1).byte_offset);
  std::vector<uint8_t> out(2 * FlacSeekPoint::kBytes);
  rebase.Store(out.data());
  EXPECT_EQ(12288u, FlacSeekPoint::Load(out.data() + FlacSeekPoint::kBytes).sample_number);
}

TEST(FlacSeekRebaseTest, PointsOutsideTheCopiedFramesBecomePlaceholders) {
  // The first kept point lies before the first copied frame (kept by the
  // approximate start sample), the last after the last copied frame.
  auto records = Records({{4000, 10, 4096}, {4096, 20, 4096}, {40960, 30, 4096}});
  FlacSeekRebase rebase;
  rebase.Begin(records.data(), 3);
  rebase.OnCopiedFrame(4096, 4096, 0);
  rebase.OnCopiedFrame(8192, 4096, 700);
  rebase.Finish();
  EXPECT_TRUE(rebase.Point(0).IsPlaceholder());
  EXPECT_EQ(0u, rebase.Point(0).byte_offset);
  EXPECT_EQ(0u, rebase.Point(0).frame_samples);
  EXPECT_EQ(0u, rebase.Point(1).sample_number);
  EXPECT_EQ(0u, rebase.Point(1).byte_offset);
  EXPECT_TRUE(rebase.Point(2).IsPlaceholder());
}

TEST(FlacSeekRebaseTest, NoFramesLeavesOnlyPlaceholders) {
  auto records = Records({{4096, 20, 4096}});
  FlacSeekRebase rebase;
  rebase.Begin(records.data(), 1);
  rebase.Finish();
  EXPECT_TRUE(rebase.Point(0).IsPlaceholder());
}

}  // namespace
