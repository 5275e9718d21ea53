/*
 * Reads, starts and rewrites the LAME tag inside a caller's frame buffer. Parse or Start records
 * the tag's offset, and Write writes through that offset, so Write must follow one of them on the
 * same frame layout. The tag CRC always covers every frame byte before the tag's CRC field, which
 * is why it is recomputed after any other field changes.
 */
#include "formats/mpeg/mpeg_lame_tag.h"

#include <cstring>

#include "io/byte_order.h"
#include "io/crc.h"

namespace {

// The encoders whose tags follow LAME's layout, by their version's first
// four characters: LAME itself and the audio libraries that use it.
constexpr const char kLameEncoders[][5] = {"LAME", "Lavc", "Lavf"};

// Tests the version's start against each listed name with io::HasTag.
bool NamesALameEncoder(const uint8_t* version) {
  for (const auto& name : kLameEncoders)
    if (io::HasTag(version, name)) return true;
  return false;
}

}  // namespace

uint16_t MpegLameTag::ComputeTagCrc(const uint8_t* frame, size_t offset) {
  // Covers `offset + 34` bytes: the frame header, side information, Xing fields and the tag up to
  // its CRC.
  return Crc16Reflected(frame, offset + kTagCrcOffset);
}

bool MpegLameTag::Parse(const uint8_t* frame, size_t size, size_t offset) {
  // Written as a subtraction so `offset + kTagBytes` cannot overflow.
  if (offset > size || size - offset < kTagBytes) return false;
  const uint8_t* tag = frame + offset;
  tag_crc_ = io::LoadU16BE(tag + kTagCrcOffset);
  honoured_ = NamesALameEncoder(tag);
  // Rejected only when the CRC fails and the encoder name is unknown.
  if (tag_crc_ != ComputeTagCrc(frame, offset) && !honoured_) return false;
  const uint32_t delay_padding = io::LoadU24BE(tag + kDelayPaddingOffset);
  // Delay in the top 12 bits and padding in the low 12. Example: delay 576 and padding 1289 are
  // stored as 0x240509.
  delay_ = delay_padding >> kPaddingBits;
  padding_ = delay_padding & ((1u << kPaddingBits) - 1);
  offset_ = offset;
  music_length_ = io::LoadU32BE(tag + kMusicLengthOffset);
  music_crc_ = io::LoadU16BE(tag + kMusicCrcOffset);
  return true;
}

void MpegLameTag::Write(uint8_t* frame, uint32_t delay, uint32_t end_padding,
                        uint32_t music_length, uint16_t music_crc) const {
  uint8_t* tag = frame + offset_;
  const uint32_t delay_mask = (1u << kDelayBits) - 1;
  const uint32_t padding_mask = (1u << kPaddingBits) - 1;
  // Bits above the twelfth are dropped from each value.
  io::StoreU24BE(tag + kDelayPaddingOffset,
                 ((delay & delay_mask) << kPaddingBits) | (end_padding & padding_mask));
  io::StoreU32BE(tag + kMusicLengthOffset, music_length);
  io::StoreU16BE(tag + kMusicCrcOffset, music_crc);
  // Computed last, since it covers the fields just written.
  io::StoreU16BE(tag + kTagCrcOffset, ComputeTagCrc(frame, offset_));
}

void MpegLameTag::Start(uint8_t* frame, size_t offset) {
  // The other 32 bytes of the tag are expected to be zero already.
  std::memcpy(frame + offset, kLameEncoders[0], 4);
  offset_ = offset;
  honoured_ = true;
  delay_ = padding_ = music_length_ = 0;
  music_crc_ = 0;
  // Computed after the name is written, so Parse would accept the tag by its CRC too.
  tag_crc_ = ComputeTagCrc(frame, offset);
  io::StoreU16BE(frame + offset + kTagCrcOffset, tag_crc_);
}
