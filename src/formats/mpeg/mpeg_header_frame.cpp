/*
 * Keeps one header frame as a byte copy along with its parsed Xing/Info, LAME or VBRI view. Read
 * or MakeXing fills it. Both first clear kind, tag flag and size, so a failure leaves nothing
 * kept. Patch then rewrites fields inside the copy at the offsets those views recorded, and
 * PatchedFrom and PatchedEnd bound the bytes it touched.
 */
#include "formats/mpeg/mpeg_header_frame.h"

#include <algorithm>
#include <cstring>

#include "formats/mpeg/mpeg_clip_frames.h"
#include "formats/mpeg/mpeg_frame_header.h"

MpegHeaderFrame::Kind MpegHeaderFrame::Read(const uint8_t* frame, size_t size) {
  kind_ = NONE;
  has_lame_tag_ = false;
  size_ = 0;
  MpegFrameHeader header;
  // The size check keeps the later copy inside `bytes_`.
  if (size > kMaxFrameBytes || !header.Parse(frame, size)) return NONE;
  // Xing/Info is tried before VBRI. A LAME tag is looked for only after Xing fields, starting at
  // their end.
  if (xing_.Parse(frame, size, header)) {
    kind_ = xing_.IsInfo() ? INFO : XING;
    has_lame_tag_ = lame_.Parse(frame, size, xing_.End());
  } else if (vbri_.Parse(frame, size, header)) {
    kind_ = VBRI;
  } else {
    return NONE;
  }
  // The bytes are copied only once the frame is recognised.
  std::memcpy(bytes_, frame, size);
  size_ = size;
  return kind_;
}

bool MpegHeaderFrame::MakeXing(const MpegFrameHeader& first, bool constant_bit_rate,
                               bool with_lame_tag) {
  kind_ = NONE;
  has_lame_tag_ = false;
  const size_t tag_bytes = with_lame_tag ? MpegLameTag::kTagBytes : 0;
  // `constant_bit_rate` is passed as MakeFrame's `info` choice. A length of 0 means no frame was
  // made.
  size_ = MpegXingHeader::MakeFrame(first, constant_bit_rate, tag_bytes, bytes_, sizeof bytes_);
  MpegFrameHeader header;
  // Parsing the made frame fills the field offsets that Patch writes through.
  if (size_ == 0 || !header.Parse(bytes_, size_) || !xing_.Parse(bytes_, size_, header)) {
    size_ = 0;
    return false;
  }
  kind_ = xing_.IsInfo() ? INFO : XING;
  if (with_lame_tag) {
    lame_.Start(bytes_, xing_.End());
    has_lame_tag_ = true;
  }
  return true;
}

void MpegHeaderFrame::Patch(const MpegClipFrames& clip, uint32_t delay, uint32_t padding) {
  // Counts the header frame itself, e.g. a 417-byte frame before 100000 audio bytes gives 100417.
  const uint64_t stream_bytes = clip.Bytes() + size_;
  if (kind_ == VBRI) {
    vbri_.Write(bytes_, uint32_t(stream_bytes), clip);
    return;
  }
  // A NONE frame is left untouched.
  if (kind_ != XING && kind_ != INFO) return;
  uint8_t toc[MpegXingHeader::kTocEntries];
  clip.MakeXingToc(toc);
  xing_.Write(bytes_, uint32_t(clip.Count()), uint32_t(stream_bytes), toc);
  if (has_lame_tag_) {
    // The tag CRC covers the Xing fields: it is written last.
    lame_.Write(bytes_, delay, padding, uint32_t(stream_bytes), clip.MusicCrc());
  }
}

size_t MpegHeaderFrame::PatchedFrom() const {
  // VBRI sits at a fixed offset, Xing at the offset Parse found.
  return kind_ == VBRI ? MpegVbriHeader::kFrameOffsetBytes : xing_.Offset();
}

size_t MpegHeaderFrame::PatchedEnd() const {
  if (kind_ == VBRI) return vbri_.End();
  // The LAME tag follows the Xing fields, so its end is normally the later one.
  return has_lame_tag_ ? std::max(xing_.End(), lame_.End()) : xing_.End();
}
