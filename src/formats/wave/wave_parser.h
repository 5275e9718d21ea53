// WaveParser: cuts RIFF/WAVE files (FormatId 9).
//
// The chunks before and after the data chunk are copied unchanged (the
// format chunk is printed on the way); of the data chunk's payload only the
// whole blocks of the slice are copied. The clip's RIFF size, data size and
// fact sample count are patched through the fix list at the end.
//
// The chunk walk knows "fmt ", "fact", "data" and the list and cue family
// (LIST, adtl, cue, inst, labl, list, note, ltxt, plst, smpl); any other
// chunk fails the job. WAVE files carry no ID3 or APE tags here.
#pragma once

#include "parse/media_parser.h"

class RiffChunkHeader;
class WaveFormatChunk;

class WaveParser : public MediaParser {
 public:
  explicit WaveParser(JobConfig* config);
  ~WaveParser() override = default;

  // "RIFF", a size above 4, "WAVE" in the first 12 bytes.
  bool CheckSignature() override;
  // WriteHead, the chunks before the data, WriteMedia, the chunks after it,
  // WriteTail, SetFixValues.
  bool Process() override;
  // The data chunk header, then the whole blocks of the slice (CopySlice).
  bool WriteMedia() override;
  // The base head stage, then the RIFF header (riff_size recorded).
  bool WriteHead() override;
  // The RIFF size by the base, then the data size and the fact count.
  bool SetFixValues() override;

 private:
  // Copies chunks until the data chunk header (left unread) or the end of
  // the media region.
  bool WalkChunks();
  // Reads and tests the chunk header at the cursor; the cursor stays.
  bool PassPadByte();
  bool PeekChunkHeader(RiffChunkHeader* header);
  bool ReadFormatChunk(const RiffChunkHeader& header);
  bool SetBlockGeometry(WaveFormatChunk& format);
  bool ReadFactChunk(const RiffChunkHeader& header);
  // Fills FrameInfo with the slice's range in the data payload starting at
  // `payload_start`.
  bool ComputeSlice(uint64_t payload_start);
};
