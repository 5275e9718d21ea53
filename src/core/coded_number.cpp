// FLAC's coded frame and sample numbers: UTF-8's scheme stretched to 36 bits
// (FLAC format, "FRAME_HEADER"): frame numbers below 2^31 in up to 6 bytes,
// sample numbers below 2^36 in up to 7.
#include "core/coded_number.h"

namespace {

// The smallest value that needs n + 1 bytes, for n = 0 to 7.
constexpr uint64_t kLengthThresholds[] = {
    0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000, 0x80000000, 0x1000000000,
};
constexpr int kMaxCodedBytes = 7;

// Lead byte prefixes for 2 to 7 bytes; the 7-byte lead 11111110 holds no
// value bits.
constexpr uint8_t kLeadPrefix[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

}  // namespace

unsigned Utf8SequenceLength(uint8_t first_byte) {
  if ((first_byte & 0x80) == 0) return 1;
  // NOTE: bit 6 is not examined; 10xxxxxx counts as a two-byte lead.
  unsigned length = 2;
  for (int bit = 5; bit >= 0 && (first_byte & (1u << bit)); --bit) ++length;
  return length;
}

int EncodeUtf8(uint8_t* out, size_t room, uint64_t value) {
  return EncodeCodedNumber(out, room, value, kMaxCodedFrameNumber);
}

int EncodeCodedNumber(uint8_t* out, size_t room, uint64_t value, uint64_t max_value) {
  if (value > max_value || value > kMaxCodedSampleNumber) return -1;
  int length = 1;
  while (length <= kMaxCodedBytes && value >= kLengthThresholds[length]) ++length;
  if (length > kMaxCodedBytes || static_cast<size_t>(length) > room) return -1;
  if (length == 1) {
    out[0] = static_cast<uint8_t>(value);
    return 1;
  }
  for (int i = length - 1; i > 0; --i) {
    out[i] = static_cast<uint8_t>(0x80 | (value & 0x3F));
    value >>= 6;
  }
  out[0] = static_cast<uint8_t>(kLeadPrefix[length] | value);
  return length;
}
