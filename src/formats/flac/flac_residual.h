// FLAC coded residual (RFC 9639, section 9.2.7), the end of a FIXED or LPC
// subframe, big-endian bits:
//
//   mm      coding method: 00 Rice codes with 4-bit parameters, 01 with
//           5-bit parameters ("Rice-2"); 10 and 11 are reserved
//   oooo    partition order o: 2^o partitions of (block size >> o) residuals
//           each, the first one less the predictor order (its warm-up
//           samples); the partitions split the block evenly
//   then each partition:
//     pppp(p)  its Rice parameter; all ones (15, or 31 for Rice-2) is the
//              escape code, and then:
//       eeeee  bits per residual, then each residual in that many bits,
//              two's complement (0 bits: every residual is 0)
//     else each residual as a Rice code of parameter p: the quotient q in
//       unary (q zero bits, a one bit) and p remainder bits r; the folded
//       value v = q * 2^p + r stands for v / 2 when even and -(v + 1) / 2
//       when odd
//
// A residual is a 32-bit signed number: a folded value takes 32 bits at
// most.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/flac/flac_decode_error.h"
#include "io/bit_stream_reader.h"
#include "io/bit_stream_writer.h"

class FlacResidual {
 public:
  static constexpr uint32_t kMethodBits = 2;
  static constexpr uint32_t kPartitionOrderBits = 4;
  static constexpr uint32_t kEscapeBitsBits = 5;
  static constexpr uint32_t kMaxPartitionOrder = 15;

  enum Method : uint32_t { RICE = 0, RICE2 = 1 };

  // One partition of a residual to write.
  struct Partition {
    uint32_t parameter = 0;  // the Rice parameter, or the method's escape code
    uint32_t escape_bits = 0;  // bits per residual of an escaped partition
  };

  // How a residual is coded: what FlacResidualPlanner chooses, Write writes.
  struct Plan {
    Method method = RICE;
    uint32_t partition_order = 0;
    std::vector<Partition> partitions;  // 2^partition_order
    uint64_t bits = 0;  // the whole coded residual, method and order included
  };

  // Bits of a partition's parameter, and the parameter that means escape.
  static uint32_t ParameterBits(Method method) { return method == RICE ? 4 : 5; }
  static uint32_t EscapeCode(Method method) { return (1u << ParameterBits(method)) - 1; }

  // The folded value of a residual: 2r for r >= 0, -2r - 1 below.
  static uint64_t Fold(int64_t residual) {
    return residual >= 0 ? uint64_t(residual) * 2 : uint64_t(-(residual + 1)) * 2 + 1;
  }

  // Reads the residual of a subframe of `block_size` samples with `order`
  // warm-up samples into out[0, block_size - order).
  [[nodiscard]] static FlacDecodeError Read(io::BitStreamReader* bits, uint32_t block_size,
                                            uint32_t order, int64_t* out);
  // Writes residual[0, block_size - order) as `plan` codes it.
  static void Write(const Plan& plan, const int64_t* residual, uint32_t block_size, uint32_t order,
                    io::BitStreamWriter* bits);

 private:
  static FlacDecodeError ReadRice(io::BitStreamReader* bits, uint32_t parameter, uint32_t count,
                                  int64_t* out);
  static FlacDecodeError ReadEscaped(io::BitStreamReader* bits, uint32_t count, int64_t* out);
};
