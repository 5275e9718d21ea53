// FLAC subframe header (RFC 9639, section 9.2.1), the start of each
// channel's subframe, big-endian bits:
//
//   0 tttttt w [0..01]
//   0       zero padding
//   tttttt  subframe type: 000000 CONSTANT, 000001 VERBATIM, 001ooo FIXED
//           predictor of order ooo (0 to 4), 1ooooo LPC of order ooooo + 1
//           (1 to 32); every other type is reserved
//   w       wasted bits flag; when set, the number of wasted bits k follows
//           in unary: k - 1 zero bits, then a one bit
//
// Wasted bits are low bits that are zero in every sample of the subframe:
// the subframe codes the samples shifted right by k, in k fewer bits, and
// the decoder shifts them back.
#pragma once

#include <cstdint>

#include "formats/flac/flac_decode_error.h"
#include "io/bit_stream_reader.h"
#include "io/bit_stream_writer.h"

struct FlacSubframeHeader {
  static constexpr uint32_t kPadBits = 1;
  static constexpr uint32_t kTypeBits = 6;
  static constexpr uint32_t kWastedFlagBits = 1;
  static constexpr uint32_t kMaxFixedOrder = 4;
  static constexpr uint32_t kMaxLpcOrder = 32;

  enum Kind : uint32_t { CONSTANT, VERBATIM, FIXED, LPC };

  // Reads the header of a subframe of `sample_bits` bits per sample (the
  // frame's, one more for a side channel). Refuses a set padding bit, a
  // reserved type, and k >= sample_bits wasted bits.
  [[nodiscard]] FlacDecodeError Read(io::BitStreamReader* bits, uint32_t sample_bits);
  void Write(io::BitStreamWriter* bits) const;
  // The bits Write writes.
  uint32_t WrittenBits() const;

  Kind kind = CONSTANT;
  uint32_t order = 0;  // of FIXED (0 to 4) and LPC (1 to 32)
  uint32_t wasted_bits = 0;
};
