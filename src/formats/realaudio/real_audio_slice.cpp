#include "formats/realaudio/real_audio_slice.h"

namespace {

// Milliseconds to seconds, held in single precision like every product of a
// rate and a time in the core.
constexpr float kSecondsPerMillisecond = 0.001f;
constexpr uint64_t kBitsPerByte = 8;

}  // namespace

uint64_t RealAudioTimeOffset(uint32_t bit_rate, uint64_t block_bytes, uint32_t ms) {
  // Both factors are exact in double; the only rounding is the constant's.
  const double bits = double(bit_rate) * double(ms) * double(kSecondsPerMillisecond);
  const uint64_t bytes = uint64_t(bits) / kBitsPerByte;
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
