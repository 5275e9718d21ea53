// The byte range of a time slice in RealAudio audio.
//
// The audio is a run of fixed-size interleave blocks at a constant bit rate,
// so a time maps to a byte offset: the bits up to that time, in whole bytes,
// rounded up to whole blocks. A slice is copied from the start offset up to
// the end offset, cut at the end of the audio.
#pragma once

#include <cstdint>

#include "job/time_slice.h"

struct RealAudioSlice {
  uint64_t start_offset;  // from the first audio byte
  uint64_t end_offset;    // first byte after the slice, at most the audio size
  // Bytes to copy; 0 when the start lies at or past the end of the audio.
  uint64_t bytes() const { return end_offset > start_offset ? end_offset - start_offset : 0; }
};

// The offset of the time `ticks` (TimeSlice): block_bytes * ceil((bits / 8)
// / block_bytes) with bits = trunc(bit_rate * ticks / 28,224,000) (for
// whole milliseconds trunc(bit_rate * ms / 1000)), exact. block_bytes must
// not be 0.
uint64_t RealAudioTimeOffset(uint32_t bit_rate, uint64_t block_bytes, uint64_t ticks);

// The slice of audio of `media_size` bytes. False when the rounded start
// offset is not below the rounded end offset (nothing to copy). The end
// offset is then cut to media_size. block_bytes must not be 0.
[[nodiscard]] bool ComputeRealAudioSlice(uint32_t bit_rate, uint64_t block_bytes,
                                         const TimeSlice& time, uint64_t media_size,
                                         RealAudioSlice* slice);
