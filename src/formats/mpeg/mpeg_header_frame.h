// MpegHeaderFrame: the length header frame at the front of an MPEG audio
// clip, held as a copy of its bytes. It is either the source's own first
// frame, a Xing, Info or VBRI frame that a slice from the start copies, or
// a new Xing frame made for the front of a later slice (MakeXing). Once the
// clip's audio frames are known, Patch rewrites the copy for them; the bytes
// between PatchedFrom and PatchedEnd are then what the clip must receive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/mpeg/mpeg_lame_tag.h"
#include "formats/mpeg/mpeg_vbri_header.h"
#include "formats/mpeg/mpeg_xing_header.h"

class MpegClipFrames;
class MpegFrameHeader;

class MpegHeaderFrame {
 public:
  // The longest Layer III frame: 320 kbit/s at 32 kHz, or 160 kbit/s at
  // 8 kHz, padded (1441 bytes).
  static constexpr size_t kMaxFrameBytes = 1441;

  enum Kind { NONE, XING, INFO, VBRI };

  // Recognises the whole frame at `frame` (`size` bytes) as a Xing or Info
  // frame (with or without a LAME tag) or a VBRI frame, and keeps a copy of
  // it; NONE for an ordinary frame (nothing is kept).
  Kind Read(const uint8_t* frame, size_t size);
  // Makes a new Xing frame for the front of a clip whose first audio frame
  // has the header `first` (MpegXingHeader::MakeFrame): "Info" for a clip
  // of one bit rate (`constant_bit_rate`), with a LAME tag of our own
  // (MpegLameTag::Start) when `with_lame_tag`. False, with nothing kept,
  // for Layers I and II.
  bool MakeXing(const MpegFrameHeader& first, bool constant_bit_rate = false,
                bool with_lame_tag = false);

  Kind kind() const { return kind_; }
  bool HasLameTag() const { return has_lame_tag_; }
  // The LAME tag read or started (all 0 without one).
  const MpegLameTag& LameTag() const { return lame_; }
  // The Xing or Info fields read or made.
  const MpegXingHeader& Xing() const { return xing_; }
  const uint8_t* Bytes() const { return bytes_; }
  size_t Size() const { return size_; }

  // Rewrites the copy for the audio frames `clip` that follow it: frames,
  // bytes (this frame included, as encoders count them) and a TOC rebuilt
  // from the frames' positions; in a LAME tag the encoder `delay` and the
  // end `padding`, the music length, the music CRC and the tag CRC. Counts
  // beyond 32 bits keep their low 32 bits.
  void Patch(const MpegClipFrames& clip, uint32_t delay, uint32_t padding);
  // The bytes Patch may change: [PatchedFrom(), PatchedEnd()) of Bytes(),
  // from the tag to the end of its last field (or of the LAME tag).
  size_t PatchedFrom() const;
  size_t PatchedEnd() const;

 private:
  Kind kind_ = NONE;
  bool has_lame_tag_ = false;
  MpegXingHeader xing_;
  MpegLameTag lame_;
  MpegVbriHeader vbri_;
  uint8_t bytes_[kMaxFrameBytes] = {};
  size_t size_ = 0;
};
