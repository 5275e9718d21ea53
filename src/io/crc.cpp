#include "io/crc.h"

#include <array>

#include "io/byte_order.h"
#include "io/crc_fold.h"

namespace {

constexpr uint8_t kCrc8Polynomial = 0x07;     // x^8 + x^2 + x + 1
constexpr uint16_t kCrc16Polynomial = 0x8005;  // x^16 + x^15 + x^2 + 1
// The same polynomial with its bits in reverse order, for the reflected CRC.
constexpr uint16_t kCrc16ReflectedPolynomial = 0xA001;

// The CRC-16 runs over every copied FLAC frame, so it takes eight bytes per
// step ("slicing by 8"): kCrc16Tables[k][b] is the register after byte b
// followed by k zero bytes, starting from 0. Because the CRC is linear, the
// register after eight bytes is the XOR of one lookup per byte, with the old
// register folded into the first two bytes.
constexpr unsigned kCrc16Slices = 8;

using Crc8Table = std::array<uint8_t, 256>;
using Crc16Tables = std::array<std::array<uint16_t, 256>, kCrc16Slices>;

// Entry i: i placed in the register's top byte, shifted through eight steps
// of the polynomial, most significant bit first.
constexpr Crc8Table MakeCrc8Table() {
  Crc8Table table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint8_t crc = uint8_t(i);
    for (int bit = 0; bit < 8; ++bit)
      crc = uint8_t((crc & 0x80) ? (crc << 1) ^ kCrc8Polynomial : crc << 1);
    table[i] = crc;
  }
  return table;
}

constexpr Crc16Tables MakeCrc16Tables() {
  Crc16Tables tables{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = uint16_t(i << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ kCrc16Polynomial : crc << 1);
    tables[0][i] = crc;
  }
  // One more zero byte through the register: shift out the top byte and fold
  // it back in with the single-byte table.
  for (unsigned k = 1; k < kCrc16Slices; ++k)
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t previous = tables[k - 1][i];
      tables[k][i] = uint16_t((previous << 8) ^ tables[0][previous >> 8]);
    }
  return tables;
}

// The reflected tables: entry i is i in the register's low byte shifted
// through eight steps, least significant bit first; table k is one more zero
// byte through the register than table k - 1.
constexpr Crc16Tables MakeCrc16ReflectedTables() {
  Crc16Tables tables{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = uint16_t(i);
    for (int bit = 0; bit < 8; ++bit)
      crc = uint16_t((crc & 1) ? (crc >> 1) ^ kCrc16ReflectedPolynomial : crc >> 1);
    tables[0][i] = crc;
  }
  for (unsigned k = 1; k < kCrc16Slices; ++k)
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t previous = tables[k - 1][i];
      tables[k][i] = uint16_t((previous >> 8) ^ tables[0][previous & 0xFF]);
    }
  return tables;
}

constexpr Crc8Table kCrc8Table = MakeCrc8Table();
constexpr Crc16Tables kCrc16Tables = MakeCrc16Tables();
constexpr Crc16Tables kCrc16ReflectedTables = MakeCrc16ReflectedTables();

inline uint16_t Crc16Byte(uint16_t crc, uint8_t byte) {
  return uint16_t((crc << 8) ^ kCrc16Tables[0][(byte ^ (crc >> 8)) & 0xFF]);
}

}  // namespace

uint8_t Crc8(const uint8_t* bytes, uint32_t length) {
  uint8_t crc = 0;
  for (uint32_t i = 0; i < length; ++i) crc = kCrc8Table[bytes[i] ^ crc];
  return crc;
}

uint16_t Crc16(const uint8_t* bytes, uint32_t length) { return Crc16Continue(0, bytes, length); }

uint16_t Crc16Continue(uint16_t previous, const uint8_t* bytes, uint32_t length) {
  const auto& t = kCrc16Tables;
  uint32_t crc = previous;
  while (length >= kCrc16Slices) {
    // The register meets the first two bytes; the other six enter as they are.
    uint32_t head = crc ^ io::LoadU16BE(bytes);
    crc = t[7][head >> 8] ^ t[6][head & 0xFF] ^ t[5][bytes[2]] ^ t[4][bytes[3]] ^
          t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    bytes += kCrc16Slices;
    length -= kCrc16Slices;
  }
  uint16_t tail = uint16_t(crc);
  while (length-- > 0) tail = Crc16Byte(tail, *bytes++);
  return tail;
}

uint16_t Crc16Reflected(const uint8_t* bytes, uint64_t length) {
  return Crc16ReflectedContinue(0, bytes, length);
}

namespace {

// Eight bytes a step, as above, with the register folded into the first two
// bytes in little-endian order (the reflected register holds the earlier
// byte in its low half).
uint16_t Crc16ReflectedByTables(uint16_t previous, const uint8_t* bytes, uint64_t length) {
  const auto& t = kCrc16ReflectedTables;
  uint32_t crc = previous;
  while (length >= kCrc16Slices) {
    uint32_t head = crc ^ io::LoadU16LE(bytes);
    crc = t[7][head & 0xFF] ^ t[6][head >> 8] ^ t[5][bytes[2]] ^ t[4][bytes[3]] ^
          t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    bytes += kCrc16Slices;
    length -= kCrc16Slices;
  }
  uint16_t tail = uint16_t(crc);
  while (length-- > 0) tail = uint16_t((tail >> 8) ^ t[0][(tail ^ *bytes++) & 0xFF]);
  return tail;
}

}  // namespace

// The music CRC runs over every frame of an MP3 clip: long runs are first
// folded to 16 bytes by carry-less multiplication where the processor has it.
uint16_t Crc16ReflectedContinue(uint16_t previous, const uint8_t* bytes, uint64_t length) {
  constexpr uint64_t kFoldFromBytes = 256;
  if (length >= kFoldFromBytes) {
    uint8_t folded[io::kCrcFoldBlockBytes];
    const uint64_t done = io::FoldCrc16Reflected(previous, bytes, length, folded);
    if (done != 0) {
      const uint16_t crc = Crc16ReflectedByTables(0, folded, sizeof folded);
      return Crc16ReflectedByTables(crc, bytes + done, length - done);
    }
  }
  return Crc16ReflectedByTables(previous, bytes, length);
}
