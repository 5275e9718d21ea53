// FrameIndex: the frames that the jobs of one run have walked in one source,
// so that a later clip jumps close to its first frame instead of walking the
// source from its first frame again.
//
// A walk notes every kStride-th frame it reads (source position, start time
// and what else the walk knew there); a later walk of the same source takes
// the last mark that starts at or before its slice start and goes on from
// there exactly as a walk from the first frame would. Marks lie only where a
// walk has gone, so a source with damage is refused by each later clip as by
// a one-clip run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FrameIndex {
 public:
  // Frames between two marks: a jump walks at most this many frames more.
  static constexpr uint64_t kStride = 16;

  struct Mark {
    uint64_t position = 0;  // the frame's first byte in the source
    uint64_t time = 0;      // its start: clock ticks or first sample, per format
    uint32_t state = 0;     // what else the walk knew there (per format)
  };

  // Ties the marks to one walk shape: the format, the position of the first
  // frame and the media data end. Another shape (another source, a file that
  // changed) drops the marks.
  void Bind(uint32_t format, uint64_t first_frame, uint64_t media_end);
  // The last mark whose time is at or before `time`; none when no mark is.
  // With `frames_before`, a mark from which the walk still reads at least
  // that many frames before the first one that starts at or after `time`.
  const Mark* JumpFor(uint64_t time, uint32_t frames_before = 0) const;
  // A frame the walk read (the walk offers every kStride-th one); kept when
  // it starts after the last mark, so marks stay in order.
  void Note(const Mark& frame);
  size_t MarkCount() const { return marks_.size(); }

 private:
  uint32_t format_ = 0;
  uint64_t first_frame_ = 0;
  uint64_t media_end_ = 0;
  std::vector<Mark> marks_;
};
