// The one set of byte-order helpers: every multi-byte field of every format
// is read and written through these.
#pragma once

#include <cstdint>

namespace io {

inline uint16_t LoadU16BE(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t LoadU24BE(const uint8_t* p) {
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
inline uint32_t LoadU32BE(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint64_t LoadU64BE(const uint8_t* p) {
  return (uint64_t(LoadU32BE(p)) << 32) | LoadU32BE(p + 4);
}
inline uint16_t LoadU16LE(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32LE(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t LoadU64LE(const uint8_t* p) {
  return uint64_t(LoadU32LE(p)) | (uint64_t(LoadU32LE(p + 4)) << 32);
}
// The first `count` (0 to 8) bytes as one big-endian number.
inline uint64_t LoadUBE(const uint8_t* p, unsigned count) {
  uint64_t value = 0;
  for (unsigned i = 0; i < count; ++i) value = (value << 8) | p[i];
  return value;
}
// ID3v2 synchsafe integer: the low 7 bits of each of four bytes, MSB first.
inline uint32_t LoadSyncSafe32(const uint8_t* p) {
  return (uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) |
         (uint32_t(p[2] & 0x7F) << 7) | uint32_t(p[3] & 0x7F);
}
// The fields of a header held in one big-endian word (up to 64 bits), taken
// in stream order: each Next gives the `bits` that follow the last field
// taken, with a mask and a shift on the word rather than a pass over its
// bytes. Load the word once (LoadU32BE, LoadUBE) after checking its size.
class WordFields {
 public:
  WordFields(uint64_t word, unsigned word_bits) : word_(word), left_(word_bits) {}
  // The next `bits` (1 to 32; never more than are left) as a number.
  uint32_t Next(unsigned bits) {
    left_ -= bits;
    return uint32_t((word_ >> left_) & ((uint64_t(1) << bits) - 1));
  }
  void Skip(unsigned bits) { left_ -= bits; }

 private:
  uint64_t word_;
  unsigned left_;  // bits of the word after the last field taken
};

inline bool HasTag(const uint8_t* p, const char (&tag)[5]) {
  return p[0] == uint8_t(tag[0]) && p[1] == uint8_t(tag[1]) && p[2] == uint8_t(tag[2]) &&
         p[3] == uint8_t(tag[3]);
}

inline void StoreU16BE(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void StoreU24BE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 16);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v);
}
inline void StoreU32BE(uint8_t* p, uint32_t v) {
  StoreU16BE(p, uint16_t(v >> 16));
  StoreU16BE(p + 2, uint16_t(v));
}
inline void StoreU64BE(uint8_t* p, uint64_t v) {
  StoreU32BE(p, uint32_t(v >> 32));
  StoreU32BE(p + 4, uint32_t(v));
}
inline void StoreU16LE(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void StoreU32LE(uint8_t* p, uint32_t v) {
  StoreU16LE(p, uint16_t(v));
  StoreU16LE(p + 2, uint16_t(v >> 16));
}
inline void StoreU64LE(uint8_t* p, uint64_t v) {
  StoreU32LE(p, uint32_t(v));
  StoreU32LE(p + 4, uint32_t(v >> 32));
}
// ID3v2 synchsafe integer of v below 2^28.
inline void StoreSyncSafe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t((v >> 21) & 0x7F);
  p[1] = uint8_t((v >> 14) & 0x7F);
  p[2] = uint8_t((v >> 7) & 0x7F);
  p[3] = uint8_t(v & 0x7F);
}

}  // namespace io
