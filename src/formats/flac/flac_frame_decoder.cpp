/*
 * Decode clears the getters, then parses and checks the header in ReadHeader. It reads one
 * subframe per channel from a bit reader placed just after the header. Independent channels are
 * narrowed into samples_ as each is read. A stereo pair stays in 64-bit subframes_ until
 * Decorrelate rebuilds left and right. CheckFooter verifies the CRC-16 over every byte before it
 * and records the frame's length. Any error zeroes the block size and channel count, so the
 * getters describe nothing.
 */
#include "formats/flac/flac_frame_decoder.h"

#include <algorithm>
#include <cstring>

#include "formats/flac/flac_predictor.h"
#include "formats/flac/flac_residual.h"
#include "formats/flac/flac_stream_info.h"
#include "formats/flac/flac_subframe_header.h"
#include "io/crc.h"

namespace {

constexpr uint32_t kInvalidLpcPrecision = 15;  // the 4-bit code; precision 16
constexpr uint32_t kStereoChannels = 2;
constexpr uint32_t kCrc16Bits = 8 * FlacFrameHeader::kFooterBytes;
// CRC input is fed in pieces of 2^30 bytes, well inside the 32-bit length each call accepts.
constexpr size_t kCrcPieceBytes = size_t(1) << 30;

// The range of a two's complement number of `bits` (1 to 33) bits.
int64_t MinOf(uint32_t bits) { return -(int64_t(1) << (bits - 1)); }
// Example: 33 bits gives -2^32 to 2^32 - 1, the range of a 32-bit stream's side channel.
int64_t MaxOf(uint32_t bits) { return (int64_t(1) << (bits - 1)) - 1; }

// True when subframe `channel` of the assignment is a side channel.
bool IsSide(uint32_t assignment, uint32_t channel) {
  // The side is the second subframe in left/side and mid/side, and the first in side/right. Only
  // that subframe is read with one extra bit.
  return (assignment == FlacFrameHeader::LEFT_SIDE && channel == 1) ||
         (assignment == FlacFrameHeader::SIDE_RIGHT && channel == 0) ||
         (assignment == FlacFrameHeader::MID_SIDE && channel == 1);
}

}  // namespace

FlacDecodeError FlacFrameDecoder::Decode(const uint8_t* frame, size_t size,
                                         const FlacFrameHeader::StreamDefaults& stream) {
  block_size_ = channels_ = 0;
  frame_bytes_ = 0;
  FlacDecodeError error = ReadHeader(frame, size, stream);
  if (error != FlacDecodeError::NONE) return error;
  // subframes_ always holds two channels. A stereo pair puts channel 1 at block_size_. Other
  // assignments reuse offset 0 for every channel, because Keep copies each one out before the next
  // is read.
  subframes_.resize(size_t(kStereoChannels) * block_size_);
  samples_.resize(size_t(channels_) * block_size_);

  const uint32_t assignment = header_.Assignment();
  // Assignment codes from LEFT_SIDE up are the stereo decorrelations; lower codes are independent
  // channels.
  const bool stereo = assignment >= FlacFrameHeader::LEFT_SIDE;
  // ReadHeader has already checked that HeaderBytes() is at most size, so the reader's length
  // cannot underflow.
  io::BitStreamReader bits(frame + header_.HeaderBytes(), size - header_.HeaderBytes());
  for (uint32_t channel = 0; channel < channels_; ++channel) {
    int64_t* subframe = &subframes_[stereo ? size_t(channel) * block_size_ : 0];
    const uint32_t sample_bits = bits_per_sample_ + (IsSide(assignment, channel) ? 1 : 0);
    error = ReadSubframe(&bits, sample_bits, subframe);
    if (error != FlacDecodeError::NONE) break;
    if (!stereo) Keep(channel, subframe);
  }
  if (error == FlacDecodeError::NONE && stereo) error = Decorrelate(subframes_.data());
  if (error == FlacDecodeError::NONE) error = CheckFooter(frame, &bits);
  if (error != FlacDecodeError::NONE) block_size_ = channels_ = 0;
  return error;
}

FlacDecodeError FlacFrameDecoder::ReadHeader(const uint8_t* frame, size_t size,
                                             const FlacFrameHeader::StreamDefaults& stream) {
  // The header is parsed from a copy padded with zeros, so that a header
  // cut short tells itself apart from an invalid one.
  uint8_t padded[FlacFrameHeader::kMaxHeaderBytes] = {};
  if (size != 0) std::memcpy(padded, frame, std::min(size, sizeof(padded)));
  if (!header_.Parse(padded, sizeof(padded))) {
    // With fewer than kFixedBytes real bytes, the zero padding may be what failed the parse, so
    // the fault is reported as a cut rather than an invalid header.
    return size < FlacFrameHeader::kFixedBytes ? FlacDecodeError::TRUNCATED
                                               : FlacDecodeError::HEADER_INVALID;
  }
  // Parse may have succeeded on the padding alone. A header longer than the given bytes is
  // therefore reported as cut short.
  if (header_.HeaderBytes() > size) return FlacDecodeError::TRUNCATED;
  // The CRC-8 is checked on the caller's bytes, now known to hold the whole header, not on the
  // padded copy.
  if (!header_.CrcMatches(frame)) return FlacDecodeError::HEADER_CRC;
  if (header_.BlockSize() > FlacFrameHeader::kMaxBlockSize)
    return FlacDecodeError::BLOCK_SIZE_INVALID;
  // A header code 0 takes the stream's bits per sample, so the range check also catches a
  // STREAMINFO value outside 4 to 32.
  bits_per_sample_ = header_.BitsPerSample(stream.bits_per_sample);
  if (bits_per_sample_ < FlacStreamInfo::kMinBitsPerSample ||
      bits_per_sample_ > FlacStreamInfo::kMaxBitsPerSample)
    return FlacDecodeError::BITS_PER_SAMPLE_INVALID;
  block_size_ = header_.BlockSize();
  channels_ = header_.Channels();
  sample_rate_ = header_.SampleRate(stream.sample_rate);
  return FlacDecodeError::NONE;
}

FlacDecodeError FlacFrameDecoder::ReadSubframe(io::BitStreamReader* bits, uint32_t sample_bits,
                                               int64_t* out) {
  FlacSubframeHeader subframe;
  FlacDecodeError error = subframe.Read(bits, sample_bits);
  if (error != FlacDecodeError::NONE) return error;
  const uint32_t width = sample_bits - subframe.wasted_bits;
  // The order counts warm-up samples written to out. More than block_size_ would write past the
  // channel's entries.
  if (subframe.order > block_size_) return FlacDecodeError::ORDER_PAST_BLOCK;
  switch (subframe.kind) {
    case FlacSubframeHeader::CONSTANT:
      // CONSTANT stores its one sample in out[0], then copies it across the block.
      error = ReadVerbatim(bits, width, 1, out);
      if (error == FlacDecodeError::NONE) std::fill(out + 1, out + block_size_, out[0]);
      break;
    case FlacSubframeHeader::VERBATIM:
      error = ReadVerbatim(bits, width, block_size_, out);
      break;
    case FlacSubframeHeader::FIXED:
      error = ReadFixed(bits, subframe.order, width, out);
      break;
    case FlacSubframeHeader::LPC:
      error = ReadLpc(bits, subframe.order, width, out);
      break;
  }
  if (error != FlacDecodeError::NONE || subframe.wasted_bits == 0) return error;
  // The wasted bits back below every sample (a multiplication: a left
  // shift of a negative number is undefined in C++17).
  const int64_t scale = int64_t(1) << subframe.wasted_bits;
  // Example: with 2 wasted bits, a decoded -3 becomes -12.
  for (uint32_t i = 0; i < block_size_; ++i) out[i] *= scale;
  return FlacDecodeError::NONE;
}

FlacDecodeError FlacFrameDecoder::ReadVerbatim(io::BitStreamReader* bits, uint32_t width,
                                               uint32_t count, int64_t* out) {
  for (uint32_t i = 0; i < count; ++i)
    if (!bits->ReadSigned(width, &out[i])) return FlacDecodeError::TRUNCATED;
  return FlacDecodeError::NONE;
}

FlacDecodeError FlacFrameDecoder::ReadFixed(io::BitStreamReader* bits, uint32_t order,
                                            uint32_t width, int64_t* out) {
  const FlacDecodeError error = ReadVerbatim(bits, width, order, out);  // warm-up samples
  if (error != FlacDecodeError::NONE) return error;
  return ReadPredicted(bits, width, FlacPredictor::Fixed(order), out);
}

FlacDecodeError FlacFrameDecoder::ReadLpc(io::BitStreamReader* bits, uint32_t order,
                                          uint32_t width, int64_t* out) {
  // The warm-up samples come first; the predictor's fields follow them.
  FlacDecodeError error = ReadVerbatim(bits, width, order, out);
  if (error != FlacDecodeError::NONE) return error;
  uint32_t precision_code = 0;
  int64_t shift = 0;
  if (!bits->Read(kLpcPrecisionBits, &precision_code) || !bits->ReadSigned(kLpcShiftBits, &shift))
    return FlacDecodeError::TRUNCATED;
  if (precision_code == kInvalidLpcPrecision) return FlacDecodeError::LPC_PRECISION_INVALID;
  if (shift < 0) return FlacDecodeError::LPC_SHIFT_NEGATIVE;
  int32_t coefficients[FlacPredictor::kMaxOrder];
  for (uint32_t j = 0; j < order; ++j) {
    int64_t coefficient = 0;
    // The coefficient width is the code plus one. For example, code 14 reads 15-bit coefficients.
    if (!bits->ReadSigned(precision_code + 1, &coefficient)) return FlacDecodeError::TRUNCATED;
    coefficients[j] = int32_t(coefficient);
  }
  // The shift is a 5-bit signed field already checked non-negative, so it is 0 to 15 and the cast
  // keeps it.
  return ReadPredicted(bits, width, FlacPredictor(coefficients, order, uint32_t(shift)), out);
}

FlacDecodeError FlacFrameDecoder::ReadPredicted(io::BitStreamReader* bits, uint32_t width,
                                                const FlacPredictor& predictor, int64_t* out) {
  const uint32_t order = predictor.Order();
  // The residual fills the entries after the warm-up samples. Restore then rebuilds the samples in
  // place, failing when one leaves the range of `width`, the subframe's width before wasted bits
  // are scaled back.
  const FlacDecodeError error = FlacResidual::Read(bits, block_size_, order, out + order);
  if (error != FlacDecodeError::NONE) return error;
  if (!predictor.Restore(out, block_size_, MinOf(width), MaxOf(width)))
    return FlacDecodeError::SAMPLE_OUT_OF_RANGE;
  return FlacDecodeError::NONE;
}

FlacDecodeError FlacFrameDecoder::Decorrelate(const int64_t* pair) {
  const int64_t* first = pair;
  const int64_t* second = pair + block_size_;
  int32_t* left = &samples_[0];
  int32_t* right = &samples_[block_size_];
  // Left and right are bounded by the frame's bits per sample, not the side's extra bit, because
  // they are narrowed to int32 below.
  const int64_t min = MinOf(bits_per_sample_), max = MaxOf(bits_per_sample_);
  const uint32_t assignment = header_.Assignment();
  for (uint32_t i = 0; i < block_size_; ++i) {
    int64_t l = 0, r = 0;
    if (assignment == FlacFrameHeader::LEFT_SIDE) {
      l = first[i];
      r = first[i] - second[i];
    } else if (assignment == FlacFrameHeader::SIDE_RIGHT) {
      l = first[i] + second[i];
      r = second[i];
    } else {
      // Mid lost its lowest bit when it was halved; the side's lowest bit
      // is the same bit of left + right.
      const int64_t sum = first[i] * 2 + (second[i] & 1);
      l = (sum + second[i]) >> 1;
      r = (sum - second[i]) >> 1;
    }
    if (l < min || l > max || r < min || r > max) return FlacDecodeError::SAMPLE_OUT_OF_RANGE;
    left[i] = int32_t(l);
    right[i] = int32_t(r);
  }
  return FlacDecodeError::NONE;
}

void FlacFrameDecoder::Keep(uint32_t channel, const int64_t* samples) {
  int32_t* out = &samples_[size_t(channel) * block_size_];
  // A value within `width` bits, scaled by 2^wasted, stays within the frame's bits per sample (at
  // most 32), so the cast keeps it.
  for (uint32_t i = 0; i < block_size_; ++i) out[i] = int32_t(samples[i]);
}

FlacDecodeError FlacFrameDecoder::CheckFooter(const uint8_t* frame, io::BitStreamReader* bits) {
  // The CRC-16 field starts on a byte boundary, after the padding bits that end the last subframe.
  bits->AlignToByte();
  // The CRC covers the header plus every whole byte the subframes and padding took.
  const size_t covered = header_.HeaderBytes() + bits->BytePosition();
  uint32_t crc = 0;
  if (!bits->Read(kCrc16Bits, &crc)) return FlacDecodeError::TRUNCATED;  // byte aligned
  // io/crc.h takes 32-bit lengths; long Rice codes can make a frame longer.
  uint16_t sum = 0;
  // Example: covered = 100 takes one piece of 100 bytes; 3 GiB would take three pieces of 2^30.
  for (size_t at = 0; at < covered; at += kCrcPieceBytes)
    sum = Crc16Continue(sum, frame + at, uint32_t(std::min(covered - at, kCrcPieceBytes)));
  if (sum != crc) return FlacDecodeError::FRAME_CRC;
  // The frame's length is set only once every check has passed, so it stays 0 after any error.
  frame_bytes_ = covered + FlacFrameHeader::kFooterBytes;
  return FlacDecodeError::NONE;
}
