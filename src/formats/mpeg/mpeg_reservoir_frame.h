// MpegReservoirFrame: a silent Layer III frame of our own, put in front of
// a clip's first frame when that frame takes main data from the frames
// before it (MpegSideInfo), which the clip does not hold. The frame has no
// coded data (zero side information: main_data_begin 0, no granule carries
// a bit), so it decodes to silence and leaves the decoder as it stands at
// the start of a stream; its main data area ends with the bytes the next
// frame takes from it, the rest of the area is zeros:
//
//   header (4)  side information (32, 17 or 9)  zeros  reservoir bytes
//
// It has the first frame's version, sample rate and channel mode (the side
// information's length follows the channel mode), no CRC, and the first
// frame's bit rate when that frame's length holds the reservoir bytes, else
// the smallest bit rate whose frame does. In a free-format stream, whose
// frames all take its one length, it is a free-format frame of that length,
// unpadded.
#pragma once

#include <cstddef>
#include <cstdint>

class MpegFrameHeader;

class MpegReservoirFrame {
 public:
  // The longest frame Make writes: a free-format stream's longest
  // (MpegFreeFormat; a standard rate's is 1440, 320 kbit/s at 32 kHz).
  static constexpr size_t kMaxFrameBytes = 4096;

  // Builds the frame for the front of a Layer III frame whose header is
  // `first`, carrying the `count` bytes at `reservoir` (at most
  // MpegSideInfo::kLargestReservoirBytes); a free-format `first` is of a
  // stream whose unpadded frames take `free_format_bytes`. False, with
  // nothing built, for Layers I and II, a free-format stream of no known
  // length, or more bytes than the frame holds.
  [[nodiscard]] bool Make(const MpegFrameHeader& first, uint32_t free_format_bytes,
                          const uint8_t* reservoir, size_t count);

  const uint8_t* Bytes() const { return bytes_; }
  size_t Size() const { return size_; }
  // The bit-rate index of the frame made.
  uint32_t BitRateIndex() const { return bit_rate_index_; }

 private:
  uint8_t bytes_[kMaxFrameBytes] = {};
  size_t size_ = 0;
  uint32_t bit_rate_index_ = 0;
};
