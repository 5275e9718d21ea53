#include "formats/mpeg/mpeg_lame_tag.h"

#include "io/bit_reader.h"
#include "io/byte_order.h"
#include "io/crc.h"

namespace {

// The encoders whose tags follow LAME's layout, by their version's first
// four characters: LAME itself and the audio libraries that use it.
constexpr const char kLameEncoders[][5] = {"LAME", "Lavc", "Lavf"};

bool NamesALameEncoder(const uint8_t* version) {
  for (const auto& name : kLameEncoders)
    if (io::HasTag(version, name)) return true;
  return false;
}

}  // namespace

uint16_t MpegLameTag::ComputeTagCrc(const uint8_t* frame, size_t offset) {
  return Crc16Reflected(frame, offset + kTagCrcOffset);
}

bool MpegLameTag::Parse(const uint8_t* frame, size_t size, size_t offset) {
  if (offset > size || size - offset < kTagBytes) return false;
  const uint8_t* tag = frame + offset;
  tag_crc_ = io::LoadU16BE(tag + kTagCrcOffset);
  if (tag_crc_ != ComputeTagCrc(frame, offset) && !NamesALameEncoder(tag)) return false;
  io::BitReader delay_padding(tag + kDelayPaddingOffset, kDelayPaddingBytes);
  if (!delay_padding.Read(kDelayBits, &delay_) || !delay_padding.Read(kPaddingBits, &padding_))
    return false;
  offset_ = offset;
  music_length_ = io::LoadU32BE(tag + kMusicLengthOffset);
  music_crc_ = io::LoadU16BE(tag + kMusicCrcOffset);
  return true;
}

void MpegLameTag::Write(uint8_t* frame, uint32_t end_padding, uint32_t music_length,
                        uint16_t music_crc) const {
  uint8_t* tag = frame + offset_;
  const uint32_t padding_mask = (1u << kPaddingBits) - 1;
  io::StoreU24BE(tag + kDelayPaddingOffset,
                 (delay_ << kPaddingBits) | (end_padding & padding_mask));
  io::StoreU32BE(tag + kMusicLengthOffset, music_length);
  io::StoreU16BE(tag + kMusicCrcOffset, music_crc);
  io::StoreU16BE(tag + kTagCrcOffset, ComputeTagCrc(frame, offset_));
}
