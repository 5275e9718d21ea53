#include "formats/mpeg/mpeg_reservoir_frame.h"

#include <cstring>

#include "formats/mpeg/mpeg_frame_header.h"

bool MpegReservoirFrame::Make(const MpegFrameHeader& first, const uint8_t* reservoir,
                              size_t count) {
  size_ = 0;
  if (first.LayerBits() != MpegFrameHeader::LAYER_3 || first.IsFreeFormat()) return false;
  uint8_t header_bytes[MpegFrameHeader::kHeaderBytes];
  MpegFrameHeader header;
  if (!first.ShortestFrameHolding(count, /*own_rate_first=*/true, header_bytes, &header))
    return false;
  const size_t length = header.FrameBytes();
  if (length > sizeof bytes_) return false;
  std::memset(bytes_, 0, length);
  std::memcpy(bytes_, header_bytes, sizeof header_bytes);
  if (count != 0) std::memcpy(bytes_ + length - count, reservoir, count);
  size_ = length;
  bit_rate_index_ = header.BitRateIndex();
  return true;
}
