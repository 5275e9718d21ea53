// RealAudioParser: cuts RealAudio files (.ra) of header versions 3 and 4.
//
// The audio is a run of fixed-size interleave blocks at a constant bit rate,
// so the slice is cut by byte arithmetic: the whole file header is copied,
// then the audio from the start time to the end time, both rounded up to
// whole blocks, then the footer if the file has one (moved to a 4-byte
// aligned clip position and given that position). The header's size fields
// are patched at the end. No tags are looked for.
#pragma once

#include "formats/realaudio/real_audio_header.h"
#include "parse/media_parser.h"

class RealAudioParser : public MediaParser {
 public:
  explicit RealAudioParser(JobConfig* config);
  ~RealAudioParser() override;

  // The first four bytes are ".ra" 0xFD.
  bool CheckSignature() override;
  // WriteHead, WriteMedia, WriteFooter, WriteTail, SetFixValues.
  bool Process() override;
  // The base head stage, then the version and header tests, the printout,
  // the stream properties, the fix records and the copy of the whole header.
  bool WriteHead() override;
  // The slice rounded up to whole blocks, copied as one byte range.
  bool WriteMedia() override;
  // The clip's data sizes (and version 4 audio size).
  bool SetFixValues() override;

 private:
  void PrintRaHeader(const uint8_t* bytes, uint64_t header_position);
  bool SetStreamProperties();
  bool ComputeSlice();
  bool WriteFooter();

  RealAudioHeader header_;
};
