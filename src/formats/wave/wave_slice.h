// WaveSlice: the byte range of a WAVE data chunk that holds a time slice in
// whole blocks, and the sample count that the clip's fact chunk declares.
//
// A time falls on the sample TimeSlice::SampleAt gives (truncated; for whole
// milliseconds t x rate / 1000), and the slice takes the blocks from the
// start sample's block up
// to, not including, the end sample's block. A slice that runs past the
// data is cut at its end.
#pragma once

#include <cstdint>

#include "job/time_slice.h"

// Where the blocks of a data chunk lie and what they hold.
struct WaveBlockLayout {
  uint32_t sample_rate;        // Hz
  uint64_t samples_per_block;  // per channel; not 0
  uint64_t block_bytes;        // not 0
  uint64_t payload_start;      // source position of the first data byte
  uint64_t data_bytes;         // the data chunk's size
  uint64_t fact_total;         // the fact chunk's count (per channel); 0 without one
};

class WaveSlice {
 public:

  // The sample at which the data ends: the fact total when it can be right
  // (not 0, and not more than the data's blocks can hold), else the samples
  // of the data's whole blocks. Sizes written by a program that could not
  // seek back (to a pipe) give a fact total far past the data.
  static uint64_t DataEndSample(const WaveBlockLayout& layout);

  // Computes the range of the slice. False when it holds
  // no whole block, or starts at or past the end of the data.
  [[nodiscard]] bool Compute(const TimeSlice& slice, const WaveBlockLayout& layout);
  // The range of a slice found by other means: whole frames of their own
  // lengths (WaveMpegFrames), which hold `samples` per channel from
  // `first_sample` on. A fact total learnt later changes nothing.
  void TakeFrames(uint64_t start, uint64_t bytes, uint64_t first_sample, uint64_t samples);
  // Counts the clip's samples again with a fact total learnt after Compute
  // (a fact chunk that follows the data).
  void Recount(uint64_t fact_total);

  // Source position of the first byte to copy.
  uint64_t Start() const { return start_; }
  // Bytes to copy.
  uint64_t Bytes() const { return bytes_; }
  // The clip's first sample in the source (per channel): the first sample
  // of the block that holds the start time.
  uint64_t FirstSample() const { return first_sample_; }
  // Samples per channel from the start sample to the end sample, the end
  // held at the data end sample when the fact total is to be trusted (and
  // taken from it when the slice was cut at the data end).
  uint64_t Samples() const { return samples_; }
  // True when the slice ran past the data and was cut at its end.
  bool CutAtDataEnd() const { return cut_at_data_end_; }

 private:
  void Count();

  WaveBlockLayout layout_ = {};
  uint64_t start_sample_ = 0;
  uint64_t end_sample_ = 0;
  uint64_t start_ = 0;
  uint64_t bytes_ = 0;
  uint64_t first_sample_ = 0;
  uint64_t samples_ = 0;
  bool cut_at_data_end_ = false;
  bool counted_in_frames_ = false;
};
