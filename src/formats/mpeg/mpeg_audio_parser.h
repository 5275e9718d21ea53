// MpegAudioParser: cuts MPEG audio streams, Layers I to III of MPEG-1,
// MPEG-2 and MPEG 2.5 (FormatId 2), the MP3 files.
//
// The clip is the leading ID3v2 tag (when tags are kept), every whole frame
// whose start time lies in the slice, copied byte for byte, and the trailing
// APE and ID3v1 tags (when kept). Nothing is patched afterwards. An Xing,
// Info or VBRI frame is an ordinary frame here. There is no resynchronisation:
// bytes that are not a frame header end the walk and the job.
#pragma once

#include "parse/media_parser.h"

class MpegAudioParser : public MediaParser {
 public:
  explicit MpegAudioParser(JobConfig* config);
  ~MpegAudioParser() override = default;

  // A valid frame header right after the leading ID3v2 tag, if any.
  bool CheckSignature() override;
  // WriteHead, WriteMedia, WriteTail.
  bool Process() override;
  // Prints the first frame's line, then walks the frames (CopyFrames).
  bool WriteMedia() override;
  // FrameInfo bytes and duration of the frame at the cursor; consumes
  // nothing. Free-format frames (no bit rate) are refused.
  bool ReadFrame() override;

 private:
  // A header word the walk has parsed, with what it gave.
  struct KnownHeader {
    bool valid;
    uint32_t word;
    uint32_t bytes;
    float duration;
  };

  // The last two distinct valid headers of the walk: a constant bit rate
  // stream alternates between its padded and unpadded header, so most
  // frames need no parse at all.
  KnownHeader known_[2] = {};
  unsigned next_known_ = 0;
};
