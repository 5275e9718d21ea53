/*
 * Reads and writes the header that opens a FLAC subframe: a padding bit, a six-bit type code, and
 * a wasted-bits flag followed by a unary count. Read maps the type code onto kind and order, then
 * checks the wasted count against the sample width. Write does the reverse mapping, and
 * WrittenBits gives the bit length Write produces.
 */
#include "formats/flac/flac_subframe_header.h"

namespace {

// Subframe types (6 bits): the first type of each kind; FIXED and LPC add
// their order (LPC its order - 1).
constexpr uint32_t kConstantType = 0x00;
constexpr uint32_t kVerbatimType = 0x01;
constexpr uint32_t kFixedType = 0x08;  // 001000
constexpr uint32_t kLpcType = 0x20;    // 100000

}  // namespace

FlacDecodeError FlacSubframeHeader::Read(io::BitStreamReader* bits, uint32_t sample_bits) {
  uint32_t pad = 0, type = 0, wasted = 0;
  if (!bits->Read(kPadBits, &pad) || !bits->Read(kTypeBits, &type) ||
      !bits->Read(kWastedFlagBits, &wasted))
    return FlacDecodeError::TRUNCATED;
  if (pad != 0) return FlacDecodeError::SUBFRAME_PADDING;
  // Type is six bits, so LPC codes 0x20 to 0x3F give orders 1 to 32; for example, 0x25 gives order
  // 6.
  if (type >= kLpcType) {
    kind = LPC;
    order = type - kLpcType + 1;
  } else if (type >= kFixedType && type <= kFixedType + kMaxFixedOrder) {
    kind = FIXED;
    order = type - kFixedType;
  } else if (type == kConstantType || type == kVerbatimType) {
    kind = type == kConstantType ? CONSTANT : VERBATIM;
    order = 0;
  } else {
    return FlacDecodeError::SUBFRAME_TYPE_RESERVED;
  }
  wasted_bits = 0;
  if (wasted != 0) {
    // Any run of zeros is read; the stream's end bounds it.
    uint64_t k_minus_1 = 0;
    if (!bits->ReadUnary(UINT64_MAX, &k_minus_1)) return FlacDecodeError::TRUNCATED;
    // Wasted bits must leave at least one coded bit: with 16-bit samples, k may be at most 15.
    if (k_minus_1 + 1 >= sample_bits) return FlacDecodeError::WASTED_BITS_INVALID;
    wasted_bits = uint32_t(k_minus_1 + 1);
  }
  return FlacDecodeError::NONE;
}

void FlacSubframeHeader::Write(io::BitStreamWriter* bits) const {
  uint32_t type = kConstantType;
  switch (kind) {
    case CONSTANT: type = kConstantType; break;
    case VERBATIM: type = kVerbatimType; break;
    case FIXED: type = kFixedType + order; break;
    case LPC: type = kLpcType + order - 1; break;
  }
  bits->Write(0, kPadBits);
  bits->Write(type, kTypeBits);
  bits->Write(wasted_bits != 0 ? 1 : 0, kWastedFlagBits);
  // The unary code of k - 1 takes k bits (k - 1 zeros and a one), which is why WrittenBits adds
  // wasted_bits.
  if (wasted_bits != 0) bits->WriteUnary(wasted_bits - 1);
}

uint32_t FlacSubframeHeader::WrittenBits() const {
  // For example, wasted_bits 3 is written as 001 after the 8 fixed bits, which gives 11 bits.
  return kPadBits + kTypeBits + kWastedFlagBits + wasted_bits;
}
