/*
 * Encode checks a block, writes its header with FlacFrameHeader::Write, then codes each channel as
 * CONSTANT, VERBATIM or FIXED, whichever Choose costs lowest. It ends with byte padding and the
 * CRC-16. A two-channel block derives left, right, mid and side into signals_, costs all four, and
 * keeps the cheapest of the four assignments. Other channel counts copy each channel into signals_
 * in turn. shifted_ and residual_ are scratch shared by Choose, TryFixed and Write, so a FIXED
 * residual is recomputed when written. LPC is never chosen.
 */
#include "formats/flac/flac_frame_encoder.h"

#include <algorithm>

#include "formats/flac/flac_predictor.h"
#include "formats/flac/flac_stream_info.h"
#include "io/crc.h"

namespace {

constexpr uint32_t kStereoChannels = 2;

// Signals of a stereo block, by index into FlacFrameEncoder's signals_.
enum StereoSignal : uint32_t { LEFT, RIGHT, MID, SIDE, kStereoSignals };

// The channel assignments of two channels and the signals each codes.
struct StereoChoice {
  uint32_t assignment;
  StereoSignal first, second;
};
// The independent entry's assignment is the channel count minus one, code 1 for two channels. It
// is listed first so that it wins ties.
constexpr StereoChoice kStereoChoices[] = {
    {kStereoChannels - 1, LEFT, RIGHT},  // independent
    {FlacFrameHeader::LEFT_SIDE, LEFT, SIDE},
    {FlacFrameHeader::SIDE_RIGHT, SIDE, RIGHT},
    {FlacFrameHeader::MID_SIDE, MID, SIDE},
};

// The common low zero bits of the samples, which are not all equal.
uint32_t WastedBits(const int64_t* samples, uint32_t count) {
  // ORing the two's complement bits leaves a bit clear only when it is clear in every sample.
  uint64_t all = 0;
  for (uint32_t i = 0; i < count; ++i) all |= uint64_t(samples[i]);
  uint32_t wasted = 0;
  while (((all >> wasted) & 1) == 0) ++wasted;
  return wasted;
}

bool AllEqual(const int64_t* samples, uint32_t count) {
  return std::all_of(samples, samples + count, [&](int64_t s) { return s == samples[0]; });
}

}  // namespace

bool FlacFrameEncoder::IsValid(const Block& block) {
  if (block.channels == nullptr || block.channel_count == 0 ||
      block.channel_count > FlacFrameHeader::kMaxChannels || block.block_size == 0 ||
      block.block_size > FlacFrameHeader::kMaxBlockSize ||
      block.bits_per_sample < FlacStreamInfo::kMinBitsPerSample ||
      block.bits_per_sample > FlacStreamInfo::kMaxBitsPerSample)
    return false;
  // Example: 16 bits allows -32768 to 32767.
  const int64_t max = (int64_t(1) << (block.bits_per_sample - 1)) - 1;
  for (uint32_t c = 0; c < block.channel_count; ++c) {
    const int32_t* samples = block.channels[c];
    for (uint32_t i = 0; i < block.block_size; ++i)
      if (samples[i] > max || samples[i] < -max - 1) return false;
  }
  return true;
}

bool FlacFrameEncoder::Encode(const Block& block, const FlacFrameHeader::StreamDefaults& stream,
                              std::vector<uint8_t>* out) {
  if (!IsValid(block)) return false;
  block_size_ = block.block_size;
  const bool stereo = block.channel_count == kStereoChannels;
  Coded pair[kStereoChannels];
  FlacFrameHeader::Fields fields;
  fields.variable_blocking = block.variable_blocking;
  fields.number = block.number;
  fields.block_size = block.block_size;
  fields.sample_rate = block.sample_rate;
  fields.bits_per_sample = block.bits_per_sample;
  // The assignment is chosen before the header is written because the header carries it.
  // ChooseStereo also fills `pair` with the subframes to write.
  fields.channel_assignment = stereo ? ChooseStereo(block, pair) : block.channel_count - 1;
  // The CRC must cover only this frame, which is appended after whatever `out` already held.
  const size_t start = out->size();
  if (!FlacFrameHeader::Write(fields, stream, out)) return false;

  io::BitStreamWriter bits(out);
  if (stereo) {
    for (const Coded& coded : pair) Write(coded.subframe, coded.signal, &bits);
  } else {
    signals_.resize(block_size_);
    for (uint32_t c = 0; c < block.channel_count; ++c) {
      std::copy(block.channels[c], block.channels[c] + block_size_, signals_.begin());
      Subframe subframe;
      Choose(signals_.data(), block.bits_per_sample, &subframe);
      Write(subframe, signals_.data(), &bits);
    }
  }
  bits.AlignToByte();
  // io/crc.h takes 32-bit lengths; a frame of 65535 verbatim samples in 8
  // channels of 33 bits takes about 2 MiB.
  bits.Write(Crc16(out->data() + start, uint32_t(out->size() - start)),
             uint32_t(8 * FlacFrameHeader::kFooterBytes));
  return true;
}

void FlacFrameEncoder::MakeStereoSignals(const Block& block) {
  signals_.resize(size_t(kStereoSignals) * block_size_);
  int64_t* left = &signals_[size_t(LEFT) * block_size_];
  int64_t* right = &signals_[size_t(RIGHT) * block_size_];
  int64_t* mid = &signals_[size_t(MID) * block_size_];
  int64_t* side = &signals_[size_t(SIDE) * block_size_];
  for (uint32_t i = 0; i < block_size_; ++i) {
    left[i] = block.channels[0][i];
    right[i] = block.channels[1][i];
    // NOTE: an arithmetic shift rounds the mid down, as the format wants.
    mid[i] = (left[i] + right[i]) >> 1;
    // The side needs one more bit than the samples. For example, 16-bit left 32767 and right
    // -32768 give side 65535.
    side[i] = left[i] - right[i];
  }
}

uint32_t FlacFrameEncoder::ChooseStereo(const Block& block, Coded pair[2]) {
  MakeStereoSignals(block);
  Subframe subframes[kStereoSignals];
  for (uint32_t s = 0; s < kStereoSignals; ++s)
    Choose(Signal(s), block.bits_per_sample + (s == SIDE ? 1 : 0), &subframes[s]);
  const StereoChoice* best = &kStereoChoices[0];
  uint64_t best_bits = UINT64_MAX;
  for (const StereoChoice& choice : kStereoChoices) {
    const uint64_t bits = subframes[choice.first].bits + subframes[choice.second].bits;
    // The strict comparison keeps the earlier choice on a tie, so equal costs stay independent.
    if (bits < best_bits) {
      best_bits = bits;
      best = &choice;
    }
  }
  // The pair points into signals_. Encode writes both subframes before anything resizes signals_
  // again.
  pair[0] = {subframes[best->first], Signal(best->first)};
  pair[1] = {subframes[best->second], Signal(best->second)};
  return best->assignment;
}

void FlacFrameEncoder::Choose(const int64_t* signal, uint32_t sample_bits, Subframe* subframe) {
  *subframe = Subframe();
  subframe->width = sample_bits;
  if (AllEqual(signal, block_size_)) {
    subframe->header.kind = FlacSubframeHeader::CONSTANT;
    // CONSTANT costs only its header and one sample at full width. Wasted bits stay 0, so Write
    // emits the sample unshifted.
    subframe->bits = subframe->header.WrittenBits() + sample_bits;
    return;
  }
  // The samples are not all equal, so one of them has a set bit below
  // sample_bits: at least one bit per sample stays.
  subframe->header.wasted_bits = WastedBits(signal, block_size_);
  subframe->width = sample_bits - subframe->header.wasted_bits;
  subframe->header.kind = FlacSubframeHeader::VERBATIM;
  // VERBATIM's cost is the baseline that FIXED must beat.
  subframe->bits = subframe->header.WrittenBits() + uint64_t(block_size_) * subframe->width;
  shifted_.resize(block_size_);
  const uint32_t wasted = subframe->header.wasted_bits;
  // The shift is exact even for negative samples, because the shifted-out bits are zero in all of
  // them.
  for (uint32_t i = 0; i < block_size_; ++i) shifted_[i] = signal[i] >> wasted;

  // Only the fixed order with the smallest absolute residual sum is planned, not every order.
  const uint32_t order = SmallestFixedResidual();
  // kMaxFixedOrder + 1 comes back when no order's residuals were all within kMaxResidual.
  if (order > FlacPredictor::kMaxFixedOrder) return;
  Subframe candidate = *subframe;
  if (TryFixed(order, &candidate) && candidate.bits < subframe->bits) *subframe = candidate;
}

uint32_t FlacFrameEncoder::SmallestFixedResidual() {
  // The order stays below the block so at least one residual is left. For example, a 3-sample
  // block tries orders 0 to 2.
  const uint32_t max_order = std::min(FlacPredictor::kMaxFixedOrder, block_size_ - 1);
  residual_.resize(block_size_);
  uint32_t best_order = FlacPredictor::kMaxFixedOrder + 1;
  uint64_t best_sum = UINT64_MAX;
  for (uint32_t order = 0; order <= max_order; ++order) {
    FlacPredictor::Fixed(order).Residual(shifted_.data(), block_size_, residual_.data());
    // Residuals of 33-bit samples stay under 2^38: 65535 of them sum in 54 bits.
    uint64_t sum = 0;
    bool codable = true;
    for (uint32_t i = 0; i < block_size_ - order; ++i) {
      const int64_t value = residual_[i];
      codable &= value <= FlacResidualPlanner::kMaxResidual &&
                 value >= -FlacResidualPlanner::kMaxResidual;
      sum += uint64_t(value < 0 ? -value : value);
    }
    // The strict comparison keeps the lowest order among equal sums.
    if (codable && sum < best_sum) {
      best_sum = sum;
      best_order = order;
    }
  }
  return best_order;
}

bool FlacFrameEncoder::TryFixed(uint32_t order, Subframe* candidate) {
  residual_.resize(block_size_);
  FlacPredictor::Fixed(order).Residual(shifted_.data(), block_size_, residual_.data());
  // When the planner refuses, Choose discards the candidate and the subframe stays VERBATIM.
  if (!planner_.Plan(residual_.data(), block_size_, order, &candidate->plan)) return false;
  candidate->header.kind = FlacSubframeHeader::FIXED;
  candidate->header.order = order;
  // The FIXED cost is the header, the warm-up samples at the reduced width, and the planned
  // residual bits.
  candidate->bits = candidate->header.WrittenBits() + uint64_t(order) * candidate->width +
                    candidate->plan.bits;
  return true;
}

void FlacFrameEncoder::Write(const Subframe& subframe, const int64_t* signal,
                             io::BitStreamWriter* bits) {
  subframe.header.Write(bits);
  const uint32_t wasted = subframe.header.wasted_bits;
  switch (subframe.header.kind) {
    case FlacSubframeHeader::CONSTANT:
      bits->WriteSigned(signal[0], subframe.width);
      break;
    case FlacSubframeHeader::VERBATIM:
      for (uint32_t i = 0; i < block_size_; ++i)
        bits->WriteSigned(signal[i] >> wasted, subframe.width);
      break;
    case FlacSubframeHeader::FIXED: {
      const uint32_t order = subframe.header.order;
      shifted_.resize(block_size_);
      // shifted_ and residual_ are rebuilt here because costing later signals, as in stereo where
      // all four are chosen first, overwrote them.
      for (uint32_t i = 0; i < block_size_; ++i) shifted_[i] = signal[i] >> wasted;
      for (uint32_t i = 0; i < order; ++i) bits->WriteSigned(shifted_[i], subframe.width);
      residual_.resize(block_size_);
      FlacPredictor::Fixed(order).Residual(shifted_.data(), block_size_, residual_.data());
      FlacResidual::Write(subframe.plan, residual_.data(), block_size_, order, bits);
      break;
    }
    case FlacSubframeHeader::LPC:
      break;  // never chosen
  }
}
