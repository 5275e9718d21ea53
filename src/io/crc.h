// The frame checksums, table driven: the FLAC frame's CRC-8 and CRC-16,
// most significant bit first, and the reflected CRC-16 of the LAME tag.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-8, polynomial x^8 + x^2 + x + 1 (0x07), initial 0, no reflection, no
// final XOR (CRC-8/SMBUS; "123456789" gives 0xF4). The frame header CRC.
uint8_t Crc8(const uint8_t* bytes, uint32_t length);
// CRC-16, polynomial x^16 + x^15 + x^2 + 1 (0x8005), initial 0, no
// reflection, no final XOR (CRC-16/UMTS; "123456789" gives 0xFEE8). The
// frame footer CRC.
uint16_t Crc16(const uint8_t* bytes, uint32_t length);
// The same CRC-16 continued from `previous`, so a frame can be summed in
// pieces; length 0 gives previous.
uint16_t Crc16Continue(uint16_t previous, const uint8_t* bytes, uint32_t length);
// CRC-16, the same polynomial reflected (0xA001, least significant bit
// first), initial 0, no final XOR (CRC-16/ARC; "123456789" gives 0xBB3D).
// The LAME tag's music CRC and tag CRC in an MP3 header frame.
uint16_t Crc16Reflected(const uint8_t* bytes, uint64_t length);
// The same reflected CRC-16 continued from `previous`; length 0 gives
// previous.
uint16_t Crc16ReflectedContinue(uint16_t previous, const uint8_t* bytes, uint64_t length);
