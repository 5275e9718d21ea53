#include "formats/flac/flac_residual_planner.h"

#include <algorithm>

#include "platform/bit_count.h"

namespace {

constexpr uint32_t kMaxRice2Parameter = 30;  // 31 is Rice-2's escape code
constexpr uint32_t kMaxEscapeBits = 31;      // what the 5-bit field holds
// Partitions finer than 1/256 of the block hardly ever pay for their
// parameters, and planning them costs more than all coarser orders.
constexpr uint32_t kMaxPlannedPartitionOrder = 8;

// Bits of `value` up to its highest set bit; 0 for 0.
uint32_t BitLength(uint64_t value) {
  return value == 0 ? 0 : 64 - platform::LeadingZeros64(value);
}

// The largest partition order whose partitions split the block evenly and
// leave the first one at least one residual.
uint32_t MaxPartitionOrder(uint32_t block_size, uint32_t order) {
  uint32_t max = 0;
  while (max < kMaxPlannedPartitionOrder) {
    const uint32_t next = max + 1;
    const uint32_t size = block_size >> next;
    if ((size << next) != block_size || size <= order) break;
    max = next;
  }
  return max;
}

}  // namespace

bool FlacResidualPlanner::Plan(const int64_t* residual, uint32_t block_size, uint32_t order,
                               FlacResidual::Plan* plan) {
  if (block_size <= order) return false;
  uint64_t largest = 0;
  for (uint32_t i = 0; i < block_size - order; ++i) {
    if (residual[i] > kMaxResidual || residual[i] < -kMaxResidual) return false;
    largest = std::max(largest, FlacResidual::Fold(residual[i]));
  }
  const uint32_t max_order = MaxPartitionOrder(block_size, order);
  partitions_ = 1u << max_order;
  parameters_ = std::min(BitLength(largest), kMaxRice2Parameter) + 1;
  SumFinestPartitions(residual, block_size, order);

  plan->bits = UINT64_MAX;
  for (uint32_t level = max_order + 1; level-- > 0;) {
    if (level < max_order) MergePartitions();
    for (FlacResidual::Method method : {FlacResidual::RICE, FlacResidual::RICE2}) {
      const uint64_t bits = LevelBits(method, &choices_);
      if (bits >= plan->bits) continue;
      plan->bits = bits;
      plan->method = method;
      plan->partition_order = level;
      plan->partitions = choices_;
    }
  }
  return true;
}

void FlacResidualPlanner::SumFinestPartitions(const int64_t* residual, uint32_t block_size,
                                              uint32_t order) {
  sums_.assign(size_t(partitions_) * parameters_, 0);
  largest_.assign(partitions_, 0);
  counts_.assign(partitions_, 0);
  const uint32_t partition_size = block_size / partitions_;
  for (uint32_t p = 0; p < partitions_; ++p) {
    // Residual i is sample i + order of the block.
    const uint32_t first = p == 0 ? 0 : p * partition_size - order;
    const uint32_t end = (p + 1) * partition_size - order;
    uint64_t* sums = &sums_[size_t(p) * parameters_];
    folded_.resize(end - first);
    uint64_t largest = 0;
    for (uint32_t i = first; i < end; ++i) {
      folded_[i - first] = FlacResidual::Fold(residual[i]);
      largest = std::max(largest, folded_[i - first]);
    }
    // Shifted by its bit length or more, every value is 0: those sums stay
    // 0. One parameter at a time over all values, which vectorizes.
    const uint32_t bit_length = largest == 0 ? 0 : 64 - platform::LeadingZeros64(largest);
    const uint32_t shifts = std::min(parameters_, bit_length);
    for (uint32_t k = 0; k < shifts; ++k) {
      uint64_t sum = 0;
      for (const uint64_t folded : folded_) sum += folded >> k;
      sums[k] = sum;
    }
    largest_[p] = largest;
    counts_[p] = end - first;
  }
}

void FlacResidualPlanner::MergePartitions() {
  // In place: new partition p reads old 2p and 2p + 1, which no earlier p
  // has overwritten.
  partitions_ /= 2;
  for (uint32_t p = 0; p < partitions_; ++p) {
    for (uint32_t k = 0; k < parameters_; ++k) {
      sums_[size_t(p) * parameters_ + k] =
          sums_[size_t(2 * p) * parameters_ + k] + sums_[size_t(2 * p + 1) * parameters_ + k];
    }
    largest_[p] = std::max(largest_[2 * p], largest_[2 * p + 1]);
    counts_[p] = counts_[2 * p] + counts_[2 * p + 1];
  }
}

uint64_t FlacResidualPlanner::LevelBits(FlacResidual::Method method,
                                        std::vector<FlacResidual::Partition>* choices) const {
  choices->resize(partitions_);
  uint64_t bits = FlacResidual::kMethodBits + FlacResidual::kPartitionOrderBits;
  for (uint32_t p = 0; p < partitions_; ++p) bits += PartitionBits(p, method, &(*choices)[p]);
  return bits;
}

uint64_t FlacResidualPlanner::PartitionBits(uint32_t p, FlacResidual::Method method,
                                            FlacResidual::Partition* choice) const {
  const uint64_t parameter_bits = FlacResidual::ParameterBits(method);
  const uint64_t count = counts_[p];
  const uint64_t* sums = &sums_[size_t(p) * parameters_];
  const uint32_t max_parameter = std::min(parameters_, FlacResidual::EscapeCode(method)) - 1;
  uint64_t best = UINT64_MAX;
  for (uint32_t k = 0; k <= max_parameter; ++k) {
    const uint64_t bits = parameter_bits + count * (k + 1) + sums[k];
    if (bits < best) {
      best = bits;
      *choice = {k, 0};
    }
  }
  const uint32_t escape_bits = BitLength(largest_[p]);
  if (escape_bits <= kMaxEscapeBits) {
    const uint64_t bits = parameter_bits + FlacResidual::kEscapeBitsBits + count * escape_bits;
    if (bits < best) {
      best = bits;
      *choice = {FlacResidual::EscapeCode(method), escape_bits};
    }
  }
  return best;
}
