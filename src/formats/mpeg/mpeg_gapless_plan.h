// MpegGaplessPlan: which audio frames a sample-exact Layer III clip holds,
// and the encoder delay and end padding its LAME tag carries, so that a
// decoder that honours the tag plays exactly the source's samples
// [first_sample, end_sample).
//
// Positions count the decoder's output before any trim, from the first
// audio frame's first sample: audio frame i holds [i x N, (i + 1) x N) for
// N samples per frame. A decoder that honours a LAME tag drops the delay
// plus kDecoderDelay samples at the start and the padding less
// kDecoderDelay at the end; so the source's own sample n stands at n + lead,
// lead being the source's delay + kDecoderDelay (0 without a tag).
//
// A frame's output depends on the granule before its first one (their
// transforms overlap) and on the one before that (its output feeds the
// overlap): MPEG-1 frames hold two granules, so one frame before the
// frame of the first sample is enough; MPEG-2 and 2.5 frames hold one, so
// two are needed. A frame's output never depends on a later frame, so no
// frame after the last sample is needed.
#pragma once

#include <cstdint>

class MpegGaplessPlan {
 public:
  // The synthesis filterbank's delay that decoders add to the encoder's.
  static constexpr uint32_t kDecoderDelay = 529;
  // The LAME tag's delay and padding fields are 12 bits wide.
  static constexpr uint32_t kLargestTrim = 4095;

  // A plan for frames of `samples_per_frame` samples with `granules` per
  // frame (2 or 1), a source whose sample 0 stands at `lead`, and the
  // slice of the source's samples [first_sample, end_sample).
  MpegGaplessPlan(uint32_t samples_per_frame, uint32_t granules, uint64_t lead,
                  uint64_t first_sample, uint64_t end_sample);

  // The audio frames to copy: [FirstFrame(), EndFrame()).
  uint64_t FirstFrame() const { return first_frame_; }
  uint64_t EndFrame() const { return end_frame_; }
  // Frames copied before the frame of the first sample.
  uint32_t PrerollFrames() const { return uint32_t(start_frame_ - first_frame_); }
  // Whether a clip whose first audio frame is `first_frame` needs a silent
  // frame in front of it to have a delay at all: the first sample stands
  // within the decoder's own delay of the clip's start (a source without a
  // LAME tag cut from its first samples).
  bool NeedsSilentFront(uint64_t first_frame) const;
  // The delay of a clip whose first audio frame is `first_frame`, after a
  // silent frame of our own when `silent_front`.
  uint32_t Delay(uint64_t first_frame, bool silent_front) const;
  // The padding of a clip whose last audio frame is `last_frame`. When the
  // clip ends with the source's last frame (`ends_with_source`), the slice
  // ends no later than the source's own end: that frame's end less
  // `source_padding` (the source's tag padding, or kDecoderDelay without a
  // tag, which keeps all of it).
  uint32_t Padding(uint64_t last_frame, bool ends_with_source, uint32_t source_padding) const;

 private:
  // The first sample's position in frames that begin with `first_frame`.
  uint64_t FirstOffset(uint64_t first_frame) const;

  uint64_t samples_per_frame_;
  uint64_t first_position_;  // of the first sample
  uint64_t end_position_;    // of the slice end
  uint64_t start_frame_;     // the frame of the first sample
  uint64_t first_frame_;
  uint64_t end_frame_;
};
