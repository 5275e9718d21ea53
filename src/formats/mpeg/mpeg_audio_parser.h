// MpegAudioParser: cuts MPEG audio streams, Layers I to III of MPEG-1,
// MPEG-2 and MPEG 2.5 (FormatId 2), the MP3 files.
//
// The clip is the leading ID3v2 tags (when tags are kept), every whole frame
// whose start time lies in the slice, copied byte for byte, and the trailing
// APE and ID3v1 tags (when kept). Nothing is patched afterwards. An Xing,
// Info or VBRI frame is an ordinary frame here. A frame starts at the sum of
// the samples of the frames before it over their sample rate. Bytes that are
// no frame are passed over before the first frame and after the last one;
// between frames they end the walk and the job.
#pragma once

#include "parse/media_parser.h"

class MpegAudioParser : public MediaParser {
 public:
  explicit MpegAudioParser(JobConfig* config);
  ~MpegAudioParser() override = default;

  // A valid frame header right after the leading ID3v2 tags, or a confirmed
  // frame within the 64 KiB after them.
  bool CheckSignature() override;
  // WriteHead, WriteMedia, WriteTail.
  bool Process() override;
  // Prints the first frame's line, then walks the frames (CopyFrames).
  bool WriteMedia() override;
  // FrameInfo bytes, samples and sample rate of the frame at the cursor;
  // consumes nothing. Free-format frames (no bit rate) are refused.
  bool ReadFrame() override;
  bool ProbeFrame(const uint8_t* bytes, size_t size, FrameProbe* probe) const override;
  const wchar_t* FrameLineName() const override { return L"MP3-"; }

 private:
  // A header word that passed the header test, with what it gave.
  struct KnownHeader {
    bool valid;
    uint32_t word;
    uint32_t bytes;
    uint32_t samples;
    uint32_t sample_rate;
    uint32_t stream_key;
  };

  // The header at `bytes` (4 of them): false when it fails the header test
  // or is free-format (its length is not in the header).
  bool LookUp(const uint8_t* bytes, KnownHeader* header) const;

  // The last two distinct valid headers: a constant bit rate stream
  // alternates between its padded and unpadded header, so most frames of a
  // walk need no parse at all.
  mutable KnownHeader known_[2] = {};
  mutable unsigned next_known_ = 0;
};
