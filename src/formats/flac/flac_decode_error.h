// Why a FLAC frame did not decode: the first fault the decoder met, each in
// the place of the frame where it is found (RFC 9639, section 9).
#pragma once

#include <cstdint>

enum class FlacDecodeError : uint8_t {
  NONE = 0,
  TRUNCATED,                // the bytes end inside a field
  HEADER_INVALID,           // sync, a reserved bit or a reserved code in the frame header
  HEADER_CRC,               // the frame header's CRC-8 differs
  BLOCK_SIZE_INVALID,       // a 16-bit block size field of 65535 (65536 samples)
  BITS_PER_SAMPLE_INVALID,  // STREAMINFO's bits per sample (code 0) outside 4 to 32
  SUBFRAME_PADDING,         // the subframe header's first bit is not zero
  SUBFRAME_TYPE_RESERVED,   // a reserved subframe type
  WASTED_BITS_INVALID,      // as many wasted bits as the subframe has, or more
  ORDER_PAST_BLOCK,         // more warm-up samples than the block holds
  LPC_PRECISION_INVALID,    // coefficient precision code 15
  LPC_SHIFT_NEGATIVE,       // a negative prediction shift
  RESIDUAL_METHOD_RESERVED,  // residual coding methods 2 and 3
  PARTITION_ORDER_INVALID,  // partitions that do not split the block evenly, or a
                            // first partition shorter than the predictor order
  RESIDUAL_TOO_LARGE,       // a Rice-coded residual past 32 bits
  SAMPLE_OUT_OF_RANGE,      // a sample that does not fit its bits per sample
  FRAME_CRC,                // the frame's CRC-16 differs
};

// A short English name of the error, for messages and tests.
const char* FlacDecodeErrorName(FlacDecodeError error);
