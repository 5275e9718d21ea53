#include "parse/media_clock.h"

#include <limits>

void MediaClock::Advance(uint64_t samples, uint32_t sample_rate) {
  if (sample_rate == 0) return;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  if (sample_rate != last_rate_) {
    last_rate_ = sample_rate;
    last_ticks_per_sample_ =
        kTicksPerSecond % sample_rate == 0 ? kTicksPerSecond / sample_rate : 0;
  }
  uint64_t ticks;
  if (last_ticks_per_sample_ != 0) {
    if (__builtin_mul_overflow(samples, last_ticks_per_sample_, &ticks)) ticks = kMax;
  } else {
    // NOTE: samples x ticks per second stays in 64 bits for any frame (up to
    // 6.5e11 samples); beyond that the frame saturates the clock.
    ticks = samples > kMax / kTicksPerSecond
                ? kMax
                : (samples * kTicksPerSecond + sample_rate / 2) / sample_rate;
  }
  ticks_ = ticks > kMax - ticks_ ? kMax : ticks_ + ticks;
}
