// RealAudioParser: cuts RealAudio files (.ra) of header versions 3 and 4.
//
// The audio is a run of fixed-size interleave blocks at a constant bit rate,
// so the slice is cut by byte arithmetic: the whole file header is copied,
// then the audio from the start time to the end time, both rounded up to
// whole blocks, then the footer if the file has one (moved to a 4-byte
// aligned clip position and given that position). The header's size fields
// are patched at the end. No tags are looked for; a cue track's title and
// author go into the header's own texts.
#pragma once

#include "core/status.h"
#include "formats/realaudio/real_audio_header.h"
#include "parse/media_parser.h"

// The RealAudio family's codes.
enum : StatusCode {
  REALAUDIO_FILE_FORMAT = FAMILY_REALAUDIO | STATUS_FILE_FORMAT,                      // 0x010A0001
  REALAUDIO_NO_MEDIA_DATA = FAMILY_REALAUDIO | STATUS_NO_MEDIA_DATA_TO_WRITE,         // 0x010A0004
  REALAUDIO_VERSION_NOT_SUPPORTED = FAMILY_REALAUDIO | STATUS_VERSION_NOT_SUPPORTED,  // 0x010A0008
  REALAUDIO_FOURCC_NOT_SUPPORTED = FAMILY_REALAUDIO | STATUS_FOURCC_NOT_SUPPORTED,    // 0x010A0009
  REALAUDIO_FILE_HEADER_INVALID = FAMILY_REALAUDIO | STATUS_FILE_HEADER_INVALID,      // 0x010A0015
  REALAUDIO_FOOTER_ERROR = FAMILY_REALAUDIO | 0x0100,           // "footer chunk header error!"
  REALAUDIO_STREAM_PROPERTY_ERROR = FAMILY_REALAUDIO | 0x0101,  // "stream property error!"
};

class RealAudioParser : public MediaParser {
 public:
  explicit RealAudioParser(JobConfig* config);
  ~RealAudioParser() override;

  // The first four bytes are ".ra" 0xFD.
  [[nodiscard]] bool CheckSignature() override;
  // WriteHead, WriteMedia, WriteFooter, WriteTail, SetFixValues.
  [[nodiscard]] bool Process() override;
  // The base head stage, then the version and header tests, the printout,
  // the stream properties, the fix records and the copy of the whole header.
  [[nodiscard]] bool WriteHead() override;
  // The slice rounded up to whole blocks, copied as one byte range.
  [[nodiscard]] bool WriteMedia() override;
  // The clip's data sizes (and version 4 audio size).
  [[nodiscard]] bool SetFixValues() override;

 private:
  // The clip's header texts, and how the ones a cue track gave are shown.
  struct ClipTexts {
    RealAudioHeader::Texts bytes;
    std::array<std::wstring, RealAudioHeader::kTextCount> shown;  // empty: as the bytes
  };
  bool TakeTrackTexts(ClipTexts* texts) const;
  void PrintRaHeader(const ClipTexts& texts, uint64_t header_position);
  [[nodiscard]] bool SetStreamProperties();
  [[nodiscard]] bool ComputeSlice();
  [[nodiscard]] bool WriteFooter();

  RealAudioHeader header_;
  uint64_t clip_header_bytes_ = 0;  // the clip's header: the source's, or retitled
  // The clip's data size (and version 4 audio size) in its header.
  FieldHandle data_size_field_;
  FieldHandle audio_size_field_;
};
