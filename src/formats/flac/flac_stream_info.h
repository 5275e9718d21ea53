// FLAC STREAMINFO metadata block (FLAC format, METADATA_BLOCK_STREAMINFO),
// read from the first byte of its block header. Bit offsets from there,
// big-endian bit order:
//
//     0-  31  block header: last-block flag, type 0, length 34
//    32-  47  minimum block size (samples)
//    48-  63  maximum block size (samples)
//    64-  87  minimum frame size (bytes; 0 unknown) - not read
//    88- 111  maximum frame size (bytes; 0 unknown)
//   112- 131  sample rate (Hz)
//   132- 134  channels - 1
//   135- 139  bits per sample - 1
//   140- 175  total samples (0 unknown)
//   176- 303  MD5 signature of the decoded audio
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/header_fields.h"

class FlacStreamInfo {
 public:
  static constexpr uint64_t kHeaderBytes = 4;
  static constexpr uint64_t kBodyBytes = 34;
  static constexpr uint64_t kBlockBytes = kHeaderBytes + kBodyBytes;

  static constexpr uint32_t kLastFlagBits = 1;
  static constexpr uint32_t kTypeBits = 7;
  static constexpr uint32_t kLengthBits = 24;
  static constexpr uint32_t kBlockSizeBits = 16;
  static constexpr uint32_t kFrameSizeBits = 24;
  static constexpr uint32_t kSampleRateBits = 20;
  static constexpr uint32_t kChannelsBits = 3;
  static constexpr uint32_t kBitsPerSampleBits = 5;
  static constexpr uint32_t kTotalSamplesBits = 36;

  // The clip's STREAMINFO gets these bytes zeroed before it is copied: the
  // low 32 bits of the total sample count (patched later) and the MD5
  // signature (the clip's audio differs from the source's).
  static constexpr uint64_t kClearedOffsetBytes = 18;
  static constexpr uint64_t kClearedBytes = 20;
  // The clip's total sample count is patched over 5 bytes of the block
  // (header included) at this offset, big-endian: the low four bits of
  // (bits per sample - 1) above the 36-bit count.
  static constexpr uint64_t kTotalSampleFixOffsetBytes = 17;
  static constexpr uint32_t kTotalSampleFixShiftBits = kTotalSamplesBits;
  static constexpr HeaderField kTotalSamplesField{kTotalSampleFixOffsetBytes, 5, ByteOrder::BIG_ENDIAN_FIRST};
  // The MD5 signature of the decoded samples, from the block's first byte.
  static constexpr uint64_t kMd5OffsetBytes = 22;
  // The block and frame size bounds, from the block's first byte (header
  // included): a clip whose frames are not the source's sets its own.
  static constexpr HeaderField kMinBlockSizeField{4, 2, ByteOrder::BIG_ENDIAN_FIRST};
  static constexpr HeaderField kMaxBlockSizeField{6, 2, ByteOrder::BIG_ENDIAN_FIRST};
  static constexpr HeaderField kMinFrameSizeField{8, 3, ByteOrder::BIG_ENDIAN_FIRST};
  static constexpr HeaderField kMaxFrameSizeField{11, 3, ByteOrder::BIG_ENDIAN_FIRST};

  // The frame header's sample rate codes top out at 655350 Hz (16 bits in
  // tens of Hz); the block is refused from there on.
  static constexpr uint32_t kSampleRateLimit = 655350;
  // The FLAC format's bounds: block sizes 16 to 65535, 4 to 32 bits.
  static constexpr uint32_t kMinBlockSize = 16;
  static constexpr uint32_t kMinBitsPerSample = 4;
  static constexpr uint32_t kMaxBitsPerSample = 32;  // what the 5-bit field holds

  // Reads and checks the block at `block` (`available` readable bytes): type
  // 0, length 34, a sample rate in [1, 655350), block sizes of at least 16
  // with minimum <= maximum, at least 4 bits per sample. False otherwise.
  [[nodiscard]] bool Parse(const uint8_t* block, size_t available);

  uint32_t MinBlockSize() const { return min_block_size_; }
  uint32_t MaxBlockSize() const { return max_block_size_; }
  // The mean of the two block sizes (integer division): the block size that
  // a fixed-blocking stream's frames are expected to carry.
  uint32_t SamplesPerBlock() const { return (min_block_size_ + max_block_size_) / 2; }
  uint32_t MaxFrameSize() const { return max_frame_size_; }
  uint32_t SampleRate() const { return sample_rate_; }
  uint32_t Channels() const { return channels_; }
  uint32_t BitsPerSample() const { return bits_per_sample_; }
  uint64_t TotalSamples() const { return total_samples_; }

 private:
  uint32_t min_block_size_ = 0;
  uint32_t max_block_size_ = 0;
  uint32_t max_frame_size_ = 0;
  uint32_t sample_rate_ = 0;
  uint32_t channels_ = 0;
  uint32_t bits_per_sample_ = 0;
  uint64_t total_samples_ = 0;
};
