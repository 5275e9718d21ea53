// WaveParser: cuts RIFF/WAVE files (FormatId 9), and their RF64/BW64 form
// for files past 4 GiB.
//
// Every chunk before and after the data chunk is walked, in file order:
// "fmt " is printed and copied, "fact" copied with the clip's own count,
// "bext" copied with its TimeReference advanced to the clip's first sample,
// "PEAK" and "levl" (measures of the whole data) left out, and any other
// chunk copied unchanged. Of the data chunk's payload only the whole blocks
// of the slice are copied. The clip's RIFF size, data size and fact count
// are patched as header fields at the end; a clip whose sizes need more
// than 32 bits is written as RF64 with a ds64 chunk, a smaller one as plain
// RIFF (a ds64 chunk then turns into a JUNK chunk of the same size).
//
// Every odd-sized chunk of the clip is followed by its zero pad byte, the
// source's or one of the clip's own, which the RIFF size counts.
//
// A data size that runs past the end of the file, or that a program writing
// to a pipe left as a placeholder, means "to the end of the file, in whole
// blocks". WAVE files carry no ID3 or APE tags here. A cue track's clip
// gets the track's values in a LIST/INFO chunk (RiffInfoList).
#pragma once

#include <cstdint>
#include <vector>

#include "core/status.h"
#include "formats/wave/ds64_chunk.h"
#include "formats/wave/wave_slice.h"
#include "parse/media_parser.h"

// The WAVE family's codes.
enum : StatusCode {
  WAVE_FILE_FORMAT = FAMILY_WAVE | STATUS_FILE_FORMAT,                         // 0x010C0001
  WAVE_NO_MEDIA_DATA = FAMILY_WAVE | STATUS_NO_MEDIA_DATA_TO_WRITE,            // 0x010C0004
  WAVE_FOURCC_NOT_SUPPORTED = FAMILY_WAVE | STATUS_FOURCC_NOT_SUPPORTED,       // 0x010C0009
  WAVE_CHUNK_HEADER_INVALID = FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID,       // 0x010C0011
  WAVE_RIFF_HEADER_INVALID = FAMILY_WAVE | STATUS_RIFF_HEADER_INVALID,         // 0x010C0012
  WAVE_DATA_CHUNK_NOT_FOUND = FAMILY_WAVE | STATUS_WAVE_DATA_CHUNK_NOT_FOUND,  // 0x010C0049
  WAVE_FORMAT_CHUNK_ERROR = FAMILY_WAVE | 0x0100,  // " fmt chunk header error!"
};

class RiffChunkHeader;
class WaveFormatChunk;

class WaveParser : public MediaParser {
 public:
  explicit WaveParser(JobConfig* config);
  ~WaveParser() override = default;

  // "RIFF" (or "RF64", "BW64"), a size above 4, "WAVE" in the first 12 bytes.
  [[nodiscard]] bool CheckSignature() override;
  // WriteHead, the chunks before the data, WriteMedia, the chunks after it,
  // WriteTail, SetFixValues.
  [[nodiscard]] bool Process() override;
  // The data chunk header, then the whole blocks of the slice (CopySlice).
  [[nodiscard]] bool WriteMedia() override;
  // The base head stage, then the RIFF header (riff_size recorded) and, for
  // RF64 or for a source past 4 GiB, the clip's ds64 chunk.
  [[nodiscard]] bool WriteHead() override;
  // The RIFF size by the base, then every size, count and id of the clip.
  [[nodiscard]] bool SetFixValues() override;

 private:
  // The ds64 chunk that must follow an RF64 header: read and copied.
  [[nodiscard]] bool CopyDs64Chunk();
  // A ds64 chunk of zeros written after the RIFF header of a source that
  // has none but may give a clip past 4 GiB.
  [[nodiscard]] bool InsertDs64Chunk();
  void RecordDs64Fields();

  // Copies chunks until the data chunk header (left unread) or the end of
  // the media region.
  [[nodiscard]] bool WalkChunks();
  // Where a chunk ended: passes over the source's pad byte, and writes the
  // clip's when the clip stands at an odd offset.
  [[nodiscard]] bool PadChunkEnd();
  // Reads and tests the chunk header at the cursor; the cursor stays.
  [[nodiscard]] bool PeekChunkHeader(RiffChunkHeader* header);
  // The chunk's body size (from the ds64 table for a 32-bit 0xFFFFFFFF);
  // false when the body runs past the end of the file.
  [[nodiscard]] bool ChunkBodyBytes(const RiffChunkHeader& header, uint64_t* body);
  [[nodiscard]] bool ReadChunk(const RiffChunkHeader& header);
  [[nodiscard]] bool ReadFormatChunk(const RiffChunkHeader& header, uint64_t body);
  [[nodiscard]] bool SetBlockGeometry(WaveFormatChunk& format);
  [[nodiscard]] bool ReadFactChunk(const RiffChunkHeader& header, uint64_t body);
  [[nodiscard]] bool CopyBextChunk(const RiffChunkHeader& header, uint64_t body);
  [[nodiscard]] bool CopyChunk(const RiffChunkHeader& header, uint64_t body);
  [[nodiscard]] bool CopyChunkHeader(const RiffChunkHeader& header, uint64_t body);
  [[nodiscard]] bool ReadListChunk(const RiffChunkHeader& header, uint64_t body);
  // A cue track's INFO list: the source's (its `body` bytes after the LIST
  // header, read from `position`) with the track's values, or a new one
  // (none); written once.
  [[nodiscard]] bool WriteTrackInfo(const uint8_t* source_body, uint64_t body,
                                    uint64_t position = 0);
  [[nodiscard]] bool LeaveOutChunk(const RiffChunkHeader& header, uint64_t body);
  void PrintChunk(const RiffChunkHeader& header, uint64_t body, const wchar_t* action);

  // The data payload's size in bytes, from the header at `payload_start`;
  // sets data_to_end_ when it runs to the end of the file.
  uint64_t DataBytes(const RiffChunkHeader& header, uint64_t payload_start, uint64_t block_bytes);
  [[nodiscard]] bool IsPlaceholderSize(uint64_t declared, uint64_t payload_start,
                                       uint64_t block_bytes);
  // True when a chunk header (after a pad byte, if any) starts at `position`.
  [[nodiscard]] bool ChunkHeaderAt(uint64_t position);
  // Fills FrameInfo with the slice's range in the data payload starting at
  // `payload_start`: whole blocks, or the whole frames of MPEG audio.
  [[nodiscard]] bool ComputeSlice(uint64_t payload_start);
  // FrameInfo from the slice found.
  [[nodiscard]] bool SetFrameInfo();
  [[nodiscard]] bool SetDs64Values(bool rf64, uint64_t riff_size, uint64_t data_size,
                                   uint64_t samples);

  // A bext chunk copied: its TimeReference field and the source's value.
  struct BextTime {
    FieldHandle field;
    uint64_t source_value;
  };

  uint8_t riff_id_[4] = {};
  Ds64Chunk ds64_;
  bool source_has_ds64_ = false;
  bool clip_has_ds64_ = false;
  bool data_to_end_ = false;
  bool wrote_track_info_ = false;
  WaveSlice slice_;
  // The clip's header fields beyond the two sizes of the base. The RIFF id
  // and the ds64 fields are set only when the clip carries a ds64 chunk;
  // the sample count only when a fact chunk was copied.
  FieldHandle riff_id_field_;
  FieldHandle ds64_id_field_;
  FieldHandle ds64_riff_size_field_;
  FieldHandle ds64_data_size_field_;
  FieldHandle ds64_sample_count_field_;
  FieldHandle fact_sample_count_field_;
  // Every bext chunk copied, in file order.
  std::vector<BextTime> bext_times_;
};
