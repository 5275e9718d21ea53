// WaveSlice: the byte range of a WAVE data chunk that holds a time slice in
// whole blocks, and the sample count that the clip's fact chunk declares.
//
// A time t (ms) falls on sample trunc(t x rate x 0.001), and the slice takes
// the blocks from the start sample's block up to, not including, the end
// sample's block. A slice that runs past the data is cut at its end.
#pragma once

#include <cstdint>

// Where the blocks of a data chunk lie and what they hold.
struct WaveBlockLayout {
  uint32_t sample_rate;        // Hz
  uint64_t samples_per_block;  // per channel; not 0
  uint64_t block_bytes;        // not 0
  uint64_t payload_start;      // source position of the first data byte
  uint64_t data_bytes;         // the data chunk's declared size
  uint64_t fact_total;         // the fact chunk's count (per channel); 0 without one
};

class WaveSlice {
 public:
  // The sample that time `ms` falls on: trunc(ms x rate x 0.001) with the
  // constant in single precision, as the walk of every format times slices.
  // 64-bit: 16 hours at 96 kHz is past 32 bits.
  static uint64_t SampleAt(uint32_t ms, uint32_t sample_rate);

  // Computes the range of the slice [start_ms, end_ms). False when it holds
  // no whole block, or starts at or past the end of the data.
  [[nodiscard]] bool Compute(uint32_t start_ms, uint32_t end_ms, const WaveBlockLayout& layout);

  // Source position of the first byte to copy.
  uint64_t Start() const { return start_; }
  // Bytes to copy.
  uint64_t Bytes() const { return bytes_; }
  // Samples per channel from the start sample to the end sample (the fact
  // total when the slice was cut at the data end).
  uint64_t Samples() const { return samples_; }
  // True when the slice ran past the data and was cut at its end.
  bool CutAtDataEnd() const { return cut_at_data_end_; }

 private:
  uint64_t start_ = 0;
  uint64_t bytes_ = 0;
  uint64_t samples_ = 0;
  bool cut_at_data_end_ = false;
};
