/*
 * Reads the STREAMINFO fields in bit order from the block header onward and checks each bound as
 * soon as it is read. The getters hold meaningful values only after Parse returns true.
 */
#include "formats/flac/flac_stream_info.h"

#include "io/bit_reader.h"

namespace {
constexpr uint32_t kStreamInfoType = 0;
}  // namespace

bool FlacStreamInfo::Parse(const uint8_t* block, size_t available) {
  io::BitReader bits(block, available);
  uint32_t last = 0, type = 0, length = 0, min_frame_size = 0, channels = 0, bits_per_sample = 0;
  if (!bits.Read(kLastFlagBits, &last)) return false;
  if (!bits.Read(kTypeBits, &type) || type != kStreamInfoType) return false;
  if (!bits.Read(kLengthBits, &length) || length != kBodyBytes) return false;
  if (!bits.Read(kBlockSizeBits, &min_block_size_) || min_block_size_ < kMinBlockSize) return false;
  if (!bits.Read(kBlockSizeBits, &max_block_size_) || max_block_size_ < min_block_size_)
    return false;
  // This field is read only to move past its 24 bits to the maximum frame size.
  if (!bits.Read(kFrameSizeBits, &min_frame_size)) return false;  // not used
  if (!bits.Read(kFrameSizeBits, &max_frame_size_)) return false;
  if (!bits.Read(kSampleRateBits, &sample_rate_) || sample_rate_ == 0 ||
      sample_rate_ >= kSampleRateLimit)
    return false;
  if (!bits.Read(kChannelsBits, &channels)) return false;
  // Channels and bits per sample are stored minus one: a field value of 1 means 2 channels, and 15
  // means 16 bits.
  channels_ = channels + 1;
  if (!bits.Read(kBitsPerSampleBits, &bits_per_sample) ||
      bits_per_sample + 1 < kMinBitsPerSample)
    return false;
  bits_per_sample_ = bits_per_sample + 1;
  return bits.Read(kTotalSamplesBits, &total_samples_);
}
