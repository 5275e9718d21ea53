/*
 * Builds the FLAC clip's MD5 signature. Copied frames are decoded against the stream defaults, and
 * samples that were encoded again are added directly. Both paths meet in Add, which lays the
 * samples out and feeds them to one running MD5. Finish must come after the last frame.
 */
#include "formats/flac/flac_clip_digest.h"

// On a decode error the digest is left untouched and the error is returned.
FlacDecodeError FlacClipDigest::AddFrame(const uint8_t* frame, size_t size) {
  const FlacDecodeError error = decoder_.Decode(frame, size, stream_);
  if (error != FlacDecodeError::NONE) return error;
  const int32_t* channels[FlacFrameHeader::kMaxChannels];
  for (uint32_t channel = 0; channel < decoder_.Channels(); ++channel)
    channels[channel] = decoder_.Samples(channel);
  Add(channels, decoder_.Channels(), decoder_.BlockSize(), decoder_.BitsPerSample());
  return FlacDecodeError::NONE;
}

void FlacClipDigest::AddSamples(const std::vector<std::vector<int32_t>>& channels,
                                uint32_t bits_per_sample) {
  // Empty or over-wide input is ignored. The sample count is taken from channel 0.
  if (channels.empty() || channels.size() > FlacFrameHeader::kMaxChannels) return;
  const int32_t* starts[FlacFrameHeader::kMaxChannels];
  for (size_t channel = 0; channel < channels.size(); ++channel)
    starts[channel] = channels[channel].data();
  Add(starts, uint32_t(channels.size()), channels[0].size(), bits_per_sample);
}

void FlacClipDigest::Add(const int32_t* const* channels, uint32_t channel_count, uint64_t samples,
                         uint32_t bits_per_sample) {
  // Rounds bits up to whole bytes: 16 bits gives 2 bytes, 24 gives 3, 12 gives 2.
  const uint32_t width = (bits_per_sample + 7) / 8;
  bytes_.resize(size_t(samples) * channel_count * width);
  uint8_t* out = bytes_.data();
  for (uint64_t i = 0; i < samples; ++i) {
    for (uint32_t channel = 0; channel < channel_count; ++channel) {
      // The cast keeps two's complement, so at 16 bits the sample -1 writes FF FF, low byte first.
      const uint32_t sample = uint32_t(channels[channel][i]);
      for (uint32_t byte = 0; byte < width; ++byte) *out++ = uint8_t(sample >> (8 * byte));
    }
  }
  md5_.Update(bytes_.data(), bytes_.size());
}
