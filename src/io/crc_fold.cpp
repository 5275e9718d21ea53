#include "io/crc_fold.h"

#if defined(__x86_64__) || defined(__i386__)
#define TRIMLET_CRC_FOLD 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace io {

#if TRIMLET_CRC_FOLD
namespace {

// The reflected CRC reads each 8 bytes, as a little-endian word, as a
// polynomial whose bit k is the coefficient of x^(63 - k): the first byte's
// low bit has the highest degree. Sixteen bytes are then lo * x^64 + hi.
// Moving such a block F bits further on multiplies it by x^F; modulo the
// CRC's polynomial P that is
//   lo * (x^(F + 64) mod P) + hi * (x^F mod P),
// two carry-less products of at most 80 bits that fit in the 16 bytes of
// the block F bits on, and are XORed into it. A carry-less product of two
// such words comes out one degree short (bit i holds x^(126 - i)), so the
// constants are taken one degree lower: x^(F + 63) and x^(F - 1).
constexpr uint32_t kPolynomial = 0x18005;  // x^16 + x^15 + x^2 + 1
constexpr unsigned kLanes = 4;              // blocks folded side by side
constexpr uint64_t kStrideBytes = kLanes * kCrcFoldBlockBytes;

constexpr uint32_t XPowerModP(unsigned power) {
  uint32_t remainder = 1;
  for (unsigned i = 0; i < power; ++i) {
    remainder <<= 1;
    if (remainder & 0x10000) remainder ^= kPolynomial;
  }
  return remainder;
}

// The remainder (degree under 16) as a reflected word: degree d at bit 63 - d.
constexpr uint64_t AsReflectedWord(uint32_t remainder) {
  uint64_t word = 0;
  for (unsigned degree = 0; degree < 16; ++degree)
    if (remainder >> degree & 1) word |= uint64_t(1) << (63 - degree);
  return word;
}

struct FoldConstants {
  uint64_t for_lo;
  uint64_t for_hi;
};

constexpr FoldConstants ConstantsFor(unsigned distance_bits) {
  return {AsReflectedWord(XPowerModP(distance_bits + 63)),
          AsReflectedWord(XPowerModP(distance_bits - 1))};
}

constexpr FoldConstants kOneBlock = ConstantsFor(128);
constexpr FoldConstants kOneStride = ConstantsFor(128 * kLanes);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i block, __m128i constants,
                                                          __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(block, constants, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(block, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

__attribute__((target("pclmul,sse2"))) __m128i Constants(const FoldConstants& constants) {
  return _mm_set_epi64x(static_cast<long long>(constants.for_hi),
                        static_cast<long long>(constants.for_lo));
}

__attribute__((target("pclmul,sse2"))) uint64_t FoldWithCarrylessMultiply(
    uint16_t previous, const uint8_t* bytes, uint64_t length, uint8_t folded[kCrcFoldBlockBytes]) {
  const uint8_t* at = bytes;
  const uint8_t* const end = bytes + length;
  // The register continues into the first two bytes.
  const __m128i start = _mm_cvtsi32_si128(previous);
  const __m128i one_block = Constants(kOneBlock);
  __m128i block = _mm_xor_si128(Load(at), start);
  at += kCrcFoldBlockBytes;
  if (length >= 2 * kStrideBytes) {
    __m128i lanes[kLanes] = {block, Load(at), Load(at + 16), Load(at + 32)};
    at += kStrideBytes - kCrcFoldBlockBytes;
    const __m128i one_stride = Constants(kOneStride);
    while (end - at >= static_cast<std::ptrdiff_t>(kStrideBytes)) {
      for (unsigned lane = 0; lane < kLanes; ++lane)
        lanes[lane] = Fold(lanes[lane], one_stride, Load(at + lane * kCrcFoldBlockBytes));
      at += kStrideBytes;
    }
    block = lanes[0];
    for (unsigned lane = 1; lane < kLanes; ++lane) block = Fold(block, one_block, lanes[lane]);
  }
  while (end - at >= static_cast<std::ptrdiff_t>(kCrcFoldBlockBytes)) {
    block = Fold(block, one_block, Load(at));
    at += kCrcFoldBlockBytes;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), block);
  return uint64_t(at - bytes);
}

// Asked once, when a CRC first needs it: the processor's own answer
// (CPUID leaf 1), which under a hypervisor costs a trip out of the guest,
// so not at every start as __builtin_cpu_supports would have it.
bool HasCarrylessMultiply() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
  }();
  return has;
}

}  // namespace
#endif

uint64_t FoldCrc16Reflected(uint16_t previous, const uint8_t* bytes, uint64_t length,
                            uint8_t folded[kCrcFoldBlockBytes]) {
#if TRIMLET_CRC_FOLD
  if (length >= 2 * kCrcFoldBlockBytes && HasCarrylessMultiply())
    return FoldWithCarrylessMultiply(previous, bytes, length, folded);
#else
  (void)previous, (void)bytes, (void)length, (void)folded;
#endif
  return 0;
}

}  // namespace io
