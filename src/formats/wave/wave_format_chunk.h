// WaveFormatChunk: the body of a WAVE file's "fmt " chunk (WAVEFORMATEX and
// the codec extensions that follow it), and the block geometry it implies:
// how many samples one block of the data chunk holds and how many bytes it
// takes, so that a slice can be cut in whole blocks.
//
// Body layout (little-endian):
//    0 format tag (2)          2 channels (2)        4 samples per second (4)
//    8 average bytes/s (4)    12 block align (2)    14 bits per sample (2)
//   16 extension size (2)     18 extension: ADPCM family samples per block (2);
//   TrueSpeech 20 samples per block (2); WAVE_FORMAT_EXTENSIBLE 24 sub-format
//   GUID (16), whose first two bytes are the sub-format's format tag.
// MPEG audio (0x0050, 0x0055) has no block geometry of its own: its frames
// are walked (WaveMpegFrames).
#pragma once

#include <cstddef>
#include <cstdint>

class WaveFormatChunk {
 public:
  static constexpr size_t kFormatTagOffsetBytes = 0;
  static constexpr size_t kChannelsOffsetBytes = 2;
  static constexpr size_t kSampleRateOffsetBytes = 4;
  static constexpr size_t kAverageBytesPerSecondOffsetBytes = 8;
  static constexpr size_t kBlockAlignOffsetBytes = 12;
  static constexpr size_t kBitsPerSampleOffsetBytes = 14;
  static constexpr size_t kSubFormatOffsetBytes = 24;
  // The body bytes of WAVEFORMAT, the shortest form.
  static constexpr uint32_t kMinimumBodyBytes = 14;
  // The body bytes that hold every field read here (the last one is the
  // sub-format's tag at 24): a caller gives Parse this many bytes, or the
  // whole body if shorter.
  static constexpr size_t kFieldBytes = 28;

  static constexpr uint16_t kFormatPcm = 1;
  static constexpr uint16_t kFormatIeeeFloat = 3;
  static constexpr uint16_t kFormatMpeg = 0x0050;
  static constexpr uint16_t kFormatMpegLayer3 = 0x0055;
  static constexpr uint16_t kFormatExtensible = 0xFFFE;

  // MPEG audio frames, cut on their own lengths (WaveMpegFrames).
  static bool HoldsMpegFrames(uint16_t format_tag);

  // Keeps the first bytes of the body (`size` bytes at `data`, of a body of
  // `body_size` bytes; fields past either end read as 0) and applies the
  // chunk test: body size at least 14; channels, sample rate and block align
  // not 0. False when the test fails.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size, uint32_t body_size);

  uint16_t FormatTag() const { return format_tag_; }
  uint16_t Channels() const { return channels_; }
  uint32_t SampleRate() const { return sample_rate_; }
  uint32_t AverageBytesPerSecond() const { return average_bytes_per_second_; }
  uint16_t BlockAlign() const { return block_align_; }
  uint16_t BitsPerSample() const { return bits_per_sample_; }

  // The tag that decides the geometry: the format tag, or for
  // WAVE_FORMAT_EXTENSIBLE the sub-format's tag.
  uint16_t GeometryTag() const;
  // Works out the block geometry of the geometry tag. False when the tag has
  // no geometry (the format cannot be cut); the values may still be 0 (a
  // zero extension field), which the caller must refuse.
  [[nodiscard]] bool ComputeBlockGeometry();
  uint64_t SamplesPerBlock() const { return samples_per_block_; }
  uint64_t BlockBytes() const { return block_bytes_; }

 private:
  // The 16-bit field at a body offset, 0 when it lies past the body.
  uint16_t FieldU16(size_t offset) const;

  uint8_t body_[kFieldBytes] = {};
  uint16_t format_tag_ = 0;
  uint16_t channels_ = 0;
  uint32_t sample_rate_ = 0;
  uint32_t average_bytes_per_second_ = 0;
  uint16_t block_align_ = 0;
  uint16_t bits_per_sample_ = 0;
  uint64_t samples_per_block_ = 0;
  uint64_t block_bytes_ = 0;
};
