// FLAC frame header (FLAC format, FRAME_HEADER), big-endian bit order:
//
//   byte 0    byte 1    byte 2    byte 3
//   11111111  111110rV  BBBBRRRR  CCCCSSSr
//     sync 0x3FFE (14 bits), r reserved (0), V blocking strategy
//     (0 fixed: the coded number is a frame number; 1 variable: a sample
//     number), B block-size code, R sample-rate code, C channel assignment,
//     S sample-size code
//   from byte 4: the coded number, 1 to 7 bytes in FLAC's UTF-8-like coding
//   then: block size - 1 (8 bits for B = 6, 16 bits for B = 7)
//   then: sample rate (8 bits in kHz for R = 12, 16 bits in Hz for R = 13,
//         16 bits in tens of Hz for R = 14)
//   then: CRC-8 of every header byte before it
//
// Sample size codes (bits per sample): 0 STREAMINFO's, 1 8, 2 12, 4 16,
// 5 20, 6 24, 7 32; 3 is reserved.
//
// The first subframe header follows the CRC-8: a zero bit, then the 6-bit
// subframe type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FlacFrameHeader {
 public:
  static constexpr uint32_t kSyncCode = 0x3FFE;
  static constexpr uint32_t kSyncBits = 14;
  static constexpr uint32_t kReservedBits = 1;
  static constexpr uint32_t kBlockingBits = 1;
  static constexpr uint32_t kBlockSizeCodeBits = 4;
  static constexpr uint32_t kSampleRateCodeBits = 4;
  static constexpr uint32_t kChannelBits = 4;
  static constexpr uint32_t kSampleSizeCodeBits = 3;
  static constexpr uint32_t kSubframePadBits = 1;
  static constexpr uint32_t kSubframeTypeBits = 6;

  static constexpr uint64_t kFixedBytes = 4;  // sync to the second reserved bit
  static constexpr uint64_t kNumberOffsetBytes = 4;
  static constexpr uint64_t kMaxNumberBytes = 7;
  static constexpr uint64_t kMaxExtraBytes = 4;  // 16-bit block size, 16-bit rate
  static constexpr uint64_t kCrcBytes = 1;
  static constexpr uint64_t kMaxHeaderBytes =
      kFixedBytes + kMaxNumberBytes + kMaxExtraBytes + kCrcBytes;  // 16
  static constexpr uint64_t kSubframeHeaderBytes = 1;
  // What the next-frame test looks at: the longest header and the first
  // subframe header behind it.
  static constexpr uint64_t kLookBytes = kMaxHeaderBytes + kSubframeHeaderBytes;
  // The CRC-16 that ends every frame.
  static constexpr uint64_t kFooterBytes = 2;
  // A block holds 1 to 65535 samples a channel (the 16-bit extra field could
  // say 65536; the format does not allow it), in 1 to 8 channels.
  static constexpr uint32_t kMaxBlockSize = 65535;
  static constexpr uint32_t kMaxChannels = 8;

  // Channel assignments 0-7 are 1 to 8 independent channels; these three
  // code a stereo pair with a side channel (left - right, one bit wider
  // than the others): left and side, side and right, mid and side.
  enum ChannelAssignment : uint32_t { LEFT_SIDE = 8, SIDE_RIGHT = 9, MID_SIDE = 10 };

  // What codes 0 of the sample rate and sample size stand for: the
  // stream's STREAMINFO values.
  struct StreamDefaults {
    uint32_t sample_rate = 0;
    uint32_t bits_per_sample = 0;
  };

  // A header to write.
  struct Fields {
    bool variable_blocking = false;
    uint64_t number = 0;  // the frame number (fixed blocking) or first sample (variable)
    uint32_t block_size = 0;  // 1 to kMaxBlockSize
    uint32_t sample_rate = 0;  // Hz
    uint32_t bits_per_sample = 0;
    uint32_t channel_assignment = 0;  // 0 to MID_SIDE
  };

  // The header test of the frame at `bytes` (at least `available` readable):
  // sync, both reserved bits 0, block-size code not 0, sample-rate code not
  // 15, channel assignment 0-5 or 8-10, sample-size code neither 3 nor 7, a
  // coded number of at most 7 bytes; then reads the coded number and the
  // extra bytes. False when a test fails or the header (with its CRC-8) is
  // longer than `available`. The CRC-8 is not checked here.
  [[nodiscard]] bool Parse(const uint8_t* bytes, size_t available);

  // True when the CRC-8 byte of the parsed header matches the bytes before
  // it. `bytes` is the header that Parse read.
  bool CrcMatches(const uint8_t* bytes) const;

  // The first subframe header byte: a zero bit, then a type that is 0
  // (constant), 1 (verbatim), 8-12 (fixed predictor) or 32-63 (LPC).
  static bool IsSubframeHeader(uint8_t byte);

  // The block size the code's table gives, 0 for codes 6 and 7 (the size is
  // in the extra bytes).
  uint32_t TableBlockSize() const;
  // Samples in the frame, from the table or the extra bytes.
  uint32_t BlockSize() const { return block_size_; }
  // The frame's sample rate in Hz; code 0 means the STREAMINFO rate.
  uint32_t SampleRate(uint32_t stream_sample_rate) const;
  // The channel assignment code, 0 to MID_SIDE, and the channels it codes.
  uint32_t Assignment() const { return channel_assignment_; }
  uint32_t Channels() const;
  // Bits per sample; code 0 means the STREAMINFO value.
  uint32_t BitsPerSample(uint32_t stream_bits_per_sample) const;

  bool IsVariableBlocking() const { return variable_blocking_; }
  // The coded number: a frame number (fixed) or a sample number (variable).
  uint64_t Number() const { return number_; }
  uint32_t NumberBytes() const { return number_bytes_; }
  // The whole header, CRC-8 included.
  uint32_t HeaderBytes() const { return header_bytes_; }
  // The first two bytes of the header: the pattern that starts every frame
  // of this stream.
  const uint8_t* SyncBytes() const { return sync_bytes_; }

  // Builds into `out` (room for kMaxHeaderBytes) the header of `source` (the
  // bytes Parse read) with `number` as its coded number and a new CRC-8; the
  // extra bytes stay. Gives the new length, or -1 when the number cannot be
  // coded in at most the source's number length.
  int Rewrite(const uint8_t* source, uint64_t number, uint8_t* out) const;

  // Appends the header of `fields`, CRC-8 included, to *out. Codes: 0 for a
  // sample rate or sample size equal to the stream's, else the table code
  // or, for a rate, the extra field that holds it (kHz, Hz, tens of Hz);
  // the table code of the block size, else an 8-bit or 16-bit extra field.
  // False, with nothing appended, when a field has no code: a block size of
  // 0 or above kMaxBlockSize, a rate or size that is neither the stream's
  // nor codable, a number too large for the blocking strategy, an
  // assignment above MID_SIDE.
  [[nodiscard]] static bool Write(const Fields& fields, const StreamDefaults& stream,
                                  std::vector<uint8_t>* out);

 private:
  bool ReadNumber(const uint8_t* bytes, size_t available);
  void ReadExtras(const uint8_t* extras);

  uint8_t sync_bytes_[2] = {};
  bool variable_blocking_ = false;
  uint32_t block_size_code_ = 0;
  uint32_t sample_rate_code_ = 0;
  uint32_t channel_assignment_ = 0;
  uint32_t sample_size_code_ = 0;
  uint32_t number_bytes_ = 0;
  uint32_t extra_bytes_ = 0;
  uint32_t header_bytes_ = 0;
  uint32_t block_size_ = 0;
  uint32_t extra_sample_rate_ = 0;
  uint64_t number_ = 0;
};
