#include "formats/wave/wave_format_chunk.h"

#include <algorithm>

#include "io/byte_order.h"

namespace {

// Where a format's samples per block come from: a constant, or a 16-bit
// field of the format chunk body.
enum class SamplesFrom { CONSTANT, FIELD };
// Where its block size comes from.
enum class BlockBytesFrom {
  BLOCK_ALIGN,        // the chunk's block align
  FLOAT_SAMPLES,      // one 4-byte float per channel (8-byte when 64 bits)
  CHANNELS,           // one byte per channel
  HALF_CHANNELS,      // half a byte per channel, rounded up
  FIELD,              // a 16-bit field of the body
  FRAMES,             // frames of their own lengths, walked (MPEG audio)
};

struct GeometryRule {
  uint16_t format_tag;
  SamplesFrom samples_from;
  uint16_t samples;  // the constant, or the field's body offset
  BlockBytesFrom bytes_from;
  uint16_t bytes_field;  // the field's body offset for FIELD
};

// The formats that can be cut in whole blocks (format tags in decimal).
constexpr GeometryRule kGeometryRules[] = {
    {1, SamplesFrom::CONSTANT, 1, BlockBytesFrom::BLOCK_ALIGN, 0},   // PCM
    {2, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},     // MS ADPCM
    {3, SamplesFrom::CONSTANT, 1, BlockBytesFrom::FLOAT_SAMPLES, 0}, // IEEE float
    {6, SamplesFrom::CONSTANT, 1, BlockBytesFrom::CHANNELS, 0},      // A-law
    {7, SamplesFrom::CONSTANT, 1, BlockBytesFrom::CHANNELS, 0},      // mu-law
    {17, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},    // IMA ADPCM
    {20, SamplesFrom::CONSTANT, 2, BlockBytesFrom::HALF_CHANNELS, 0},  // G.723 ADPCM
    {34, SamplesFrom::FIELD, 20, BlockBytesFrom::BLOCK_ALIGN, 0},    // TrueSpeech
    {49, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},    // GSM 6.10
    {51, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},
    {52, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},
    {53, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},
    {54, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},
    {55, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},
    {56, SamplesFrom::FIELD, 18, BlockBytesFrom::BLOCK_ALIGN, 0},
    {64, SamplesFrom::CONSTANT, 3, BlockBytesFrom::HALF_CHANNELS, 0},  // G.721 ADPCM
    // MPEG-1 Layer I and II, MPEG Layer 3: the format chunk's block size
    // (and frames per block) are not the lengths of the frames, which vary.
    {80, SamplesFrom::CONSTANT, 1, BlockBytesFrom::FRAMES, 0},
    {85, SamplesFrom::CONSTANT, 1, BlockBytesFrom::FRAMES, 0},
};

// The extensible sub-formats that can be cut: their blocks are sample
// frames of the chunk's block align.
constexpr uint16_t kExtensibleSubFormats[] = {WaveFormatChunk::kFormatPcm,
                                              WaveFormatChunk::kFormatIeeeFloat};

constexpr uint16_t kFloatBytes = 4;
constexpr uint16_t kDoubleBits = 64;
constexpr uint16_t kDoubleBytes = 8;

}  // namespace

bool WaveFormatChunk::Parse(const uint8_t* data, size_t size, uint32_t body_size) {
  const size_t kept = std::min<size_t>({size, body_size, kFieldBytes});
  std::fill(body_, body_ + kFieldBytes, 0);
  std::copy(data, data + kept, body_);
  format_tag_ = io::LoadU16LE(body_ + kFormatTagOffsetBytes);
  channels_ = io::LoadU16LE(body_ + kChannelsOffsetBytes);
  sample_rate_ = io::LoadU32LE(body_ + kSampleRateOffsetBytes);
  average_bytes_per_second_ = io::LoadU32LE(body_ + kAverageBytesPerSecondOffsetBytes);
  block_align_ = io::LoadU16LE(body_ + kBlockAlignOffsetBytes);
  bits_per_sample_ = io::LoadU16LE(body_ + kBitsPerSampleOffsetBytes);
  samples_per_block_ = 0;
  block_bytes_ = 0;
  if (body_size < kMinimumBodyBytes) return false;
  return channels_ != 0 && sample_rate_ != 0 && block_align_ != 0;
}

uint16_t WaveFormatChunk::FieldU16(size_t offset) const {
  return offset + 2 <= kFieldBytes ? io::LoadU16LE(body_ + offset) : 0;
}

bool WaveFormatChunk::HoldsMpegFrames(uint16_t format_tag) {
  return format_tag == kFormatMpeg || format_tag == kFormatMpegLayer3;
}

uint16_t WaveFormatChunk::GeometryTag() const {
  if (format_tag_ != kFormatExtensible) return format_tag_;
  const uint16_t sub_format = FieldU16(kSubFormatOffsetBytes);
  for (uint16_t known : kExtensibleSubFormats) {
    if (sub_format == known) return sub_format;
  }
  return kFormatExtensible;
}

bool WaveFormatChunk::ComputeBlockGeometry() {
  samples_per_block_ = 0;
  block_bytes_ = 0;
  const uint16_t tag = GeometryTag();
  if (format_tag_ == kFormatExtensible && tag != kFormatExtensible) {
    // Extensible PCM and float: one sample frame of the block align.
    samples_per_block_ = 1;
    block_bytes_ = block_align_;
    return true;
  }
  for (const GeometryRule& rule : kGeometryRules) {
    if (rule.format_tag != tag) continue;
    samples_per_block_ =
        rule.samples_from == SamplesFrom::CONSTANT ? rule.samples : FieldU16(rule.samples);
    switch (rule.bytes_from) {
      case BlockBytesFrom::BLOCK_ALIGN:
        block_bytes_ = block_align_;
        break;
      case BlockBytesFrom::FLOAT_SAMPLES:
        // NOTE: the block align of float files is not trusted; the sample
        // width is, so 64-bit float files keep whole samples.
        block_bytes_ = uint64_t(channels_) *
                       (bits_per_sample_ == kDoubleBits ? kDoubleBytes : kFloatBytes);
        break;
      case BlockBytesFrom::CHANNELS:
        block_bytes_ = channels_;
        break;
      case BlockBytesFrom::HALF_CHANNELS:
        block_bytes_ = (uint64_t(channels_) + 1) / 2;
        break;
      case BlockBytesFrom::FIELD:
        block_bytes_ = FieldU16(rule.bytes_field);
        break;
      case BlockBytesFrom::FRAMES:
        // Byte-exact: the data's size is the frames', the slice is found
        // by walking them.
        block_bytes_ = 1;
        break;
    }
    return true;
  }
  return false;
}
