#include "job/time_slice.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kTicksPerCdFrame = TimeSlice::kTicksPerSecond / 75;

// A CD frame (1/75 s) is exactly 588 samples at 44.1 kHz; a millisecond is
// ms x rate / 1000 samples, rounded down.
TEST(TimeSliceTest, SampleAtIsExactForFramesAndMilliseconds) {
  for (uint64_t frame : {0ull, 1ull, 74ull, 75ull, 17999ull, 4319999ull}) {
    EXPECT_EQ(TimeSlice::SampleAt(frame * kTicksPerCdFrame, 44100), frame * 588) << frame;
    EXPECT_EQ(TimeSlice::SampleAt(frame * kTicksPerCdFrame, 88200), frame * 1176) << frame;
  }
  EXPECT_EQ(TimeSlice::SampleAt(TimeSlice::TicksOfMs(1), 44100), 44u);
  EXPECT_EQ(TimeSlice::SampleAt(TimeSlice::TicksOfMs(999), 8000), 7992u);
  EXPECT_EQ(TimeSlice::SampleAt(TimeSlice::TicksOfMs(57600000), 96000), 5529600000u);
  // Far past 64 bits in the product: 2^32 ms at 192 kHz.
  EXPECT_EQ(TimeSlice::SampleAt(TimeSlice::TicksOfMs(4294967295ull), 192000),
            824633720640ull);
}

// A sample lies in the slice when its start time does: sample 588 at
// 44.1 kHz starts exactly on CD frame 1, sample 587 just before it.
TEST(TimeSliceTest, SamplesAgainstTheEndsOfTheSlice) {
  TimeSlice slice;
  slice.start_ticks = kTicksPerCdFrame;
  slice.end_ticks = 2 * kTicksPerCdFrame;
  EXPECT_FALSE(slice.SampleAtOrAfterStart(587, 44100));
  EXPECT_TRUE(slice.SampleAtOrAfterStart(588, 44100));
  EXPECT_FALSE(slice.SampleAtOrAfterEnd(1175, 44100));
  EXPECT_TRUE(slice.SampleAtOrAfterEnd(1176, 44100));
  // A time between two samples: the first sample at or after it.
  slice.start_ticks = TimeSlice::TicksOfMs(1000) + 1;
  EXPECT_FALSE(slice.SampleAtOrAfterStart(48000, 48000));
  EXPECT_TRUE(slice.SampleAtOrAfterStart(48001, 48000));
  // No overflow at the largest counts.
  slice.end_ticks = TimeSlice::TicksOfMs(4294967295ull);
  EXPECT_FALSE(slice.SampleAtOrAfterEnd(68719476735ull, 192000));
}

TEST(TimeSliceTest, FramesAgainstTheEndsOfTheSlice) {
  TimeSlice slice;
  slice.start_ticks = 100;
  slice.end_ticks = 200;
  EXPECT_FALSE(slice.StartsBefore(99));
  EXPECT_TRUE(slice.StartsBefore(100));
  EXPECT_FALSE(slice.EndsBefore(199));
  EXPECT_TRUE(slice.EndsBefore(200));
  EXPECT_EQ(TimeSlice().EndMs(), kLargestTimestampMs);
}

}  // namespace
