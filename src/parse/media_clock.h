// MediaClock: the start time of the next frame of a frame walk, exact.
//
// Time is counted in the slice's ticks of 1/28,224,000 s (job/time_slice.h).
// Every sample rate of MPEG audio
// (8 to 48 kHz, MPEG 2.5 included) and of ADTS AAC (8 to 96 kHz) divides
// that tick rate, so a frame of n samples at r Hz lasts exactly
// n x (28,224,000 / r) ticks and the sum stays exact over any number of
// frames, also when the sample rate changes mid-stream. A millisecond is
// 28,224 ticks, so slice times compare exactly as well: for a constant rate
// the test is the same as (samples before the frame) x 1000 against
// ms x rate.
//
// 16 hours are 1.6e12 ticks; the count saturates long before it could wrap.
#pragma once

#include <cstdint>

#include "job/time_slice.h"

class MediaClock {
 public:
  static constexpr uint64_t kTicksPerSecond = TimeSlice::kTicksPerSecond;
  static constexpr uint64_t kTicksPerMillisecond = TimeSlice::kTicksPerMillisecond;

  MediaClock() = default;
  // A clock that starts at `ticks` (a walk that goes on from a known frame).
  explicit MediaClock(uint64_t ticks) : ticks_(ticks) {}

  // Moves the clock on by a frame of `samples` at `sample_rate` Hz. A rate
  // that does not divide the tick rate (none of MPEG audio or ADTS does)
  // counts to the nearest tick; a rate of 0 adds no time.
  void Advance(uint64_t samples, uint32_t sample_rate);
  // The clock has reached `ticks`: its time is at or after it.
  bool Reached(uint64_t ticks) const { return ticks_ >= ticks; }
  uint64_t Ticks() const { return ticks_; }

 private:
  uint64_t ticks_ = 0;
  // The last rate seen and its ticks per sample (0: no whole number), so
  // that a walk over frames of one rate divides once, not at every frame.
  uint32_t last_rate_ = 0;
  uint64_t last_ticks_per_sample_ = 0;
};
