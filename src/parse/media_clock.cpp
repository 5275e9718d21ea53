#include "parse/media_clock.h"

#include <limits>

void MediaClock::Advance(uint64_t samples, uint32_t sample_rate) {
  if (sample_rate == 0) return;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t ticks;
  if (kTicksPerSecond % sample_rate == 0) {
    const uint64_t per_sample = kTicksPerSecond / sample_rate;
    ticks = samples > kMax / per_sample ? kMax : samples * per_sample;
  } else {
    // NOTE: samples x ticks per second stays in 64 bits for any frame (up to
    // 6.5e11 samples); beyond that the frame saturates the clock.
    ticks = samples > kMax / kTicksPerSecond
                ? kMax
                : (samples * kTicksPerSecond + sample_rate / 2) / sample_rate;
  }
  ticks_ = ticks > kMax - ticks_ ? kMax : ticks_ + ticks;
}
