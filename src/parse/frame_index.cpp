#include "parse/frame_index.h"

#include <algorithm>

void FrameIndex::Bind(uint32_t format, uint64_t first_frame, uint64_t media_end) {
  if (format == format_ && first_frame == first_frame_ && media_end == media_end_) return;
  format_ = format;
  first_frame_ = first_frame;
  media_end_ = media_end;
  marks_.clear();
}

// NOTE: a mark that starts before `time` leaves at least its own frame
// before the first frame at or after it; each mark before that one, kStride
// frames more.
const FrameIndex::Mark* FrameIndex::JumpFor(uint64_t time, uint32_t frames_before) const {
  auto after = frames_before == 0
                   ? std::upper_bound(marks_.begin(), marks_.end(), time,
                                      [](uint64_t t, const Mark& mark) { return t < mark.time; })
                   : std::lower_bound(marks_.begin(), marks_.end(), time,
                                      [](const Mark& mark, uint64_t t) { return mark.time < t; });
  const ptrdiff_t back =
      frames_before > 1 ? ptrdiff_t(1 + (frames_before - 1 + kStride - 1) / kStride) : 1;
  if (after - marks_.begin() < back) return nullptr;
  return &*(after - back);
}

void FrameIndex::Note(const Mark& frame) {
  if (marks_.empty() || frame.time > marks_.back().time) marks_.push_back(frame);
}
