/*
 * Converts slice times to sample numbers and tests sample starts against the slice's bounds
 * exactly, by integer products instead of rounded division.
 */
#include "job/time_slice.h"

#include "core/exact_math.h"

uint64_t TimeSlice::SampleAt(uint64_t ticks, uint64_t rate) {
  return exact::MultiplyDivide(ticks, rate, kTicksPerSecond);
}

bool TimeSlice::SampleAtOrAfterStart(uint64_t sample, uint64_t rate) const {
  // Cross-multiplied, so nothing is rounded: sample 44,100 at 44,100 Hz against a start of
  // 28,224,000 ticks gives equal products, so the sample counts as at the start.
  return exact::CompareProducts(sample, kTicksPerSecond, start_ticks, rate) >= 0;
}

bool TimeSlice::SampleAtOrAfterEnd(uint64_t sample, uint64_t rate) const {
  return exact::CompareProducts(sample, kTicksPerSecond, end_ticks, rate) >= 0;
}
