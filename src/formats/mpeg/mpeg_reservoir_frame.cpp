#include "formats/mpeg/mpeg_reservoir_frame.h"

#include <cstring>

#include "formats/mpeg/mpeg_frame_header.h"

namespace {

// The header of a frame like `first` (no CRC, no padding) at `index`; false
// when no such header passes the header test.
bool HeaderLike(const MpegFrameHeader& first, uint32_t index, uint8_t* bytes,
                MpegFrameHeader* header) {
  first.RenderLike(index, bytes);
  return header->Parse(bytes, MpegFrameHeader::kHeaderBytes);
}

// Room for main data in a frame with header `header`.
size_t MainDataRoom(const MpegFrameHeader& header) {
  const size_t length = header.FrameBytes();
  const size_t offset = header.MainDataOffset();
  return length > offset ? length - offset : 0;
}

}  // namespace

uint32_t MpegReservoirFrame::ChooseBitRate(const MpegFrameHeader& first, size_t count) {
  uint8_t bytes[MpegFrameHeader::kHeaderBytes];
  MpegFrameHeader header;
  // A stream of one bit rate stays one when its own rate will do.
  if (HeaderLike(first, first.BitRateIndex(), bytes, &header) && MainDataRoom(header) >= count)
    return first.BitRateIndex();
  for (uint32_t index = MpegFrameHeader::kFirstBitRateIndex;
       index <= MpegFrameHeader::kLastBitRateIndex; ++index) {
    if (HeaderLike(first, index, bytes, &header) && MainDataRoom(header) >= count) return index;
  }
  return 0;
}

bool MpegReservoirFrame::Make(const MpegFrameHeader& first, const uint8_t* reservoir,
                              size_t count) {
  size_ = 0;
  if (first.LayerBits() != MpegFrameHeader::LAYER_3 || first.IsFreeFormat()) return false;
  const uint32_t index = ChooseBitRate(first, count);
  uint8_t header_bytes[MpegFrameHeader::kHeaderBytes];
  MpegFrameHeader header;
  if (index == 0 || !HeaderLike(first, index, header_bytes, &header)) return false;
  const size_t length = header.FrameBytes();
  if (length > sizeof bytes_) return false;
  std::memset(bytes_, 0, length);
  std::memcpy(bytes_, header_bytes, sizeof header_bytes);
  if (count != 0) std::memcpy(bytes_ + length - count, reservoir, count);
  size_ = length;
  bit_rate_index_ = index;
  return true;
}
