// WaveMpegFrames: the MPEG audio frames of a WAVE data chunk (format tags
// 0x0050, MPEG-1 Layer I and II, and 0x0055, MPEG Layer III), walked header
// by header. Their lengths vary from frame to frame (padding, a variable bit
// rate), and the block size the format chunk gives is not theirs, so a
// slice takes whole frames, found by their headers, as in an MPEG audio
// file: every frame whose first sample lies in the slice.
//
// The first frame is the first header within kFirstFrameSearchBytes of the
// data's start that the header one frame on confirms (or the end of the
// data). The walk ends at the first bytes that are no frame of the first
// one's stream (version, layer, sample rate), at a free-format header (no
// length) and at a frame that runs past the data.
#pragma once

#include <cstdint>

#include "job/time_slice.h"

class MediaReader;

class WaveMpegFrames {
 public:
  static constexpr uint64_t kFirstFrameSearchBytes = 4096;

  // The frames of the slice.
  struct Range {
    uint64_t start = 0;         // source position of the first frame
    uint64_t bytes = 0;         // of all the frames
    uint64_t first_sample = 0;  // the first frame's first sample, per channel
    uint64_t samples = 0;       // per channel
  };

  // Walks the data [payload_start, payload_start + data_bytes) from its
  // first frame to the slice's end. False when no frame starts in the
  // slice. The reader's cursor comes back to where it stood.
  [[nodiscard]] static bool FindSlice(MediaReader& reader, uint64_t payload_start,
                                      uint64_t data_bytes, const TimeSlice& slice, Range* range);
};
