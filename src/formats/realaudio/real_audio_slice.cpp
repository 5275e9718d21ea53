/*
 * Turns a time slice into a byte range of RealAudio audio: RealAudioTimeOffset rounds each end to
 * whole blocks, and ComputeRealAudioSlice rejects an empty range and clamps the end to the audio
 * size.
 */
#include "formats/realaudio/real_audio_slice.h"

#include "core/exact_math.h"

namespace {

constexpr uint64_t kBitsPerByte = 8;

}  // namespace

uint64_t RealAudioTimeOffset(uint32_t bit_rate, uint64_t block_bytes, uint64_t ticks) {
  const uint64_t bits = exact::MultiplyDivide(bit_rate, ticks, TimeSlice::kTicksPerSecond);
  const uint64_t bytes = bits / kBitsPerByte;
  // Rounds up to whole blocks: with 100-byte blocks, 1050 bytes give 10 blocks plus 1, an offset
  // of 1100.
  const uint64_t blocks = bytes / block_bytes + (bytes % block_bytes != 0 ? 1 : 0);
  return blocks * block_bytes;
}

bool ComputeRealAudioSlice(uint32_t bit_rate, uint64_t block_bytes, const TimeSlice& time,
                           uint64_t media_size, RealAudioSlice* slice) {
  slice->start_offset = RealAudioTimeOffset(bit_rate, block_bytes, time.start_ticks);
  slice->end_offset = RealAudioTimeOffset(bit_rate, block_bytes, time.end_ticks);
  if (slice->start_offset >= slice->end_offset) return false;
  if (slice->end_offset > media_size) slice->end_offset = media_size;
  return true;
}
