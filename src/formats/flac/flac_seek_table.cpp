/*
 * Loads and stores 18-byte seek points, chooses which source points a slice keeps and where the
 * frame walk jumps, and re-bases the kept points on the copied frames. FlacSeekSelection takes
 * Begin and then one Offer per source point in table order. FlacSeekRebase takes Begin with the
 * kept records, OnCopiedFrame for each copied frame in clip order, then Finish, and only then
 * Store.
 */
#include "formats/flac/flac_seek_table.h"

#include "io/byte_order.h"

namespace {
// Products of a rate and a time use this constant in single precision.
constexpr float kMillisecondsPerSecondInverse = 0.001f;
}  // namespace

FlacSeekPoint FlacSeekPoint::Load(const uint8_t* bytes) {
  return {io::LoadU64BE(bytes + kSampleNumberOffsetBytes),
          io::LoadU64BE(bytes + kByteOffsetOffsetBytes),
          io::LoadU16BE(bytes + kFrameSamplesOffsetBytes)};
}

void FlacSeekPoint::Store(uint8_t* bytes) const {
  io::StoreU64BE(bytes + kSampleNumberOffsetBytes, sample_number);
  io::StoreU64BE(bytes + kByteOffsetOffsetBytes, byte_offset);
  io::StoreU16BE(bytes + kFrameSamplesOffsetBytes, frame_samples);
}

void FlacSeekSelection::Begin(uint32_t sample_rate, const TimeSlice& slice) {
  // At 44100 Hz, 44100 * 0.001f truncates to 44, so a slice starting at 1000 ms keeps points from
  // sample 44000 on.
  const uint64_t per_ms = uint64_t(float(sample_rate) * kMillisecondsPerSecondInverse);
  start_sample_ = uint64_t(slice.StartMs()) * per_ms;
  end_sample_ = uint64_t(slice.EndMs()) * per_ms;
  exact_start_sample_ = TimeSlice::SampleAt(slice.start_ticks, sample_rate);
  empty_ = slice.start_ticks >= slice.end_ticks;
  ended_ = false;
  has_jump_ = false;
  jump_ = {};
}

bool FlacSeekSelection::Offer(const FlacSeekPoint& point) {
  if (point.IsPlaceholder()) return false;
  const bool before_start = point.sample_number <= exact_start_sample_;
  // Any point at or before the exact start can become the jump, whether or not it is kept; the one
  // with the latest sample wins.
  if (before_start && (!has_jump_ || point.sample_number > jump_.sample_number)) {
    jump_ = point;
    has_jump_ = true;
  }
  if (ended_) return false;
  if (point.sample_number >= end_sample_) {
    ended_ = true;
    return false;
  }
  return point.sample_number >= start_sample_;
}

void FlacSeekRebase::Begin(const uint8_t* records, uint32_t count) {
  points_.clear();
  points_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    points_.push_back(FlacSeekPoint::Load(records + uint64_t(i) * FlacSeekPoint::kBytes));
  }
  next_ = 0;
  has_base_ = false;
  base_sample_ = 0;
}

void FlacSeekRebase::OnCopiedFrame(uint64_t first_sample, uint64_t block_size,
                                   uint64_t clip_offset) {
  if (!has_base_) {
    base_sample_ = first_sample;
    has_base_ = true;
  }
  const uint64_t end_sample = first_sample + block_size;
  // Each point whose sample lies before this frame's end takes this frame. For example, with base
  // 8192, a frame at sample 12288 of 4096 samples at clip offset 9000 turns a point at 14000 into
  // sample 4096, offset 9000, 4096 samples.
  while (next_ < points_.size() && points_[next_].sample_number < end_sample) {
    FlacSeekPoint& point = points_[next_++];
    if (point.sample_number < first_sample) {
      // Before the clip's first frame (or out of order): nothing to point at.
      point = FlacSeekPoint::Placeholder();
      continue;
    }
    point = {first_sample - base_sample_, clip_offset, uint16_t(block_size)};
  }
}

void FlacSeekRebase::Finish() {
  while (next_ < points_.size()) points_[next_++] = FlacSeekPoint::Placeholder();
}

void FlacSeekRebase::Store(uint8_t* out) const {
  for (size_t i = 0; i < points_.size(); ++i) points_[i].Store(out + i * FlacSeekPoint::kBytes);
}
