#include "formats/mpeg/mpeg_frame_header.h"

#include "io/byte_order.h"

namespace {

// Bit rates in kbit/s by bit-rate index (0 is free format, 15 is invalid).
// Rows: MPEG-1 Layer I, II, III (ISO/IEC 11172-3, 2.4.2.3), then the lower
// sampling frequencies of MPEG-2 and MPEG 2.5 Layer I, and Layers II and III
// (ISO/IEC 13818-3, 2.4.2.3).
constexpr uint32_t kBitRates[5][16] = {
    // 0   1   2   3    4    5    6    7    8    9   10   11   12   13   14  15
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // 1 / I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // 1 / II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // 1 / III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // 2, 2.5 / I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // 2, 2.5 / II, III
};

// Sample rates in Hz by version bits and sample-rate index (3 is reserved).
constexpr uint32_t kSampleRates[4][4] = {
    {11025, 12000, 8000, 0},   // MPEG 2.5
    {0, 0, 0, 0},              // reserved
    {22050, 24000, 16000, 0},  // MPEG-2
    {44100, 48000, 32000, 0},  // MPEG-1
};

constexpr const wchar_t* kVersionNames[4] = {L"MPEG2.5", L"reserved", L"MPEG2", L"MPEG1"};
constexpr const wchar_t* kLayerNames[4] = {L"reserved", L"Layer3", L"Layer2", L"Layer1"};
constexpr const wchar_t* kChannelModeNames[4] = {L"stereo", L"joint stereo", L"dual channel",
                                                 L"single channel"};

// Bytes per slot and the slot count factor of a frame: a Layer I slot is 4
// bytes and a frame holds 12 x bitrate / fs of them; Layers II and III have
// 1-byte slots, 144 x bitrate / fs per frame (72 for Layer III at the lower
// sampling frequencies, whose granule count is halved).
constexpr uint32_t kLayer1SlotBytes = 4;
constexpr uint32_t kLayer1SlotsFactor = 12;
constexpr uint32_t kSlotsFactor = 144;
constexpr uint32_t kLowRateLayer3SlotsFactor = 72;

}  // namespace

bool MpegFrameHeader::Parse(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return false;
  io::WordFields fields(io::LoadU32BE(data), kHeaderBytes * 8);
  sync_ = fields.Next(kSyncBits);
  version_ = fields.Next(kVersionBits);
  layer_ = fields.Next(kLayerBits);
  protection_ = fields.Next(kProtectionBits);
  bit_rate_index_ = fields.Next(kBitRateIndexBits);
  sample_rate_index_ = fields.Next(kSampleRateIndexBits);
  padding_ = fields.Next(kPaddingBits);
  private_ = fields.Next(kPrivateBits);
  channel_mode_ = fields.Next(kChannelModeBits);
  mode_extension_ = fields.Next(kModeExtensionBits);
  copyright_ = fields.Next(kCopyrightBits);
  original_ = fields.Next(kOriginalBits);
  emphasis_ = fields.Next(kEmphasisBits);
  if (sync_ != kSyncWord) return false;
  if (version_ == VERSION_RESERVED) return false;
  if (layer_ == LAYER_RESERVED) return false;
  if (bit_rate_index_ == 15) return false;
  if (sample_rate_index_ == 3) return false;
  return true;
}

uint32_t MpegFrameHeader::BitRate() const {
  if (version_ == VERSION_RESERVED || layer_ == LAYER_RESERVED || bit_rate_index_ > 15) return 0;
  const bool mpeg1 = version_ == MPEG_1;
  unsigned row;
  if (mpeg1) {
    row = layer_ == LAYER_1 ? 0 : layer_ == LAYER_2 ? 1 : 2;
  } else {
    row = layer_ == LAYER_1 ? 3 : 4;
  }
  return kBitRates[row][bit_rate_index_];
}

uint32_t MpegFrameHeader::SampleRate() const {
  if (version_ > 3 || sample_rate_index_ > 3) return 0;
  return kSampleRates[version_][sample_rate_index_];
}

uint32_t MpegFrameHeader::SamplesPerFrame() const {
  switch (layer_) {
    case LAYER_1:
      return 384;
    case LAYER_2:
      return 1152;
    case LAYER_3:
      return version_ == MPEG_1 ? 1152 : 576;
    default:
      return 0;
  }
}

uint32_t MpegFrameHeader::FrameBytes() const {
  const uint32_t bit_rate = BitRate();
  const uint32_t sample_rate = SampleRate();
  if (bit_rate == 0 || sample_rate == 0) return 0;
  const uint32_t bits_per_second = bit_rate * 1000;
  if (layer_ == LAYER_1) {
    return (kLayer1SlotsFactor * bits_per_second / sample_rate + padding_) * kLayer1SlotBytes;
  }
  const uint32_t factor =
      (layer_ == LAYER_3 && version_ != MPEG_1) ? kLowRateLayer3SlotsFactor : kSlotsFactor;
  return factor * bits_per_second / sample_rate + padding_;
}

uint32_t MpegFrameHeader::SlotBytes() const { return layer_ == LAYER_1 ? kLayer1SlotBytes : 1; }

uint32_t MpegFrameHeader::StreamKey() const {
  return (version_ << (kLayerBits + kSampleRateIndexBits)) | (layer_ << kSampleRateIndexBits) |
         sample_rate_index_;
}

size_t MpegFrameHeader::SideInfoBytes() const {
  if (layer_ != LAYER_3) return 0;
  const bool mono = channel_mode_ == SINGLE_CHANNEL;
  if (version_ == MPEG_1) return mono ? kMpeg1MonoSideInfoBytes : kMpeg1SideInfoBytes;
  return mono ? kLowRateMonoSideInfoBytes : kLowRateSideInfoBytes;
}

bool MpegFrameHeader::ShortestFrameHolding(size_t main_data_bytes, bool own_rate_first,
                                           uint8_t* bytes, MpegFrameHeader* header) const {
  const auto holds = [&](uint32_t index) {
    RenderLike(index, bytes);
    return header->Parse(bytes, kHeaderBytes) &&
           header->FrameBytes() >= header->MainDataOffset() + main_data_bytes;
  };
  if (own_rate_first && !IsFreeFormat() && holds(bit_rate_index_)) return true;
  for (uint32_t index = kFirstBitRateIndex; index <= kLastBitRateIndex; ++index) {
    if (holds(index)) return true;
  }
  return false;
}

size_t MpegFrameHeader::MainDataOffset() const {
  return kHeaderBytes + (HasCrc() ? kCrcBytes : 0) + SideInfoBytes();
}

void MpegFrameHeader::RenderLike(uint32_t bit_rate_index, uint8_t* bytes) const {
  // The fields in stream order, each shifted in by its width.
  const struct {
    unsigned bits;
    uint32_t value;
  } fields[] = {
      {kSyncBits, kSyncWord},
      {kVersionBits, version_},
      {kLayerBits, layer_},
      {kProtectionBits, 1},  // no CRC
      {kBitRateIndexBits, bit_rate_index},
      {kSampleRateIndexBits, sample_rate_index_},
      {kPaddingBits, 0},
      {kPrivateBits, 0},
      {kChannelModeBits, channel_mode_},
      {kModeExtensionBits, 0},
      {kCopyrightBits, copyright_},
      {kOriginalBits, original_},
      {kEmphasisBits, emphasis_},
  };
  uint32_t word = 0;
  for (const auto& field : fields)
    word = (word << field.bits) | (field.value & ((1u << field.bits) - 1));
  io::StoreU32BE(bytes, word);
}

const wchar_t* MpegFrameHeader::VersionName() const { return kVersionNames[version_ & 3]; }
const wchar_t* MpegFrameHeader::LayerName() const { return kLayerNames[layer_ & 3]; }
const wchar_t* MpegFrameHeader::ChannelModeName() const {
  return kChannelModeNames[channel_mode_ & 3];
}
