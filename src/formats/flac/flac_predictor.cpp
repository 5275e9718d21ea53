#include "formats/flac/flac_predictor.h"

#include <cassert>

namespace {

// The FIXED predictors' coefficients by order, newest sample first.
constexpr uint32_t kFixedOrders = FlacPredictor::kMaxFixedOrder + 1;
constexpr int32_t kFixedCoefficients[kFixedOrders][FlacPredictor::kMaxFixedOrder] = {
    {},
    {1},
    {2, -1},
    {3, -3, 1},
    {4, -6, 4, -1},
};

}  // namespace

FlacPredictor FlacPredictor::Fixed(uint32_t order) {
  assert(order <= kMaxFixedOrder);
  return FlacPredictor(kFixedCoefficients[order], order, 0);
}

FlacPredictor::FlacPredictor(const int32_t* coefficients, uint32_t order, uint32_t shift)
    : order_(order), shift_(shift) {
  assert(order <= kMaxOrder);
  for (uint32_t j = 0; j < order; ++j) coefficients_[j] = coefficients[j];
}

int64_t FlacPredictor::Predict(const int64_t* next) const {
  int64_t sum = 0;
  for (uint32_t j = 0; j < order_; ++j) sum += int64_t(coefficients_[j]) * next[-1 - int64_t(j)];
  // NOTE: an arithmetic shift of a negative sum, as GCC does and C++20
  // requires: the format rounds the prediction down.
  return sum >> shift_;
}

bool FlacPredictor::Restore(int64_t* samples, uint32_t count, int64_t min, int64_t max) const {
  for (uint32_t i = order_; i < count; ++i) {
    const int64_t sample = samples[i] + Predict(samples + i);
    if (sample < min || sample > max) return false;
    samples[i] = sample;
  }
  return true;
}

void FlacPredictor::Residual(const int64_t* samples, uint32_t count, int64_t* residual) const {
  for (uint32_t i = order_; i < count; ++i)
    residual[i - order_] = samples[i] - Predict(samples + i);
}
