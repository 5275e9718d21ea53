#include "formats/wave/wave_slice.h"

namespace {

// The fact total, when the data's blocks can hold that many samples.
bool IsTrustedTotal(const WaveBlockLayout& layout) {
  if (layout.fact_total == 0) return false;
  // A partial last block may hold samples too: count it as whole.
  const uint64_t blocks = layout.data_bytes / layout.block_bytes +
                          (layout.data_bytes % layout.block_bytes != 0 ? 1 : 0);
  // Compared as blocks, so that no product can overflow.
  const uint64_t needed = layout.fact_total / layout.samples_per_block +
                          (layout.fact_total % layout.samples_per_block != 0 ? 1 : 0);
  return needed <= blocks;
}

}  // namespace

uint64_t WaveSlice::DataEndSample(const WaveBlockLayout& layout) {
  if (IsTrustedTotal(layout)) return layout.fact_total;
  return layout.data_bytes / layout.block_bytes * layout.samples_per_block;
}

bool WaveSlice::Compute(const TimeSlice& slice, const WaveBlockLayout& layout) {
  layout_ = layout;
  start_ = bytes_ = first_sample_ = samples_ = 0;
  cut_at_data_end_ = counted_in_frames_ = false;
  if (layout.samples_per_block == 0 || layout.block_bytes == 0) return false;
  start_sample_ = TimeSlice::SampleAt(slice.start_ticks, layout.sample_rate);
  end_sample_ = TimeSlice::SampleAt(slice.end_ticks, layout.sample_rate);
  const uint64_t start_block = start_sample_ / layout.samples_per_block;
  const uint64_t end_block = end_sample_ / layout.samples_per_block;
  if (start_block >= end_block) return false;

  // Block offsets are compared in whole blocks first, so that a far end
  // (a 16-hour slice end) cannot overflow the byte product.
  const uint64_t whole_blocks = layout.data_bytes / layout.block_bytes;
  if (start_block > whole_blocks) return false;
  const uint64_t start_offset = start_block * layout.block_bytes;
  if (start_offset >= layout.data_bytes) return false;

  uint64_t end_offset = layout.data_bytes;
  if (end_block <= whole_blocks) {
    end_offset = end_block * layout.block_bytes;
  } else {
    cut_at_data_end_ = true;
  }
  start_ = layout.payload_start + start_offset;
  bytes_ = end_offset - start_offset;
  first_sample_ = start_block * layout.samples_per_block;
  Count();
  return true;
}

void WaveSlice::TakeFrames(uint64_t start, uint64_t bytes, uint64_t first_sample,
                           uint64_t samples) {
  start_ = start;
  bytes_ = bytes;
  first_sample_ = first_sample;
  samples_ = samples;
  cut_at_data_end_ = false;
  counted_in_frames_ = true;
}

void WaveSlice::Recount(uint64_t fact_total) {
  layout_.fact_total = fact_total;
  if (!counted_in_frames_) Count();
}

void WaveSlice::Count() {
  const uint64_t data_end = DataEndSample(layout_);
  uint64_t sample_end = end_sample_;
  if (cut_at_data_end_ || (IsTrustedTotal(layout_) && sample_end > data_end)) {
    sample_end = data_end;
  }
  samples_ = sample_end > start_sample_ ? sample_end - start_sample_ : 0;
}
