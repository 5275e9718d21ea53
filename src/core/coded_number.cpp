// FLAC's coded frame and sample numbers: UTF-8's scheme stretched to 36 bits
// (FLAC format, "FRAME_HEADER"). Only values below 2^31 are written here.
#include "core/coded_number.h"

namespace {

// The smallest value that needs n + 1 bytes, for n = 0 to 6.
constexpr uint64_t kLengthThresholds[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000, 0x80000000};
constexpr int kMaxCodedBytes = 6;

// Lead byte prefixes for 2 to 6 bytes.
constexpr uint8_t kLeadPrefix[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

}  // namespace

unsigned Utf8SequenceLength(uint8_t first_byte) {
  if ((first_byte & 0x80) == 0) return 1;
  // NOTE: bit 6 is not examined; 10xxxxxx counts as a two-byte lead.
  unsigned length = 2;
  for (int bit = 5; bit >= 0 && (first_byte & (1u << bit)); --bit) ++length;
  return length;
}

int EncodeUtf8(uint8_t* out, size_t room, uint64_t value) {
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
