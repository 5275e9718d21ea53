/*
 * Reads and writes the coded residual that ends a FIXED or LPC subframe. Read takes the method and
 * partition order and checks that the partitions split the block evenly. It then decodes each
 * partition, as Rice codes or as escaped raw values, into one flat output run. Write follows a
 * Plan in the same partition layout, so Read at the same block size and order reads back what
 * Write puts out.
 */
#include "formats/flac/flac_residual.h"

namespace {

// Shifting this limit right by the Rice parameter gives the largest unary quotient ReadRice
// accepts.
constexpr uint64_t kMaxFoldedValue = 0xFFFFFFFF;  // 32 bits

// The signed residual of a folded value: even v is v / 2, odd v is
// -(v + 1) / 2.
inline int64_t Unfold(uint64_t folded) { return int64_t(folded >> 1) ^ -int64_t(folded & 1); }

}  // namespace

FlacDecodeError FlacResidual::Read(io::BitStreamReader* bits, uint32_t block_size, uint32_t order,
                                   int64_t* out) {
  uint32_t method = 0, partition_order = 0;
  if (!bits->Read(kMethodBits, &method) || !bits->Read(kPartitionOrderBits, &partition_order))
    return FlacDecodeError::TRUNCATED;
  if (method > RICE2) return FlacDecodeError::RESIDUAL_METHOD_RESERVED;
  // Block size 4096 at partition order 4 gives 256 residuals per partition. Block size 4000 at
  // order 6 gives 62, and 62 << 6 = 3968 differs from 4000, so that order is refused. A partition
  // must also be at least as large as the warm-up samples.
  const uint32_t partition_size = block_size >> partition_order;
  if ((partition_size << partition_order) != block_size || partition_size < order)
    return FlacDecodeError::PARTITION_ORDER_INVALID;

  const uint32_t parameter_bits = ParameterBits(Method(method));
  const uint32_t escape = EscapeCode(Method(method));
  const uint32_t partitions = 1u << partition_order;
  for (uint32_t p = 0; p < partitions; ++p) {
    // The first partition leaves out the predictor's warm-up samples, so out moves on by fewer
    // residuals after it.
    const uint32_t count = p == 0 ? partition_size - order : partition_size;
    uint32_t parameter = 0;
    if (!bits->Read(parameter_bits, &parameter)) return FlacDecodeError::TRUNCATED;
    // A parameter equal to the method's escape code (15, or 31 for Rice-2) switches the partition
    // to raw two's-complement values.
    const FlacDecodeError error = parameter == escape ? ReadEscaped(bits, count, out)
                                                      : ReadRice(bits, parameter, count, out);
    if (error != FlacDecodeError::NONE) return error;
    out += count;
  }
  return FlacDecodeError::NONE;
}

FlacDecodeError FlacResidual::ReadRice(io::BitStreamReader* bits, uint32_t parameter,
                                       uint32_t count, int64_t* out) {
  // The largest quotient whose folded value still fits in 32 bits.
  const uint64_t max_quotient = kMaxFoldedValue >> parameter;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t quotient = 0;
    uint32_t remainder = 0;
    // ReadUnary fails either at the end of the bits, which is reported as truncated, or when the
    // zero run passes max_quotient. At parameter 4 that limit is 0x0FFFFFFF, which keeps every
    // folded value within 32 bits.
    if (!bits->ReadUnary(max_quotient, &quotient)) {
      return bits->BitsLeft() == 0 ? FlacDecodeError::TRUNCATED
                                   : FlacDecodeError::RESIDUAL_TOO_LARGE;
    }
    if (!bits->Read(parameter, &remainder)) return FlacDecodeError::TRUNCATED;
    out[i] = Unfold((quotient << parameter) | remainder);
  }
  return FlacDecodeError::NONE;
}

FlacDecodeError FlacResidual::ReadEscaped(io::BitStreamReader* bits, uint32_t count,
                                          int64_t* out) {
  uint32_t width = 0;
  if (!bits->Read(kEscapeBitsBits, &width)) return FlacDecodeError::TRUNCATED;
  for (uint32_t i = 0; i < count; ++i) {
    // A width of 0 makes every residual of the partition 0 and reads no bits for them.
    if (width == 0) {
      out[i] = 0;
    } else if (!bits->ReadSigned(width, &out[i])) {
      return FlacDecodeError::TRUNCATED;
    }
  }
  return FlacDecodeError::NONE;
}

void FlacResidual::Write(const Plan& plan, const int64_t* residual, uint32_t block_size,
                         uint32_t order, io::BitStreamWriter* bits) {
  bits->Write(plan.method, kMethodBits);
  bits->Write(plan.partition_order, kPartitionOrderBits);
  const uint32_t parameter_bits = ParameterBits(plan.method);
  const uint32_t escape = EscapeCode(plan.method);
  const uint32_t partition_size = block_size >> plan.partition_order;
  for (size_t p = 0; p < plan.partitions.size(); ++p) {
    const Partition& partition = plan.partitions[p];
    const uint32_t count = p == 0 ? partition_size - order : partition_size;
    bits->Write(partition.parameter, parameter_bits);
    if (partition.parameter == escape) {
      bits->Write(partition.escape_bits, kEscapeBitsBits);
      // Escape bits of 0 write no residual bits, matching ReadEscaped's width-0 case.
      if (partition.escape_bits != 0)
        for (uint32_t i = 0; i < count; ++i) bits->WriteSigned(residual[i], partition.escape_bits);
    } else {
      const uint32_t k = partition.parameter;
      for (uint32_t i = 0; i < count; ++i) {
        const uint64_t folded = Fold(residual[i]);
        bits->WriteUnary(folded >> k);
        // The low k bits of the folded value follow its unary quotient. For example, with k = 2,
        // residual -3 folds to 5, so the writer puts out one zero bit, a one bit, and then the
        // remainder bits 01.
        bits->Write(uint32_t(folded & ((uint64_t(1) << k) - 1)), k);
      }
    }
    residual += count;
  }
}
