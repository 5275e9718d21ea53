// MpegFrameTrail: the last frames a walk read, where each one stands in the
// source and how long it is, so that the main data a clip's first frame
// takes from the frames before it (its bit reservoir) can be read back.
// A frame that does not follow the one before it directly (a walk that
// jumped ahead) starts the trail anew.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class MpegFrameTrail {
 public:
  // Enough frames for the largest reservoir (511 bytes) in all but the
  // shortest frames of the lowest bit rates.
  static constexpr size_t kFrames = 64;

  struct Frame {
    uint64_t position;
    uint64_t bytes;
  };

  // The frame at `position` of `bytes` bytes was read. Reading the same
  // frame again (a walk that looks twice) changes nothing.
  void Add(uint64_t position, uint64_t bytes);
  // The frames before the one at `position`, the nearest first:
  // Before(position, 0) is the frame that ends at `position`. False past
  // the trail's start.
  [[nodiscard]] bool Before(uint64_t position, size_t back, Frame* frame) const;

 private:
  const Frame& Newest(size_t back) const { return frames_[(next_ + kFrames - 1 - back) % kFrames]; }

  std::array<Frame, kFrames> frames_{};
  size_t count_ = 0;
  size_t next_ = 0;
};
