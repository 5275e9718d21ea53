#include "parse/frame_index.h"

#include <algorithm>

void FrameIndex::Bind(uint32_t format, uint64_t first_frame, uint64_t media_end) {
  if (format == format_ && first_frame == first_frame_ && media_end == media_end_) return;
  format_ = format;
  first_frame_ = first_frame;
  media_end_ = media_end;
  marks_.clear();
}

const FrameIndex::Mark* FrameIndex::JumpFor(uint64_t time) const {
  auto after = std::upper_bound(marks_.begin(), marks_.end(), time,
                                [](uint64_t t, const Mark& mark) { return t < mark.time; });
  if (after == marks_.begin()) return nullptr;
  return &*(after - 1);
}

void FrameIndex::Note(const Mark& frame) {
  if (marks_.empty() || frame.time > marks_.back().time) marks_.push_back(frame);
}
