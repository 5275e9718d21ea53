/*
 * Converts the four-byte FLAC metadata block header to and from its fields. Load splits it into
 * flag, type and length with a bit reader. Store builds byte 0 from the flag and a 7-bit type,
 * then writes the length big-endian.
 */
#include "formats/flac/flac_block_header.h"

#include "io/bit_reader.h"
#include "io/byte_order.h"

FlacBlockHeader FlacBlockHeader::Load(const uint8_t* bytes) {
  io::BitReader bits(bytes, kBytes);
  uint32_t last = 0, type = 0, length = 0;
  // Four bytes hold exactly these 32 bits: the reads cannot fail.
  (void)bits.Read(kLastFlagBits, &last);
  (void)bits.Read(kTypeBits, &type);
  (void)bits.Read(kLengthBits, &length);
  return {last != 0, type, length};
}

void FlacBlockHeader::Store(uint8_t* bytes) const {
  bytes[0] = uint8_t((last ? kLastFlag : 0) | (type & kTypeMask));
  io::StoreU24BE(bytes + kLengthOffsetBytes, length);
}
