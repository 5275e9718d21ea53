// FLAC SEEKTABLE (FLAC format, METADATA_BLOCK_SEEKTABLE): a run of 18-byte
// seek points behind the block header, in ascending sample order.
//
// Seek point, big-endian:
//    0  8  sample number of the target frame's first sample; all ones marks
//          a placeholder point
//    8  8  byte offset of the target frame from the first frame's first byte
//   16  2  samples in the target frame
//
// A clip keeps the source points that fall in its slice, re-based on the
// clip's first frame; the frame walk uses the source table only to jump
// close to the slice start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "job/time_slice.h"

struct FlacSeekPoint {
  static constexpr uint64_t kBytes = 18;
  static constexpr uint64_t kSampleNumberOffsetBytes = 0;
  static constexpr uint64_t kByteOffsetOffsetBytes = 8;
  static constexpr uint64_t kFrameSamplesOffsetBytes = 16;
  static constexpr uint64_t kPlaceholderSample = UINT64_MAX;

  static FlacSeekPoint Load(const uint8_t* bytes);
  void Store(uint8_t* bytes) const;
  bool IsPlaceholder() const { return sample_number == kPlaceholderSample; }
  // A placeholder as the FLAC format writes one: all-ones sample number,
  // offset and frame samples 0.
  static FlacSeekPoint Placeholder() { return {kPlaceholderSample, 0, 0}; }

  uint64_t sample_number;
  uint64_t byte_offset;
  uint16_t frame_samples;
};

// The choice of seek points for one slice, offered the source points in
// table order.
class FlacSeekSelection {
 public:
  // The slice at `sample_rate`. The kept range is [start_ms * k, end_ms *
  // k) with the slice's ends in whole milliseconds and k = the sample rate
  // times 0.001 in single precision, truncated (44 at 44100 Hz).
  void Begin(uint32_t sample_rate, const TimeSlice& slice);
  // True when the slice holds no time at all.
  bool IsEmptySlice() const { return empty_; }
  // Offers the next source point; true when it is kept for the clip's table.
  // Placeholders are passed over; the first point at or after the end
  // sample ends the keeping.
  bool Offer(const FlacSeekPoint& point);

  // The point the frame walk jumps to: the last one whose sample lies at or
  // before the exact slice start (TimeSlice::SampleAt of the start).
  bool HasJump() const { return has_jump_; }
  const FlacSeekPoint& Jump() const { return jump_; }

 private:
  uint64_t start_sample_ = 0;
  uint64_t end_sample_ = 0;
  uint64_t exact_start_sample_ = 0;  // the sample the slice start falls on
  bool empty_ = false;
  bool ended_ = false;
  bool has_jump_ = false;
  FlacSeekPoint jump_ = {};
};

// Re-bases the kept points on the frames the walk copies into the clip.
// A point gets the clip frame that holds its sample: its sample number
// becomes that frame's first sample minus the first copied frame's, its
// byte offset the frame's offset in the clip from the clip's first frame
// (renumbered headers can be shorter than the source's, so source offsets
// cannot simply be shifted). A point that no copied frame holds becomes a
// placeholder.
class FlacSeekRebase {
 public:
  // The kept points, `count` records of 18 bytes in table order.
  void Begin(const uint8_t* records, uint32_t count);
  // One copied frame, in clip order: its source first sample, its samples
  // and its clip offset from the clip's first frame.
  void OnCopiedFrame(uint64_t first_sample, uint64_t block_size, uint64_t clip_offset);
  // The points that no frame took become placeholders.
  void Finish();

  uint32_t Count() const { return uint32_t(points_.size()); }
  const FlacSeekPoint& Point(uint32_t i) const { return points_[i]; }
  // Writes Count() points of 18 bytes.
  void Store(uint8_t* out) const;

 private:
  std::vector<FlacSeekPoint> points_;
  size_t next_ = 0;
  bool has_base_ = false;
  uint64_t base_sample_ = 0;
};
