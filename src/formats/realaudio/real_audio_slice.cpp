#include "formats/realaudio/real_audio_slice.h"

namespace {

constexpr uint64_t kMillisecondsPerSecond = 1000;
constexpr uint64_t kBitsPerByte = 8;

}  // namespace

uint64_t RealAudioTimeOffset(uint32_t bit_rate, uint64_t block_bytes, uint32_t ms) {
  // Both factors are below 2^32, so the product fits 64 bits exactly.
  const uint64_t bits = uint64_t(bit_rate) * ms / kMillisecondsPerSecond;
  const uint64_t bytes = bits / kBitsPerByte;
  const uint64_t blocks = bytes / block_bytes + (bytes % block_bytes != 0 ? 1 : 0);
  return blocks * block_bytes;
}

bool ComputeRealAudioSlice(uint32_t bit_rate, uint64_t block_bytes, uint32_t start_ms,
                           uint32_t end_ms, uint64_t media_size, RealAudioSlice* slice) {
  slice->start_offset = RealAudioTimeOffset(bit_rate, block_bytes, start_ms);
  slice->end_offset = RealAudioTimeOffset(bit_rate, block_bytes, end_ms);
  if (slice->start_offset >= slice->end_offset) return false;
  if (slice->end_offset > media_size) slice->end_offset = media_size;
  return true;
}
