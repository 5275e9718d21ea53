// The reflected CRC-16 of long runs by carry-less multiplication (x86's
// PCLMULQDQ): the bytes are folded 64 at a time into 16 bytes with the same
// CRC, several times faster than the byte tables; the tables then finish
// those 16 bytes and the rest.
#pragma once

#include <cstdint>

namespace io {

constexpr uint64_t kCrcFoldBlockBytes = 16;

// Folds the first bytes of `bytes` (all but the last length % 16) into
// `folded`, whose reflected CRC-16 from 0 (polynomial 0xA001) equals the
// CRC of those bytes continued from `previous`. Gives the number of bytes
// folded: 0 when the processor cannot (no carry-less multiply, not x86) or
// when `length` is under 32.
uint64_t FoldCrc16Reflected(uint16_t previous, const uint8_t* bytes, uint64_t length,
                            uint8_t folded[kCrcFoldBlockBytes]);

}  // namespace io
