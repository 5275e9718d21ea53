// FLAC's linear predictors (RFC 9639, sections 9.2.5 and 9.2.6): sample i
// of a subframe is predicted from the `order` samples before it,
//
//   p[i] = (c[0] * s[i-1] + c[1] * s[i-2] + ... + c[order-1] * s[i-order]) >> shift
//
// and the subframe codes the residual s[i] - p[i] after `order` warm-up
// samples. The FIXED predictors are those of order 0 to 4 with shift 0 and
//
//   order 0: -                order 3: 3, -3, 1
//   order 1: 1                order 4: 4, -6, 4, -1
//   order 2: 2, -1
//
// an LPC subframe carries its own coefficients (up to 15-bit signed) and
// shift (0 to 15).
//
// NOTE: the sum needs 64 bits. Samples take up to 33 bits (the side channel
// of a 32-bit stream), so with 32 coefficients of 15 bits it can reach 52
// bits; Restore keeps every sample it makes within its bits per sample, so
// it never grows further.
#pragma once

#include <cstdint>

#include "formats/flac/flac_subframe_header.h"

class FlacPredictor {
 public:
  // The orders the subframe type codes.
  static constexpr uint32_t kMaxOrder = FlacSubframeHeader::kMaxLpcOrder;
  static constexpr uint32_t kMaxFixedOrder = FlacSubframeHeader::kMaxFixedOrder;

  // The FIXED predictor of `order` (0 to 4).
  static FlacPredictor Fixed(uint32_t order);
  // An LPC predictor: `order` (1 to 32) coefficients and a shift (0 to 63).
  FlacPredictor(const int32_t* coefficients, uint32_t order, uint32_t shift);

  uint32_t Order() const { return order_; }

  // Turns the residuals in samples[order, count) into samples, in place,
  // after the warm-up samples in samples[0, order). False, stopping there,
  // at the first sample outside [min, max].
  [[nodiscard]] bool Restore(int64_t* samples, uint32_t count, int64_t min, int64_t max) const;
  // The residuals of samples[order, count) into residual[0, count - order).
  void Residual(const int64_t* samples, uint32_t count, int64_t* residual) const;

 private:
  FlacPredictor() = default;
  // The prediction of the sample at `next` from the `order` samples before it.
  int64_t Predict(const int64_t* next) const;

  int32_t coefficients_[kMaxOrder] = {};
  uint32_t order_ = 0;
  uint32_t shift_ = 0;
};
