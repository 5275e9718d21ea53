#include "formats/wave/wave_slice.h"

namespace {

// Seconds per millisecond, held in single precision.
constexpr float kSecondsPerMillisecond = 0.001f;

}  // namespace

uint64_t WaveSlice::SampleAt(uint32_t ms, uint32_t sample_rate) {
  // Exact in double up to 2^53; the product stays far below that.
  return uint64_t(double(ms) * double(sample_rate) * double(kSecondsPerMillisecond));
}

bool WaveSlice::Compute(uint32_t start_ms, uint32_t end_ms, const WaveBlockLayout& layout) {
  start_ = bytes_ = samples_ = 0;
  cut_at_data_end_ = false;
  if (layout.samples_per_block == 0 || layout.block_bytes == 0) return false;
  const uint64_t start_sample = SampleAt(start_ms, layout.sample_rate);
  const uint64_t end_sample = SampleAt(end_ms, layout.sample_rate);
  const uint64_t start_block = start_sample / layout.samples_per_block;
  const uint64_t end_block = end_sample / layout.samples_per_block;
  if (start_block >= end_block) return false;

  // Block offsets are compared in whole blocks first, so that a far end
  // (a 16-hour slice end) cannot overflow the byte product.
  const uint64_t whole_blocks = layout.data_bytes / layout.block_bytes;
  if (start_block > whole_blocks) return false;
  const uint64_t start_offset = start_block * layout.block_bytes;
  if (start_offset >= layout.data_bytes) return false;

  uint64_t end_offset;
  uint64_t sample_end;
  if (end_block <= whole_blocks) {
    end_offset = end_block * layout.block_bytes;
    sample_end = end_sample;
  } else {
    end_offset = layout.data_bytes;
    sample_end = layout.fact_total;
    cut_at_data_end_ = true;
  }
  start_ = layout.payload_start + start_offset;
  bytes_ = end_offset - start_offset;
  samples_ = sample_end > start_sample ? sample_end - start_sample : 0;
  return true;
}
