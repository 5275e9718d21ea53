/*
 * Recognizes and restamps the version 4 footer: IsFooterAt checks each fixed field against the
 * position the bytes were read from, and SetPosition rewrites that field once the footer lands
 * elsewhere in the clip.
 */
#include "formats/realaudio/real_audio_footer.h"

#include "io/byte_order.h"

bool RealAudioFooter::IsFooterAt(const uint8_t* bytes, uint64_t position) {
  // The stored field holds 32 bits, so a footer read at 0x100000000 is refused before any field is
  // compared.
  return position <= 0xFFFFFFFFu && io::HasTag(bytes + kTagOffsetBytes, "RaTC") &&
         io::LoadU32BE(bytes + kSizeOffsetBytes) == kSizeValue &&
         io::HasTag(bytes + kFormatOffsetBytes, ".ra4") &&
         io::LoadU32BE(bytes + kEntrySizeOffsetBytes) == kEntrySizeValue &&
         io::HasTag(bytes + kTagAgainOffsetBytes, "RaTC") &&
         io::LoadU32BE(bytes + kPositionOffsetBytes) == position;
}

void RealAudioFooter::SetPosition(uint8_t* bytes, uint32_t position) {
  io::StoreU32BE(bytes + kPositionOffsetBytes, position);
}
