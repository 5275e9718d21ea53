#include "formats/flac/flac_frame_crc.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/flac/flac_frame_header.h"
#include "io/crc.h"

namespace {

// x^15 + x^2 + 1: the frame CRC-16 polynomial without its x^16 term.
constexpr uint32_t kPolynomialLow = 0x8005;
constexpr uint32_t kTopBit = 0x8000;
constexpr uint16_t kXToThe8 = 0x0100;  // x^8: one zero byte

// a * b modulo the polynomial, over GF(2), most significant bit first.
constexpr uint16_t MultiplyMod(uint16_t a, uint16_t b) {
  uint32_t product = 0;
  for (uint32_t bit = kTopBit; bit != 0; bit /= 2) {
    const bool carry = (product & kTopBit) != 0;
    product = (product * 2) & 0xFFFF;
    if (carry) product ^= kPolynomialLow;
    if (b & bit) product ^= a;
  }
  return uint16_t(product);
}

// Entry k: x^(8 * 2^k), 2^k zero bytes, so that a run of zero bytes takes
// one product per bit set in its length (every copied frame is re-based).
using ZeroRunPowers = std::array<uint16_t, 64>;

constexpr ZeroRunPowers MakeZeroRunPowers() {
  ZeroRunPowers powers{};
  uint16_t square = kXToThe8;
  for (uint16_t& power : powers) {
    power = square;
    square = MultiplyMod(square, square);
  }
  return powers;
}

constexpr ZeroRunPowers kZeroRunPowers = MakeZeroRunPowers();

// The products by the first kTabledPowers powers as tables, one per byte of
// the register: the product is linear in the register, so the images of its
// two bytes XOR to the register's. Every FLAC frame (under 2^24 bytes)
// then takes two looks per bit set in its length, not a product.
constexpr unsigned kTabledPowers = 24;

struct ZeroRunTables {
  uint16_t high[kTabledPowers][256];  // register (b << 8) carried through 2^k zero bytes
  uint16_t low[kTabledPowers][256];   // register b
};

// Entry b is the XOR of the images of b's set bits: the entry without b's
// lowest bit and that bit's image (eight products per table).
constexpr void FillByteTable(uint16_t power, unsigned shift, uint16_t (&table)[256]) {
  uint16_t bit_images[8] = {};
  for (unsigned bit = 0; bit < 8; ++bit)
    bit_images[bit] = MultiplyMod(uint16_t(1u << (bit + shift)), power);
  table[0] = 0;
  for (unsigned b = 1; b < 256; ++b) {
    unsigned lowest = 0;
    while (((b >> lowest) & 1) == 0) ++lowest;
    table[b] = uint16_t(table[b & (b - 1)] ^ bit_images[lowest]);
  }
}

constexpr ZeroRunTables MakeZeroRunTables() {
  ZeroRunTables tables{};
  for (unsigned k = 0; k < kTabledPowers; ++k) {
    FillByteTable(kZeroRunPowers[k], 8, tables.high[k]);
    FillByteTable(kZeroRunPowers[k], 0, tables.low[k]);
  }
  return tables;
}

constexpr ZeroRunTables kZeroRunTables = MakeZeroRunTables();

}  // namespace

uint16_t FlacFrameCrc::ThroughZeros(uint16_t crc, uint64_t count) {
  unsigned k = 0;
  for (; count != 0 && k < kTabledPowers; ++k, count /= 2) {
    if (count & 1) crc = kZeroRunTables.high[k][crc >> 8] ^ kZeroRunTables.low[k][crc & 0xFF];
  }
  for (; count != 0; ++k, count /= 2)
    if (count & 1) crc = MultiplyMod(crc, kZeroRunPowers[k]);
  return crc;
}

uint16_t FlacFrameCrc::Rebase(uint16_t source_crc, const uint8_t* old_header, uint32_t old_bytes,
                              const uint8_t* new_header, uint32_t new_bytes, uint64_t body_bytes) {
  // The shorter header is padded in front with zeros to the longer one's
  // length: leading zeros do not change a CRC that starts at 0.
  uint8_t difference[FlacFrameHeader::kMaxHeaderBytes] = {};
  const uint32_t length = std::max(old_bytes, new_bytes);
  if (length > sizeof difference) return source_crc;
  std::memcpy(difference + (length - new_bytes), new_header, new_bytes);
  for (uint32_t i = 0; i < old_bytes; ++i) difference[length - old_bytes + i] ^= old_header[i];
  return uint16_t(source_crc ^ ThroughZeros(Crc16(difference, length), body_bytes));
}
