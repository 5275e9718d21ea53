// TimeSlice: the slice of a job, [start, end), in exact time.
//
// Times are counted in ticks of 1/28,224,000 s. That rate holds a
// millisecond (28,224 ticks), a CD frame of 1/75 s (376,320 ticks) and one
// sample of every rate the formats use (8 to 192 kHz, the MPEG and AAC
// rates, 44.1 kHz and its multiples) exactly, so a slice given in
// milliseconds, in CD frames or in samples is held as it was given, and the
// question "does this frame or sample lie in the slice" has one exact answer
// per time base:
//   a frame that starts at clock time t (ticks):  start <= t < end;
//   sample n at r Hz, which starts at n / r s:     start <= n x 28,224,000 / r < end.
#pragma once

#include <cstdint>

#include "job/time_limits.h"

struct TimeSlice {
  static constexpr uint64_t kTicksPerSecond = 28224000;
  static constexpr uint64_t kTicksPerMillisecond = kTicksPerSecond / 1000;

  static constexpr uint64_t TicksOfMs(uint64_t ms) { return ms * kTicksPerMillisecond; }
  // Whole milliseconds of `ticks`, rounded down.
  static constexpr uint64_t MsOf(uint64_t ticks) { return ticks / kTicksPerMillisecond; }
  // The sample that the time `ticks` falls on at `rate` Hz: ticks x rate /
  // 28,224,000, rounded down (for whole milliseconds: ms x rate / 1000).
  static uint64_t SampleAt(uint64_t ticks, uint64_t rate);

  uint64_t start_ticks = 0;
  uint64_t end_ticks = TicksOfMs(kLargestTimestampMs);

  // A frame that starts at clock time `ticks`.
  bool StartsBefore(uint64_t ticks) const { return start_ticks <= ticks; }
  bool EndsBefore(uint64_t ticks) const { return end_ticks <= ticks; }
  // Sample `sample` at `rate` Hz starts at or after the slice's start, or
  // its end.
  bool SampleAtOrAfterStart(uint64_t sample, uint64_t rate) const;
  bool SampleAtOrAfterEnd(uint64_t sample, uint64_t rate) const;

  uint32_t StartMs() const { return uint32_t(MsOf(start_ticks)); }
  uint32_t EndMs() const { return uint32_t(MsOf(end_ticks)); }
};
