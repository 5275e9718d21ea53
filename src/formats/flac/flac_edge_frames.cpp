/*
 * Keep decodes one frame and appends a slice of its samples to per-channel buffers. The format is
 * taken from the first frame kept since the last flush. Flush re-encodes the buffered samples as
 * variable-blocking frames sized by NextBlock, reports each frame's samples and bytes, then
 * empties the buffers. Every frame kept before a flush must share the first's channel count and
 * bits per sample.
 */
#include "formats/flac/flac_edge_frames.h"

#include <algorithm>

namespace {
constexpr uint32_t kSmallestBlock = 16;
}  // namespace

FlacDecodeError FlacEdgeFrames::Keep(const uint8_t* frame, size_t size, uint32_t from,
                                     uint32_t to) {
  const FlacDecodeError error = decoder_.Decode(frame, size, stream_);
  if (error != FlacDecodeError::NONE) return error;
  const uint32_t channels = decoder_.Channels();
  // The first frame after a flush fixes the channel count and sample size that later frames are
  // checked against. Its sample rate is recorded but never compared.
  if (kept_ == 0) {
    channels_.assign(channels, {});
    bits_per_sample_ = decoder_.BitsPerSample();
    sample_rate_ = decoder_.SampleRate();
  } else if (channels != channels_.size() || decoder_.BitsPerSample() != bits_per_sample_) {
    return FlacDecodeError::HEADER_INVALID;
  }
  // Clamping to the block lets the caller pass a large `to` for "to the end". For example, from
  // 4000 and to 9999 in a 4096-sample block keeps 96 samples. An empty or inverted range keeps
  // nothing but is still NONE.
  to = std::min(to, decoder_.BlockSize());
  if (from >= to) return FlacDecodeError::NONE;
  for (uint32_t channel = 0; channel < channels; ++channel) {
    const int32_t* samples = decoder_.Samples(channel);
    channels_[channel].insert(channels_[channel].end(), samples + from, samples + to);
  }
  kept_ += to - from;
  return FlacDecodeError::NONE;
}

uint32_t FlacEdgeFrames::NextBlock(uint64_t left) {
  if (left <= FlacFrameHeader::kMaxBlockSize) return uint32_t(left);
  // Leave at least a smallest block for the frame after this one.
  return uint32_t(std::min<uint64_t>(FlacFrameHeader::kMaxBlockSize, left - kSmallestBlock));
}

bool FlacEdgeFrames::Flush(uint64_t first_number, std::vector<uint8_t>* out, Written* written) {
  std::vector<const int32_t*> starts(channels_.size());
  uint64_t done = 0;
  while (done < kept_) {
    const uint32_t block_size = NextBlock(kept_ - done);
    for (size_t channel = 0; channel < channels_.size(); ++channel)
      starts[channel] = channels_[channel].data() + done;
    FlacFrameEncoder::Block block;
    block.channels = starts.data();
    block.channel_count = uint32_t(channels_.size());
    block.block_size = block_size;
    block.bits_per_sample = bits_per_sample_;
    block.sample_rate = sample_rate_;
    block.variable_blocking = true;
    // Variable blocking numbers a frame by its first sample, so each frame's number is the flush's
    // base plus the samples already written.
    block.number = first_number + done;
    const size_t before = out->size();
    if (!encoder_.Encode(block, stream_, out)) return false;
    written->samples.push_back(block_size);
    written->bytes.push_back(uint32_t(out->size() - before));
    done += block_size;
  }
  for (std::vector<int32_t>& samples : channels_) samples.clear();
  kept_ = 0;
  return true;
}
