// FlacEdgeFrames: the frames at the edges of a sample-exact FLAC clip. The
// frames that the slice cuts through are decoded, the samples of theirs
// that lie in the slice are kept, and the kept samples are encoded again as
// frames of their own (lossless: they decode to exactly what was kept).
//
// Kept samples gather until they are flushed, so a piece shorter than the
// format's smallest block (16 samples) joins the frame next to it: the
// walk keeps a whole frame too instead of copying it, and flushes once the
// piece has company. A flush writes frames of at most 65535 samples, none
// below 16 unless all of it is (a clip's only, last frame may be that
// short), numbered by their first sample (variable blocking).
#pragma once

#include <cstdint>
#include <vector>

#include "formats/flac/flac_decode_error.h"
#include "formats/flac/flac_frame_decoder.h"
#include "formats/flac/flac_frame_encoder.h"
#include "formats/flac/flac_frame_header.h"

class FlacEdgeFrames {
 public:
  // What a flush wrote: each frame's samples and bytes, in order.
  struct Written {
    std::vector<uint32_t> samples;
    std::vector<uint32_t> bytes;
  };

  explicit FlacEdgeFrames(const FlacFrameHeader::StreamDefaults& stream) : stream_(stream) {}

  // Decodes the whole frame at `frame` (`size` readable bytes) and keeps
  // its samples [from, to) after those kept before. NONE, or why the frame
  // did not decode; HEADER_INVALID too when its channels or sample size
  // differ from the kept samples'.
  [[nodiscard]] FlacDecodeError Keep(const uint8_t* frame, size_t size, uint32_t from, uint32_t to);
  uint64_t KeptSamples() const { return kept_; }
  // The kept samples, one array per channel, and their bits per sample.
  const std::vector<std::vector<int32_t>>& Kept() const { return channels_; }
  uint32_t BitsPerSample() const { return bits_per_sample_; }
  // Encodes the kept samples as frames whose first sample numbers start at
  // `first_number`, appends them to *out, and forgets them. False when the
  // encoder refused a block.
  [[nodiscard]] bool Flush(uint64_t first_number, std::vector<uint8_t>* out, Written* written);

 private:
  // The size of the next frame of a flush that has `left` samples to write.
  static uint32_t NextBlock(uint64_t left);

  FlacFrameHeader::StreamDefaults stream_;
  FlacFrameDecoder decoder_;
  FlacFrameEncoder encoder_;
  std::vector<std::vector<int32_t>> channels_;  // the kept samples, per channel
  uint32_t bits_per_sample_ = 0;
  uint32_t sample_rate_ = 0;
  uint64_t kept_ = 0;
};
