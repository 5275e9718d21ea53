// The frame index that the jobs of one run share: its marks, and a later
// clip's walk that goes on from a mark instead of from the first frame.
#include "parse/frame_index.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/job_harness.h"
#include "support/test_frame_parser.h"

namespace {

using test::Bytes;
using test::Factory;

TEST(FrameIndexTest, JumpsToTheLastMarkAtOrBeforeATime) {
  FrameIndex index;
  index.Bind(2, 100, 5000);
  EXPECT_EQ(index.JumpFor(1000), nullptr);
  index.Note({400, 300, 0});
  index.Note({800, 600, 1});
  index.Note({700, 500, 0});  // behind the last mark: not kept
  index.Note({1200, 900, 2});
  ASSERT_EQ(index.MarkCount(), 3u);
  EXPECT_EQ(index.JumpFor(299), nullptr);
  EXPECT_EQ(index.JumpFor(300)->position, 400u);
  EXPECT_EQ(index.JumpFor(899)->position, 800u);
  EXPECT_EQ(index.JumpFor(900)->state, 2u);
  EXPECT_EQ(index.JumpFor(100000)->position, 1200u);
  // The same walk shape keeps the marks; another drops them.
  index.Bind(2, 100, 5000);
  EXPECT_EQ(index.MarkCount(), 3u);
  index.Bind(2, 100, 5001);
  EXPECT_EQ(index.MarkCount(), 0u);
  index.Note({400, 300, 0});
  index.Bind(18, 100, 5001);
  EXPECT_EQ(index.MarkCount(), 0u);
}

// A walk that takes frames before the slice in (a preroll) needs a mark
// that leaves them: one that starts before the slice time, and for more
// than one frame the mark before that one.
TEST(FrameIndexTest, JumpsLeaveTheFramesOfAPreroll) {
  FrameIndex index;
  index.Bind(3, 0, 5000);
  index.Note({400, 300, 0});
  index.Note({800, 600, 1});
  index.Note({1200, 900, 2});
  EXPECT_EQ(index.JumpFor(900, 0)->position, 1200u);  // the slice's own first frame
  EXPECT_EQ(index.JumpFor(900, 1)->position, 800u);   // the frame before it is walked
  EXPECT_EQ(index.JumpFor(901, 1)->position, 1200u);
  EXPECT_EQ(index.JumpFor(900, 2)->position, 400u);
  EXPECT_EQ(index.JumpFor(900, FrameIndex::kStride + 1)->position, 400u);
  EXPECT_EQ(index.JumpFor(1000, FrameIndex::kStride + 2)->position, 400u);  // three marks back
  EXPECT_EQ(index.JumpFor(900, FrameIndex::kStride + 2), nullptr);
  EXPECT_EQ(index.JumpFor(300, 1), nullptr);
  EXPECT_EQ(index.JumpFor(600, 2), nullptr);
}

class SharedIndexWalkTest : public testing::Test {
 protected:
  void SetUp() override { Factory().Reset(); }
  void TearDown() override { Factory().Reset(); }

  // Runs the slice [from, to) ms of the source with `index` shared (or none).
  test::JobResult Cut(test::JobHarness& job, uint32_t from, uint32_t to, FrameIndex* index) {
    EXPECT_TRUE(job.Config().SetSplitStartTime(0));
    EXPECT_TRUE(job.Config().SetSplitEndTime(to));
    EXPECT_TRUE(from == 0 || job.Config().SetSplitStartTime(from));
    job.Control().ShareFrameIndex(index);
    return job.Run();
  }
};

// 200 frames of 10 ms. A first clip walks frames 0 to 99 and leaves marks;
// then frame 50 is damaged in place. A later clip that goes on from the last
// mark never reads it and writes the clip of frames 150 to 159, exactly as a
// walk from the first frame did before the damage; a walk from the first
// frame now fails on it.
TEST_F(SharedIndexWalkTest, ALaterClipGoesOnFromAMark) {
  const Bytes frames = test::BuildFrames(200);
  test::JobHarness job(test::TestParsers());
  job.SetSource(L"long.mp3", frames);
  const test::JobResult alone = Cut(job, 1500, 1600, nullptr);
  ASSERT_EQ(alone.errors, L"");
  EXPECT_EQ(alone.clip, test::FrameRange(frames, 150, 159));

  FrameIndex index;
  ASSERT_EQ(Cut(job, 0, 1000, &index).errors, L"");
  EXPECT_EQ(index.MarkCount(), 100 / FrameIndex::kStride);

  Bytes damaged = frames;
  damaged[50 * (test::kTestFrameHeaderBytes + 4)] = 'X';
  ASSERT_TRUE(test::WriteFileBytes(job.SourcePath(), damaged));
  const test::JobResult later = Cut(job, 1500, 1600, &index);
  EXPECT_EQ(later.errors, L"");
  EXPECT_EQ(later.clip, alone.clip);
  EXPECT_GT(index.MarkCount(), 100 / FrameIndex::kStride);
  EXPECT_NE(Cut(job, 1500, 1600, nullptr).errors, L"");
}

// The clips of consecutive slices with one index are the clips of one-clip
// runs, and only the last one tells that the media ended in its slice.
TEST_F(SharedIndexWalkTest, ConsecutiveSlicesEqualOneClipRuns) {
  const Bytes frames = test::BuildFrames(95);
  test::JobHarness job(test::TestParsers());
  job.SetSource(L"song.mp3", frames);
  FrameIndex index;
  for (uint32_t from = 0; from < 950; from += 300) {
    const uint32_t to = from + 300;
    const test::JobResult alone = Cut(job, from, to, nullptr);
    test::JobHarness shared(test::TestParsers());
    shared.SetSource(L"song.mp3", frames);
    const test::JobResult piece = Cut(shared, from, to, &index);
    EXPECT_EQ(piece.errors, L"") << from;
    EXPECT_EQ(piece.clip, alone.clip) << from;
    EXPECT_EQ(piece.clip, test::FrameRange(frames, from / 10, std::min(to / 10, 95u) - 1)) << from;
    EXPECT_EQ(shared.Control().MediaEnded(), to >= 950) << from;
  }
}

}  // namespace
