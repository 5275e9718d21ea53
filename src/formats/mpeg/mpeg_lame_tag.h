// MpegLameTag: the LAME extension of a Xing/Info header (info tag revision
// 0 and 1), 36 bytes right after the Xing fields, written by LAME and by
// encoders that follow it. Offsets from its start; big-endian:
//
//   offset  bytes  field
//   0       9      encoder version, e.g. "LAME3.100"
//   9       1      tag revision (high 4 bits), VBR method (low 4 bits)
//   10      1      lowpass frequency / 100
//   11      4      peak signal amplitude
//   15      2      radio replay gain
//   17      2      audiophile replay gain
//   19      1      encoding flags, ATH type
//   20      1      bit rate (ABR target or minimum)
//   21      3      encoder delay (12 bits), end padding (12 bits), in samples
//   24      1      noise shaping, stereo mode, unwise settings, source rate
//   25      1      MP3 gain
//   26      2      preset and surround info
//   28      4      music length: the stream's bytes, the header frame included
//   32      2      music CRC: CRC-16 of the audio frames after the header frame
//   34      2      tag CRC: CRC-16 of the header frame's bytes before it
//
// Both CRCs are the reflected CRC-16 of polynomial 0x8005 (Crc16Reflected).
#pragma once

#include <cstddef>
#include <cstdint>

class MpegLameTag {
 public:
  static constexpr size_t kEncoderBytes = 9;
  static constexpr size_t kDelayPaddingOffset = 21;
  static constexpr size_t kDelayPaddingBytes = 3;
  static constexpr unsigned kDelayBits = 12;
  static constexpr unsigned kPaddingBits = 12;
  static constexpr size_t kMusicLengthOffset = 28;
  static constexpr size_t kMusicLengthBytes = 4;
  static constexpr size_t kMusicCrcOffset = 32;
  static constexpr size_t kMusicCrcBytes = 2;
  static constexpr size_t kTagCrcOffset = 34;
  static constexpr size_t kTagCrcBytes = 2;
  static constexpr size_t kTagBytes = 36;

  // Reads the tag at `offset` of the whole frame (`size` bytes at `frame`),
  // the first byte after the Xing fields. False unless all 36 bytes lie in
  // the frame and they are a LAME tag: its tag CRC checks out, or the
  // encoder version names LAME or its library users ("LAME", "Lavc",
  // "Lavf"; an older tag may carry a CRC that does not check out).
  [[nodiscard]] bool Parse(const uint8_t* frame, size_t size, size_t offset);

  size_t Offset() const { return offset_; }
  // The first byte after the tag in the frame.
  size_t End() const { return offset_ + kTagBytes; }
  // Whether decoders take the tag's delay and padding: they do when its
  // encoder version begins with a name they know ("LAME", "Lavc", "Lavf").
  bool DecodersHonour() const { return honoured_; }
  // Samples the encoder added before the audio and after it.
  uint32_t EncoderDelay() const { return delay_; }
  uint32_t EndPadding() const { return padding_; }
  uint32_t MusicLength() const { return music_length_; }
  uint16_t MusicCrc() const { return music_crc_; }
  uint16_t TagCrc() const { return tag_crc_; }

  // Writes the delay, the end padding (each cut to its 12 bits), the music
  // length and the music CRC into the frame at `frame`, then the tag CRC
  // over the frame's bytes before it.
  void Write(uint8_t* frame, uint32_t delay, uint32_t end_padding, uint32_t music_length,
             uint16_t music_crc) const;

  // Starts a tag of our own at `offset` of `frame` (36 zero bytes there):
  // an encoder version that decoders honour ("LAME"), every other field 0
  // (unknown) until Write. The tag then reads as Parse would read it.
  void Start(uint8_t* frame, size_t offset);

  // The CRC the tag at `offset` of `frame` should carry.
  static uint16_t ComputeTagCrc(const uint8_t* frame, size_t offset);

 private:
  size_t offset_ = 0;
  bool honoured_ = false;
  uint32_t delay_ = 0;
  uint32_t padding_ = 0;
  uint32_t music_length_ = 0;
  uint16_t music_crc_ = 0;
  uint16_t tag_crc_ = 0;
};
