// AdtsFrameHeader: the fixed and variable header of an ADTS frame
// (ISO/IEC 14496-3, 1.A.2.2; ISO/IEC 13818-7, 6.2).
//
//   AAAAAAAA AAAABCCD EEFFFFGH HHIJKLMM MMMMMMMM MMMOOOOO OOOOOOPP (QQQQQQQQ QQQQQQQQ)
//   A sync (0xFFF)          B ID (0 MPEG-4, 1 MPEG-2)   C layer (0)
//   D protection absent     E profile                   F sampling frequency index
//   G private               H channel configuration     I original/copy   J home
//   K copyright id bit      L copyright id start        M frame length (header included)
//   O buffer fullness       P raw data blocks - 1       Q CRC (when D is 0)
//
// Parse reads every field and then applies the header test; the getters
// give the fields read even when the test failed (the first frame's console
// line shows them), and the derived values are 0 where a field has no table
// entry.
#pragma once

#include <cstddef>
#include <cstdint>

class AdtsFrameHeader {
 public:
  // The header without and with its CRC.
  static constexpr size_t kHeaderBytes = 7;
  static constexpr size_t kHeaderWithCrcBytes = 9;
  // The bytes the signature test looks at: sync, ID and layer.
  static constexpr size_t kSignatureBytes = 2;

  // Field widths in stream order.
  static constexpr unsigned kSyncBits = 12;
  static constexpr unsigned kIdBits = 1;
  static constexpr unsigned kLayerBits = 2;
  static constexpr unsigned kProtectionAbsentBits = 1;
  static constexpr unsigned kProfileBits = 2;
  static constexpr unsigned kSamplingFrequencyIndexBits = 4;
  static constexpr unsigned kPrivateBits = 1;
  static constexpr unsigned kChannelConfigurationBits = 3;
  static constexpr unsigned kOriginalCopyBits = 1;
  static constexpr unsigned kHomeBits = 1;
  static constexpr unsigned kCopyrightIdBits = 2;
  static constexpr unsigned kFrameLengthBits = 13;
  static constexpr unsigned kBufferFullnessBits = 11;
  static constexpr unsigned kRawDataBlocksBits = 2;

  static constexpr uint32_t kSyncWord = 0xFFF;
  // The largest sampling frequency index with a rate.
  static constexpr uint32_t kMaxSamplingFrequencyIndex = 12;  // 7350 Hz
  // Samples per channel of one raw data block.
  static constexpr uint32_t kSamplesPerRawDataBlock = 1024;

  // The cheap signature test: at least 2 bytes, sync 0xFFF and layer 0.
  [[nodiscard]] static bool HasSignature(const uint8_t* data, size_t size);

  // Reads the header from `size` bytes at `data` and applies the header
  // test: sync 0xFFF, layer 0, sampling frequency index at most 12, channel
  // configuration not 0, and a frame length that holds at least the header
  // (7 bytes, 9 with a CRC). Profile, CRC and buffer fullness are not
  // checked. False when the test fails or fewer than 7 bytes are given.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size);

  uint32_t Id() const { return id_; }
  uint32_t LayerBits() const { return layer_; }
  bool ProtectionAbsent() const { return protection_absent_ != 0; }
  uint32_t Profile() const { return profile_; }
  uint32_t SamplingFrequencyIndex() const { return sampling_frequency_index_; }
  uint32_t ChannelConfiguration() const { return channel_configuration_; }
  // The frame's length in bytes, header included.
  uint32_t FrameBytes() const { return frame_length_; }
  uint32_t RawDataBlocks() const { return raw_data_blocks_minus_1_ + 1; }
  // 7, or 9 when a CRC follows the header.
  size_t HeaderBytes() const { return ProtectionAbsent() ? kHeaderBytes : kHeaderWithCrcBytes; }

  // Sample rate in Hz; 0 for an index above 12.
  uint32_t SampleRate() const;
  // Channels of the configuration (0 to 6, and 8 for configuration 7).
  uint32_t Channels() const;
  // PCM samples per channel in the frame.
  uint32_t SamplesPerFrame() const { return RawDataBlocks() * kSamplesPerRawDataBlock; }
  // The fields of the fixed header that every frame of one stream shares:
  // ID, profile, sampling frequency index and channel configuration.
  uint32_t StreamKey() const;
  // "MPEG2" for ID 1, "MPEG4" for ID 0.
  const wchar_t* IdName() const { return id_ ? L"MPEG2" : L"MPEG4"; }

 private:
  uint32_t sync_ = 0;
  uint32_t id_ = 0;
  uint32_t layer_ = 0;
  uint32_t protection_absent_ = 1;
  uint32_t profile_ = 0;
  uint32_t sampling_frequency_index_ = 15;
  uint32_t private_ = 0;
  uint32_t channel_configuration_ = 0;
  uint32_t frame_length_ = 0;
  uint32_t buffer_fullness_ = 0;
  uint32_t raw_data_blocks_minus_1_ = 0;
};
