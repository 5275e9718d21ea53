#include "formats/mpeg/mpeg_frame_trail.h"

void MpegFrameTrail::Add(uint64_t position, uint64_t bytes) {
  if (count_ != 0) {
    const Frame& last = Newest(0);
    if (last.position == position) return;
    if (last.position + last.bytes != position) count_ = 0;
  }
  frames_[next_] = Frame{position, bytes};
  next_ = (next_ + 1) % kFrames;
  if (count_ < kFrames) ++count_;
}

bool MpegFrameTrail::Before(uint64_t position, size_t back, Frame* frame) const {
  if (count_ == 0) return false;
  // The trail's frames follow each other without a gap; it reaches
  // `position` when its newest frame starts there or ends there.
  const Frame& newest = Newest(0);
  size_t skip = 0;
  if (newest.position == position) {
    skip = 1;
  } else if (newest.position + newest.bytes != position) {
    return false;
  }
  if (back + skip >= count_) return false;
  *frame = Newest(back + skip);
  return true;
}
