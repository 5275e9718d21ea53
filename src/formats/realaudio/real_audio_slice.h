// The byte range of a time slice in RealAudio audio.
//
// The audio is a run of fixed-size interleave blocks at a constant bit rate,
// so a time maps to a byte offset: the bits up to that time, in whole bytes,
// rounded up to whole blocks. A slice is copied from the start offset up to
// the end offset, cut at the end of the audio.
#pragma once

#include <cstdint>

struct RealAudioSlice {
  uint64_t start_offset;  // from the first audio byte
  uint64_t end_offset;    // first byte after the slice, at most the audio size
  // Bytes to copy; 0 when the start lies at or past the end of the audio.
  uint64_t bytes() const { return end_offset > start_offset ? end_offset - start_offset : 0; }
};

// The offset of time `ms`: block_bytes * ceil((trunc(bit_rate * ms / 1000) / 8)
// / block_bytes), in 64-bit integers (a 32-bit bit count would wrap past
// 4 Gbit).
// block_bytes must not be 0.
uint64_t RealAudioTimeOffset(uint32_t bit_rate, uint64_t block_bytes, uint32_t ms);

// The slice [start_ms, end_ms) of audio of `media_size` bytes. False when the
// rounded start offset is not below the rounded end offset (nothing to copy).
// The end offset is then cut to media_size. block_bytes must not be 0.
[[nodiscard]] bool ComputeRealAudioSlice(uint32_t bit_rate, uint64_t block_bytes, uint32_t start_ms,
                                         uint32_t end_ms, uint64_t media_size, RealAudioSlice* slice);
