#include "formats/wave/riff_chunk_header.h"

#include "io/byte_order.h"

bool RiffChunkHeader::IsIdCharacter(uint8_t c) {
  // Blanks, then the printable ASCII range (letters, digits, punctuation),
  // then the Latin-1 punctuation and letters above the no-break space.
  if (c == ' ' || c == '\t') return true;
  if (c > 0x20 && c < 0x7F) return true;
  return c > 0xA0;
}

bool RiffChunkHeader::Parse(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return false;
  for (size_t i = 0; i < sizeof id_; ++i) id_[i] = data[kIdOffsetBytes + i];
  size_ = io::LoadU32LE(data + kSizeOffsetBytes);
  for (uint8_t c : id_) {
    if (!IsIdCharacter(c)) return false;
  }
  return size_ != 0;
}

bool RiffChunkHeader::Is(const char (&id)[5]) const { return io::HasTag(id_, id); }

uint32_t RiffChunkHeader::IdCode() const { return io::LoadU32BE(id_); }
