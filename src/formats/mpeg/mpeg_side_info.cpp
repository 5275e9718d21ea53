#include "formats/mpeg/mpeg_side_info.h"

#include "formats/mpeg/mpeg_frame_header.h"
#include "io/byte_order.h"

uint32_t MpegSideInfo::MainDataBegin(const uint8_t* frame, size_t size,
                                     const MpegFrameHeader& header) {
  if (header.LayerBits() != MpegFrameHeader::LAYER_3 || size < header.MainDataOffset()) return 0;
  const size_t at = header.MainDataOffset() - header.SideInfoBytes();
  const unsigned bits = header.VersionBits() == MpegFrameHeader::MPEG_1
                            ? kMpeg1MainDataBeginBits
                            : kLowRateMainDataBeginBits;
  // The field is the top bits of the side information's first two bytes.
  return io::LoadU16BE(frame + at) >> (16 - bits);
}
