// MpegSideInfo: the first field of a Layer III frame's side information,
// which follows the frame header and its CRC (ISO/IEC 11172-3 2.4.1.7,
// ISO/IEC 13818-3 2.4.1.7):
//
//   main_data_begin   9 bits (MPEG-1), 8 bits (MPEG-2 and MPEG 2.5)
//
// It counts the bytes of main data that the frame takes from the frames
// before it (the bit reservoir): its audio data begins that many bytes
// before its own main data area, counting only the main data areas of the
// frames before it (their headers, CRCs and side information left out).
// The granules' fields after it are not needed to cut a stream.
#pragma once

#include <cstddef>
#include <cstdint>

class MpegFrameHeader;

class MpegSideInfo {
 public:
  static constexpr unsigned kMpeg1MainDataBeginBits = 9;
  static constexpr unsigned kLowRateMainDataBeginBits = 8;
  // The most bytes a frame can take from the frames before it.
  static constexpr uint32_t kLargestReservoirBytes = (1u << kMpeg1MainDataBeginBits) - 1;

  // main_data_begin of the frame at `frame` (`size` bytes) whose header is
  // `header`; 0 for Layers I and II, which have no reservoir, and for a
  // frame too short to hold its side information.
  static uint32_t MainDataBegin(const uint8_t* frame, size_t size, const MpegFrameHeader& header);
};
