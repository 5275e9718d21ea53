#include "formats/aac/adts_frame_header.h"

#include "io/byte_order.h"

namespace {

// Sample rates in Hz by sampling frequency index (ISO/IEC 14496-3, 1.6.3.4);
// indexes 13 to 15 are reserved or the escape value and have none.
constexpr uint32_t kSampleRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                       22050, 16000, 12000, 11025, 8000,  7350};

// Channels by channel configuration (ISO/IEC 14496-3, 1.6.3.5); 0 means the
// channels are given by a program config element in the raw data.
constexpr uint32_t kChannels[8] = {0, 1, 2, 3, 4, 5, 6, 8};

}  // namespace

bool AdtsFrameHeader::HasSignature(const uint8_t* data, size_t size) {
  if (size < kSignatureBytes) return false;
  io::WordFields fields(io::LoadU16BE(data), kSignatureBytes * 8);
  const uint32_t sync = fields.Next(kSyncBits);
  fields.Skip(kIdBits);
  const uint32_t layer = fields.Next(kLayerBits);
  return sync == kSyncWord && layer == 0;
}

bool AdtsFrameHeader::Parse(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return false;
  io::WordFields fields(io::LoadUBE(data, kHeaderBytes), kHeaderBytes * 8);
  sync_ = fields.Next(kSyncBits);
  id_ = fields.Next(kIdBits);
  layer_ = fields.Next(kLayerBits);
  protection_absent_ = fields.Next(kProtectionAbsentBits);
  profile_ = fields.Next(kProfileBits);
  sampling_frequency_index_ = fields.Next(kSamplingFrequencyIndexBits);
  private_ = fields.Next(kPrivateBits);
  channel_configuration_ = fields.Next(kChannelConfigurationBits);
  fields.Skip(kOriginalCopyBits + kHomeBits + kCopyrightIdBits);
  frame_length_ = fields.Next(kFrameLengthBits);
  buffer_fullness_ = fields.Next(kBufferFullnessBits);
  raw_data_blocks_minus_1_ = fields.Next(kRawDataBlocksBits);
  if (sync_ != kSyncWord) return false;
  if (layer_ != 0) return false;
  if (sampling_frequency_index_ > kMaxSamplingFrequencyIndex) return false;
  // Configuration 0 leaves the channels to a program config element.
  if (channel_configuration_ == 0) return false;
  // A frame shorter than its own header would stop a frame walk in place.
  if (frame_length_ < HeaderBytes()) return false;
  return true;
}

uint32_t AdtsFrameHeader::SampleRate() const {
  if (sampling_frequency_index_ > kMaxSamplingFrequencyIndex) return 0;
  return kSampleRates[sampling_frequency_index_];
}

uint32_t AdtsFrameHeader::Channels() const { return kChannels[channel_configuration_ & 7]; }

uint32_t AdtsFrameHeader::StreamKey() const {
  uint32_t key = id_;
  key = (key << kProfileBits) | profile_;
  key = (key << kSamplingFrequencyIndexBits) | sampling_frequency_index_;
  return (key << kChannelConfigurationBits) | channel_configuration_;
}
