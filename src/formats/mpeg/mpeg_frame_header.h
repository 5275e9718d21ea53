// MpegFrameHeader: the 4-byte header of an MPEG audio frame, Layers I to III
// of MPEG-1 (ISO/IEC 11172-3, 2.4.1.3), MPEG-2 lower sampling frequencies
// (ISO/IEC 13818-3) and MPEG 2.5.
//
//   AAAAAAAA AAABBCCD EEEEFFGH IIJJKLMM
//   A sync (all ones)        B version      C layer       D protection
//   E bit-rate index         F sample-rate index          G padding
//   H private                I channel mode J mode extension
//   K copyright              L original     M emphasis
//
// Parse reads every field and then applies the header test; the getters
// give the fields read even when the test failed, and the derived values
// (rates, samples, frame length) are 0 where a field has no table entry.
#pragma once

#include <cstddef>
#include <cstdint>

class MpegFrameHeader {
 public:
  static constexpr size_t kHeaderBytes = 4;

  // Field widths in stream order.
  static constexpr unsigned kSyncBits = 11;
  static constexpr unsigned kVersionBits = 2;
  static constexpr unsigned kLayerBits = 2;
  static constexpr unsigned kProtectionBits = 1;
  static constexpr unsigned kBitRateIndexBits = 4;
  static constexpr unsigned kSampleRateIndexBits = 2;
  static constexpr unsigned kPaddingBits = 1;
  static constexpr unsigned kPrivateBits = 1;
  static constexpr unsigned kChannelModeBits = 2;
  static constexpr unsigned kModeExtensionBits = 2;
  static constexpr unsigned kCopyrightBits = 1;
  static constexpr unsigned kOriginalBits = 1;
  static constexpr unsigned kEmphasisBits = 2;

  // The 16-bit CRC that follows the header when the protection bit is 0.
  static constexpr size_t kCrcBytes = 2;
  // Layer III side information after the header (and its CRC): MPEG-1
  // 32 bytes (17 for a single channel), MPEG-2 and MPEG 2.5 17 (9).
  static constexpr size_t kMpeg1SideInfoBytes = 32;
  static constexpr size_t kMpeg1MonoSideInfoBytes = 17;
  static constexpr size_t kLowRateSideInfoBytes = 17;
  static constexpr size_t kLowRateMonoSideInfoBytes = 9;
  // Bit-rate indexes that give a frame length (0 is free format, 15 invalid).
  static constexpr uint32_t kFirstBitRateIndex = 1;
  static constexpr uint32_t kLastBitRateIndex = 14;

  static constexpr uint32_t kSyncWord = 0x7FF;

  // Version bits.
  enum Version : uint32_t { MPEG_2_5 = 0, VERSION_RESERVED = 1, MPEG_2 = 2, MPEG_1 = 3 };
  // Layer bits (note the reversed order: 1 is Layer III).
  enum Layer : uint32_t { LAYER_RESERVED = 0, LAYER_3 = 1, LAYER_2 = 2, LAYER_1 = 3 };
  enum ChannelMode : uint32_t {
    STEREO = 0,
    JOINT_STEREO = 1,
    DUAL_CHANNEL = 2,
    SINGLE_CHANNEL = 3,
  };

  // Reads the header from `size` bytes at `data` and applies the header
  // test: sync all ones, version not reserved, layer not reserved, bit-rate
  // index not 15, sample-rate index not 3. The protection bit, the CRC and
  // the emphasis are not checked. False when the test fails or fewer than
  // 4 bytes are given. A free-format header (bit-rate index 0) passes.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size);

  uint32_t VersionBits() const { return version_; }
  uint32_t LayerBits() const { return layer_; }
  uint32_t BitRateIndex() const { return bit_rate_index_; }
  uint32_t SampleRateIndex() const { return sample_rate_index_; }
  uint32_t Padding() const { return padding_; }
  uint32_t ChannelModeBits() const { return channel_mode_; }
  // A CRC follows the header (protection bit 0).
  bool HasCrc() const { return protection_ == 0; }

  // Bit rate in kbit/s; 0 for free format (index 0), index 15 or a reserved
  // version or layer.
  uint32_t BitRate() const;
  // Sample rate in Hz (MPEG 2.5 has its own rates: 11025, 12000, 8000);
  // 0 for index 3 or a reserved version.
  uint32_t SampleRate() const;
  bool IsFreeFormat() const { return bit_rate_index_ == 0; }
  // PCM samples per channel in one frame: 384, 1152, or 576 for Layer III
  // of MPEG-2 and MPEG 2.5; 0 for a reserved layer.
  uint32_t SamplesPerFrame() const;
  // Frame length in bytes, header included, by the slot formulas of
  // ISO/IEC 11172-3 2.4.3.1 with integer division; 0 when the bit rate or
  // the sample rate is 0 (free format has no length in its header).
  uint32_t FrameBytes() const;
  // The bytes of a slot (4 in Layer I, else 1): a padded frame takes one
  // slot more than an unpadded one of its bit rate.
  uint32_t SlotBytes() const;
  // The fields that every frame of one stream shares: version, layer and
  // sample-rate index (the bit rate, the padding and the channel mode may
  // change from frame to frame).
  uint32_t StreamKey() const;
  // Bytes of Layer III side information (by version and channel mode); 0
  // for Layers I and II, which have none.
  size_t SideInfoBytes() const;
  // Where a Layer III frame's main data area begins: after the header, its
  // CRC and the side information (a Xing header stands there too).
  size_t MainDataOffset() const;

  // The 4 header bytes of a frame of the same stream, version, layer, sample
  // rate, channel mode, copyright, original and emphasis as this one, with
  // the bit-rate index given, no CRC, no padding, private bit and mode
  // extension 0: the header of a frame of one's own in front of a clip.
  void RenderLike(uint32_t bit_rate_index, uint8_t* bytes) const;
  // The header (RenderLike) of the shortest frame like this one whose main
  // data area holds `main_data_bytes`, written into `bytes` and `*header`:
  // this header's own bit rate first when `own_rate_first` (a stream of one
  // bit rate stays one). False when no bit rate's frame holds them.
  [[nodiscard]] bool ShortestFrameHolding(size_t main_data_bytes, bool own_rate_first,
                                          uint8_t* bytes, MpegFrameHeader* header) const;

  // Names for the console line.
  const wchar_t* VersionName() const;
  const wchar_t* LayerName() const;
  const wchar_t* ChannelModeName() const;

 private:
  uint32_t sync_ = 0;
  uint32_t version_ = VERSION_RESERVED;
  uint32_t layer_ = LAYER_RESERVED;
  uint32_t protection_ = 0;
  uint32_t bit_rate_index_ = 0;
  uint32_t sample_rate_index_ = 3;
  uint32_t padding_ = 0;
  uint32_t private_ = 0;
  uint32_t channel_mode_ = 0;
  uint32_t mode_extension_ = 0;
  uint32_t copyright_ = 0;
  uint32_t original_ = 0;
  uint32_t emphasis_ = 0;
};
