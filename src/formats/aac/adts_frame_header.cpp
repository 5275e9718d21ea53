#include "formats/aac/adts_frame_header.h"

#include "io/bit_reader.h"

namespace {

// Sample rates in Hz by sampling frequency index (ISO/IEC 14496-3, 1.6.3.4);
// indexes 12 to 15 are reserved or escape values and have none.
constexpr uint32_t kSampleRates[12] = {96000, 88200, 64000, 48000, 44100, 32000,
                                       24000, 22050, 16000, 12000, 11025, 8000};

// Channels by channel configuration (ISO/IEC 14496-3, 1.6.3.5); 0 means the
// channels are given by a program config element in the raw data.
constexpr uint32_t kChannels[8] = {0, 1, 2, 3, 4, 5, 6, 8};

}  // namespace

bool AdtsFrameHeader::HasSignature(const uint8_t* data, size_t size) {
  io::BitReader bits(data, size);
  uint32_t sync = 0, id = 0, layer = 0;
  if (!bits.Read(kSyncBits, &sync) || !bits.Read(kIdBits, &id) || !bits.Read(kLayerBits, &layer)) {
    return false;
  }
  return sync == kSyncWord && layer == 0;
}

bool AdtsFrameHeader::Parse(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return false;
  io::BitReader bits(data, kHeaderBytes);
  uint32_t ignored = 0;
  if (!bits.Read(kSyncBits, &sync_) || !bits.Read(kIdBits, &id_) ||
      !bits.Read(kLayerBits, &layer_) || !bits.Read(kProtectionAbsentBits, &protection_absent_) ||
      !bits.Read(kProfileBits, &profile_) ||
      !bits.Read(kSamplingFrequencyIndexBits, &sampling_frequency_index_) ||
      !bits.Read(kPrivateBits, &private_) ||
      !bits.Read(kChannelConfigurationBits, &channel_configuration_) ||
      !bits.Read(kOriginalCopyBits + kHomeBits + kCopyrightIdBits, &ignored) ||
      !bits.Read(kFrameLengthBits, &frame_length_) ||
      !bits.Read(kBufferFullnessBits, &buffer_fullness_) ||
      !bits.Read(kRawDataBlocksBits, &raw_data_blocks_minus_1_)) {
    return false;
  }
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
