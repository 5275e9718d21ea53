/*
 * Maps each FlacDecodeError to a short English name by indexing a table laid out in the enum's
 * order. The static_assert ties the table's length to FRAME_CRC, the last enumerator, so an error
 * added without a name stops the build.
 */
#include "formats/flac/flac_decode_error.h"

namespace {

// By error, in the enum's order.
constexpr const char* kNames[] = {
    "no error",
    "frame cut short",
    "frame header invalid",
    "frame header CRC-8 mismatch",
    "block size of 65536",
    "bits per sample outside 4 to 32",
    "subframe padding bit set",
    "reserved subframe type",
    "wasted bits not below the sample size",
    "predictor order past the block",
    "LPC coefficient precision 15",
    "negative LPC shift",
    "reserved residual coding method",
    "partition order does not fit the block",
    "residual past 32 bits",
    "sample out of range",
    "frame CRC-16 mismatch",
};
constexpr unsigned kNameCount = sizeof(kNames) / sizeof(kNames[0]);
static_assert(kNameCount == unsigned(FlacDecodeError::FRAME_CRC) + 1, "a name per error");

}  // namespace

const char* FlacDecodeErrorName(FlacDecodeError error) {
  const unsigned index = unsigned(error);
  // A value past the table, such as a byte cast to the enum that no enumerator names, gets
  // "unknown error" rather than an index past kNames.
  return index < kNameCount ? kNames[index] : "unknown error";
}
