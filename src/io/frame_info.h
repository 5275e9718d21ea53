// The current frame (or byte range) of a parser's walk.
#pragma once

#include <cstdint>

struct FrameInfo {
  uint64_t start;        // source position of a byte range to copy (CopySlice)
  uint64_t bytes;        // length of the current frame, or of the range
  uint64_t samples;      // samples of the frame; after CopyFrames, the total copied
  uint32_t sample_rate;  // samples per second of the frame: its duration is samples / rate
};
