// The CRC-16 of a FLAC frame whose header was rewritten, from the source
// frame's own CRC-16 instead of a pass over the whole frame.
//
// The frame CRC-16 (polynomial x^16 + x^15 + x^2 + 1, initial value 0, no
// final XOR) is linear over GF(2): for messages of equal length,
// crc(A xor B) = crc(A) xor crc(B), and leading zero bytes do not change it.
// With S = old header + body and N = new header + body (the shorter header
// padded in front with zeros to the longer one's length):
//
//   crc(N) = crc(S) xor crc((old header xor padded new header) + body-length zeros)
//
// and the last term is the CRC-16 of the short header difference carried
// through the body's length of zero bytes, a multiplication by x^(8 * body)
// modulo the polynomial. The body is not read. A source frame whose stored
// CRC-16 does not match its bytes keeps a mismatching CRC-16 in the clip:
// the damage stays visible to a decoder.
#pragma once

#include <cstdint>

class FlacFrameCrc {
 public:
  // The CRC-16 of the frame made of `new_header` and the body of the frame
  // that `old_header` started, given that frame's stored CRC-16. Either
  // header may be the longer one (both at most kMaxHeaderBytes).
  static uint16_t Rebase(uint16_t source_crc, const uint8_t* old_header, uint32_t old_bytes,
                         const uint8_t* new_header, uint32_t new_bytes, uint64_t body_bytes);

  // The CRC register `crc` carried through `count` zero bytes.
  static uint16_t ThroughZeros(uint16_t crc, uint64_t count);
};
