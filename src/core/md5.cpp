/*
 * Computes MD5 digests in pieces. Update adds to the byte count and keeps a partial 64-byte block
 * in pending_, passing each full block to Transform, which mixes it into the four words of state_.
 * Finish pads the message and adds its bit length through Update itself, so the last block takes
 * the same path, then writes state_ out as the digest. Update may be called any number of times,
 * then Finish once.
 */
#include "core/md5.h"

#include <cstring>

namespace {

// The per-step additive constants: floor(abs(sin(i + 1)) x 2^32).
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

// The left rotations of each round's four steps.
constexpr unsigned kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n always comes from kShifts (4 to 23), so the right shift by 32 - n never reaches 32.
uint32_t RotateLeft(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

// MD5 reads its message words and writes its digest little-endian whatever the host's byte order,
// hence byte-wise loads and stores.
uint32_t LoadLittle(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLittle(uint32_t v, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::Transform(const uint8_t* block) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = LoadLittle(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  // The round (step / 16) picks the mixing function and the order of the message words; for step
  // 17 in round 1 the word is (5 x 17 + 1) % 16 = 6.
  for (unsigned step = 0; step < 64; ++step) {
    const unsigned round = step / 16;
    uint32_t mix;
    unsigned word;
    switch (round) {
      case 0:
        mix = (b & c) | (~b & d);
        word = step;
        break;
      case 1:
        mix = (d & b) | (~d & c);
        word = (5 * step + 1) % 16;
        break;
      case 2:
        mix = b ^ c ^ d;
        word = (3 * step + 5) % 16;
        break;
      default:
        mix = c ^ (b | ~d);
        word = (7 * step) % 16;
        break;
    }
    const uint32_t rotated = RotateLeft(a + mix + kSines[step] + words[word], kShifts[round][step % 4]);
    // The four words rotate one place per step, and only b takes the new value; the block's result
    // is added to state_ below.
    a = d;
    d = c;
    c = b;
    b = b + rotated;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Update(const uint8_t* bytes, size_t count) {
  length_ += count;
  // A partial block left over from the last call is filled first so bytes keep their order; if it
  // is still short, everything is buffered and the call ends.
  if (pending_bytes_ != 0) {
    const size_t take = count < kBlockBytes - pending_bytes_ ? count : kBlockBytes - pending_bytes_;
    std::memcpy(pending_ + pending_bytes_, bytes, take);
    pending_bytes_ += take;
    bytes += take;
    count -= take;
    if (pending_bytes_ < kBlockBytes) return;
    Transform(pending_);
    pending_bytes_ = 0;
  }
  // Whole blocks are transformed straight from the caller's bytes, without a copy; fewer than 64
  // bytes remain to buffer.
  for (; count >= kBlockBytes; bytes += kBlockBytes, count -= kBlockBytes) Transform(bytes);
  if (count != 0) std::memcpy(pending_, bytes, count);
  pending_bytes_ = count;
}

void Md5::Finish(uint8_t digest[kDigestBytes]) {
  // A one bit, zeros to 56 bytes of the last block, the length in bits.
  const uint64_t bits = length_ * 8;
  static const uint8_t kPad[kBlockBytes] = {0x80};
  const size_t pad = pending_bytes_ < 56 ? 56 - pending_bytes_ : 120 - pending_bytes_;
  Update(kPad, pad);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (8 * i));
  Update(length, sizeof length);
  // After the length bytes pending_bytes_ is 0, so every block has gone through Transform.
  for (int i = 0; i < 4; ++i) StoreLittle(state_[i], digest + 4 * i);
}
