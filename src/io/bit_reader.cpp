#include "io/bit_reader.h"

namespace io {

bool BitReader::Read(unsigned bits, uint64_t* value) {
  if (bits > 64 || bits > BitsLeft()) return false;
  uint64_t result = 0;
  unsigned remaining = bits;
  while (remaining > 0) {
    // Take what is left of the current byte, or less: its bits run from the
    // most significant one, so the wanted bits sit `drop` places above bit 0.
    unsigned used = unsigned(position_ % 8);
    unsigned take = 8 - used < remaining ? 8 - used : remaining;
    unsigned drop = 8 - used - take;
    unsigned byte = data_[size_t(position_ / 8)];
    result = (result << take) | ((byte >> drop) & ((1u << take) - 1));
    position_ += take;
    remaining -= take;
  }
  *value = result;
  return true;
}

bool BitReader::Read(unsigned bits, uint32_t* value) {
  uint64_t wide;
  if (bits > 32 || !Read(bits, &wide)) return false;
  *value = uint32_t(wide);
  return true;
}

bool BitReader::Skip(unsigned bits) {
  if (bits > BitsLeft()) return false;
  position_ += bits;
  return true;
}

}  // namespace io
