// MpegFreeFormat: the frame length of a free-format MPEG audio stream.
//
// A header with bit-rate index 0 names no bit rate: the stream has a fixed
// rate of its own (ISO/IEC 11172-3, 2.4.2.3), so every frame takes the same
// number of slots, one more when its padding bit is set. The first frame
// tells that number: the next header of the same stream stands one frame
// on, and the one after it, one more frame on, confirms it (a sync pattern
// inside the coded audio seldom passes both tests).
//
//   first frame: N bytes (+ a slot)   second frame: N (+ a slot)   third header
//   ^ header                          ^ same stream, free format    ^ same again
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/mpeg/mpeg_frame_header.h"

class MpegFreeFormat {
 public:
  // The longest frame looked for: 4096 bytes is about 900 kbit/s at 32 kHz
  // in Layer III, well past what encoders offer (640).
  static constexpr uint32_t kMaxFrameBytes = 4096;
  // Learn looks this far: two frames of the longest length, padded, and the
  // header after them.
  static constexpr size_t kLookBytes = 2 * (kMaxFrameBytes + 4) + MpegFrameHeader::kHeaderBytes;

  // Learns the length from the free-format frame whose header, `first`,
  // begins `bytes`; the first `size` bytes are the stream's (the media data
  // may end sooner than the look), and at least kLookBytes are readable.
  // False, learning nothing, when no header of the same stream stands where
  // a length allows with the one after it confirming it (or the media data
  // ending right after the second frame).
  [[nodiscard]] bool Learn(const MpegFrameHeader& first, const uint8_t* bytes, size_t size);

  // The length of a frame with `header`, of the stream learned; 0 for a
  // header of another stream or a standard bit rate, or before Learn.
  uint32_t FrameBytes(const MpegFrameHeader& header) const;
  // The learned length of an unpadded frame; 0 before Learn.
  uint32_t UnpaddedBytes() const { return unpadded_bytes_; }
  // The bit rate that length stands for, in bit/s (rounded down).
  uint32_t BitRate() const;

 private:
  // Whether a frame header of the stream of `first` begins `bytes`.
  static bool IsSameStream(const MpegFrameHeader& first, const uint8_t* bytes);

  uint32_t stream_key_ = 0;
  uint32_t unpadded_bytes_ = 0;
  uint32_t samples_per_frame_ = 0;
  uint32_t sample_rate_ = 0;
};
