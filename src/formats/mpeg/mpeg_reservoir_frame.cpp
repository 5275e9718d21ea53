/*
 * Builds one silent Layer III frame in `bytes_`, as long as the free-format length or the shortest
 * standard frame holding `count` bytes. The reservoir bytes go at its very end, so the next
 * frame's main_data_begin reaches back into them.
 */
#include "formats/mpeg/mpeg_reservoir_frame.h"

#include <cstring>

#include "formats/mpeg/mpeg_frame_header.h"

bool MpegReservoirFrame::Make(const MpegFrameHeader& first, uint32_t free_format_bytes,
                              const uint8_t* reservoir, size_t count) {
  size_ = 0;
  if (first.LayerBits() != MpegFrameHeader::LAYER_3) return false;
  uint8_t header_bytes[MpegFrameHeader::kHeaderBytes];
  MpegFrameHeader header;
  size_t length = 0;
  if (first.IsFreeFormat()) {
    // A bit-rate index of 0 marks free format. The parsed copy supplies the side-information end.
    first.RenderLike(0, header_bytes);
    if (!header.Parse(header_bytes, sizeof header_bytes)) return false;
    length = free_format_bytes;
    // The frame must hold the header, side information and every reservoir byte.
    if (length < header.MainDataOffset() + count) return false;
  } else {
    if (!first.ShortestFrameHolding(count, /*own_rate_first=*/true, header_bytes, &header))
      return false;
    length = header.FrameBytes();
  }
  if (length > sizeof bytes_) return false;
  // Zeros make the side information, and so the audio, empty.
  std::memset(bytes_, 0, length);
  std::memcpy(bytes_, header_bytes, sizeof header_bytes);
  // Example: length 417 and count 100 put the bytes at 317 to 416.
  if (count != 0) std::memcpy(bytes_ + length - count, reservoir, count);
  size_ = length;
  bit_rate_index_ = header.BitRateIndex();
  return true;
}
