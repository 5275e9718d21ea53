// Decodes one whole FLAC frame to its samples (RFC 9639, section 9):
//
//   frame header, CRC-8                  FlacFrameHeader
//   a subframe per channel:
//     subframe header                    FlacSubframeHeader
//     CONSTANT  one sample
//     VERBATIM  block size samples
//     FIXED     order warm-up samples, coded residual (FlacResidual)
//     LPC       order warm-up samples,
//               4 bits  coefficient precision - 1 (15 is invalid),
//               5 bits  prediction shift, two's complement (negative is invalid),
//               order coefficients of that precision, two's complement,
//               coded residual
//   zero bits to the next byte boundary
//   CRC-16 of every byte of the frame before it
//
// Samples are two's complement in the subframe's bits per sample: the
// frame's, one more for a side channel, less the wasted bits. The stereo
// assignments give back left and right as
//
//   left/side:  right = left - side
//   side/right: left = side + right
//   mid/side:   mid' = 2 mid + (side & 1), left = (mid' + side) >> 1,
//               right = (mid' - side) >> 1
//
// NOTE: the side channel of a 32-bit stream takes 33 bits, so subframes are
// decoded into 64-bit samples; what reaches the caller is 32 bits.
//
// Every read is checked against the frame's bytes; a damaged or hostile
// frame ends with a FlacDecodeError, and the work done is bounded by the
// block (at most 65535 samples in 8 channels) and the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/flac/flac_decode_error.h"
#include "formats/flac/flac_frame_header.h"
#include "io/bit_stream_reader.h"

class FlacPredictor;

class FlacFrameDecoder {
 public:
  static constexpr uint32_t kLpcPrecisionBits = 4;
  static constexpr uint32_t kLpcShiftBits = 5;

  // Decodes the frame that starts at `frame`, of which `size` bytes are
  // readable (bytes after its CRC-16 are not read); `stream` gives what
  // header codes 0 stand for. NONE when every check passes, the CRC-16
  // included; the getters below then describe the frame. After an error
  // they describe nothing.
  [[nodiscard]] FlacDecodeError Decode(const uint8_t* frame, size_t size,
                                       const FlacFrameHeader::StreamDefaults& stream);

  const FlacFrameHeader& Header() const { return header_; }
  uint32_t BlockSize() const { return block_size_; }
  uint32_t Channels() const { return channels_; }
  uint32_t BitsPerSample() const { return bits_per_sample_; }
  uint32_t SampleRate() const { return sample_rate_; }
  // The frame's length in bytes, header to CRC-16.
  size_t FrameBytes() const { return frame_bytes_; }
  // BlockSize() samples of `channel` (0 to Channels() - 1), in the stream's
  // channel order (left and right for the stereo assignments).
  const int32_t* Samples(uint32_t channel) const {
    return &samples_[size_t(channel) * block_size_];
  }

 private:
  FlacDecodeError ReadHeader(const uint8_t* frame, size_t size,
                             const FlacFrameHeader::StreamDefaults& stream);
  // Reads one subframe of `sample_bits` bits per sample into out[0, block).
  FlacDecodeError ReadSubframe(io::BitStreamReader* bits, uint32_t sample_bits, int64_t* out);
  FlacDecodeError ReadVerbatim(io::BitStreamReader* bits, uint32_t width, uint32_t count,
                               int64_t* out);
  FlacDecodeError ReadFixed(io::BitStreamReader* bits, uint32_t order, uint32_t width,
                            int64_t* out);
  FlacDecodeError ReadLpc(io::BitStreamReader* bits, uint32_t order, uint32_t width, int64_t* out);
  // The residual after the warm-up samples, then the samples it predicts.
  FlacDecodeError ReadPredicted(io::BitStreamReader* bits, uint32_t width,
                                const FlacPredictor& predictor, int64_t* out);
  // Gives the stereo pair in `pair` (two subframes) back as left and right.
  FlacDecodeError Decorrelate(const int64_t* pair);
  // Keeps `channel`'s samples; they fit in the frame's bits per sample.
  void Keep(uint32_t channel, const int64_t* samples);
  FlacDecodeError CheckFooter(const uint8_t* frame, io::BitStreamReader* bits);

  FlacFrameHeader header_;
  uint32_t block_size_ = 0;
  uint32_t channels_ = 0;
  uint32_t bits_per_sample_ = 0;
  uint32_t sample_rate_ = 0;
  size_t frame_bytes_ = 0;
  std::vector<int64_t> subframes_;  // two subframes: a stereo pair, or one channel
  std::vector<int32_t> samples_;   // channel after channel
};
