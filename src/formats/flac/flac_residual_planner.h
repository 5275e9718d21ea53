// Chooses how a residual is coded (a FlacResidual::Plan) so that it takes
// the fewest bits: over every partition order the block allows, up to 8,
// both coding methods, and for each partition its best Rice parameter or
// the escape to raw bits. A partition of n residuals with folded values v takes
//
//   Rice parameter k:  parameter bits + n * (k + 1) + sum of (v >> k)
//   escaped, w bits:   parameter bits + 5 + n * w
//
// where w is the bit length of the largest v (that many bits hold every
// residual of the partition as a signed number). The sums of v >> k add up
// over samples, so they are made once, for each k, over the finest
// partitions, and added pairwise for each coarser partition order.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/flac/flac_residual.h"

class FlacResidualPlanner {
 public:
  // The largest magnitude of a residual this system codes: a folded value
  // then fits in 32 bits with room to spare.
  static constexpr int64_t kMaxResidual = 0x7FFFFFFF;

  // Plans residual[0, block_size - order) of a subframe with `order` warm-up
  // samples. False when a residual's magnitude passes kMaxResidual or the
  // block has no room for a residual (block_size <= order).
  [[nodiscard]] bool Plan(const int64_t* residual, uint32_t block_size, uint32_t order,
                          FlacResidual::Plan* plan);

 private:
  // Fills the sums and largest values of the 2^partition_order finest
  // partitions.
  void SumFinestPartitions(const int64_t* residual, uint32_t block_size, uint32_t order);
  // Halves the partitions: each new one is two neighbours added up.
  void MergePartitions();
  // The bits of the partitions at the current order coded with `method`,
  // and each partition's choice.
  uint64_t LevelBits(FlacResidual::Method method,
                     std::vector<FlacResidual::Partition>* choices) const;
  // The bits of partition p and its best parameter (or escape).
  uint64_t PartitionBits(uint32_t p, FlacResidual::Method method,
                         FlacResidual::Partition* choice) const;

  uint32_t partitions_ = 0;
  uint32_t parameters_ = 0;  // Rice parameters summed: 0 to parameters_ - 1
  std::vector<uint64_t> sums_;  // partition p, parameter k at p * parameters_ + k
  std::vector<uint64_t> largest_;  // the largest folded value of each partition
  std::vector<uint32_t> counts_;  // residuals of each partition
  std::vector<uint64_t> folded_;  // one finest partition's residuals, folded
  std::vector<FlacResidual::Partition> choices_;
};
