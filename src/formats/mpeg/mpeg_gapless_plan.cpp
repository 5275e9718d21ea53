/*
 * Maps a slice of source samples onto decoder-output positions by adding `lead`, and from those
 * positions picks the frame range to copy, with one or two preroll frames in front. Positions
 * saturate instead of wrapping. The constructor does all the frame arithmetic once. Delay and
 * Padding then take the frames the clip actually starts and ends with, which may include a silent
 * front frame, and turn them into the LAME tag's 12-bit trims.
 */
#include "formats/mpeg/mpeg_gapless_plan.h"

#include <algorithm>
#include <limits>

namespace {

// The saturation ceiling: a position that would overflow stays here.
constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();

// Saturating add: with `b` 10 and `a` kNoEnd - 5, the result is kNoEnd rather than a wrapped 4.
uint64_t AddCapped(uint64_t a, uint64_t b) { return a > kNoEnd - b ? kNoEnd : a + b; }

}  // namespace

MpegGaplessPlan::MpegGaplessPlan(uint32_t samples_per_frame, uint32_t granules, uint64_t lead,
                                 uint64_t first_sample, uint64_t end_sample)
    : samples_per_frame_(samples_per_frame == 0 ? 1 : samples_per_frame),
      first_position_(AddCapped(first_sample, lead)),
      end_position_(AddCapped(end_sample, lead)) {
  // One preroll frame for two-granule frames, two for one-granule frames.
  const uint64_t preroll = granules >= 2 ? 1 : 2;
  start_frame_ = first_position_ / samples_per_frame_;
  // Example: N 1152 and first position 3000 give start frame 2; with preroll 1 the first frame is
  // 1. The result never drops below 0.
  first_frame_ = start_frame_ > preroll ? start_frame_ - preroll : 0;
  // An empty slice copies nothing, not even the frames before it.
  end_frame_ = end_position_ <= first_position_ ? first_frame_
                                                : (end_position_ - 1) / samples_per_frame_ + 1;
}

uint64_t MpegGaplessPlan::FirstOffset(uint64_t first_frame) const {
  const uint64_t start = first_frame * samples_per_frame_;
  // Example: first frame 1 starts at 1152, so the offset is 3000 - 1152 = 1848. It is 0 when the
  // frame starts at or after the first sample.
  return first_position_ > start ? first_position_ - start : 0;
}

bool MpegGaplessPlan::NeedsSilentFront(uint64_t first_frame) const {
  // An offset below 529 would need a negative delay.
  return FirstOffset(first_frame) < kDecoderDelay;
}

uint32_t MpegGaplessPlan::Delay(uint64_t first_frame, bool silent_front) const {
  // A silent front frame pushes every sample one frame later.
  const uint64_t offset = FirstOffset(first_frame) + (silent_front ? samples_per_frame_ : 0);
  // Example: 1848 - 529 = 1319 samples of delay.
  const uint64_t delay = offset > kDecoderDelay ? offset - kDecoderDelay : 0;
  return uint32_t(std::min<uint64_t>(delay, kLargestTrim));
}

uint32_t MpegGaplessPlan::Padding(uint64_t last_frame, bool ends_with_source,
                                  uint32_t source_padding) const {
  // Example: last frame 4 with N 1152 ends at 5760. A slice end of 5000 gives padding 5760 + 529 -
  // 5000 = 1289.
  const uint64_t frames_end = (last_frame + 1) * samples_per_frame_;
  uint64_t end = std::min(end_position_, frames_end);
  if (ends_with_source) {
    // The source's own end: its decoder stops there, and so must the clip's.
    const uint64_t source_end = frames_end + kDecoderDelay > source_padding
                                    ? frames_end + kDecoderDelay - source_padding
                                    : 0;
    end = std::min(end, source_end);
  }
  // `end` never exceeds `frames_end`, so this cannot go negative.
  const uint64_t padding = frames_end + kDecoderDelay - end;
  return uint32_t(std::min<uint64_t>(padding, kLargestTrim));
}
