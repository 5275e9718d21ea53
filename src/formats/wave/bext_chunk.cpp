/*
 * Reads the little-endian TimeReference from a bext body; a failed parse leaves it 0.
 */
#include "formats/wave/bext_chunk.h"

#include "io/byte_order.h"

bool BextChunk::Parse(const uint8_t* data, size_t size, uint64_t body_size) {
  time_reference_ = 0;
  if (body_size < kLookBytes || size < kLookBytes) return false;
  time_reference_ = io::LoadU64LE(data + kTimeReferenceOffsetBytes);
  return true;
}
