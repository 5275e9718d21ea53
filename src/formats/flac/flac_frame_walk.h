// FlacFrameWalk: the audio side of the FLAC parser (FlacParser derives from
// it and reads the metadata that the walk needs first).
//
// A FLAC stream stores no frame lengths: a frame ends where the next valid
// frame header begins, so ReadFrame looks ahead for it. WriteMedia jumps
// close to the slice start through the seek table and walks the frames.
//
// A sample-exact clip (the default) holds exactly the samples [FROM, TO):
// the frames wholly inside the slice are copied as they stand, the frames
// the slice cuts through are decoded and their samples of the slice
// encoded again (FlacEdgeFrames). A shorter first frame is only allowed
// with variable blocking, so every frame of such a clip is numbered by its
// first sample; STREAMINFO gets the clip's own block and frame size bounds.
// A clip of whole frames copies those whose first sample lies in the slice,
// renumbered from zero. Either way each header gets a new CRC-8 and each
// frame a new CRC-16, so that the clip decodes as a stream of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "core/status.h"
#include "formats/flac/flac_clip_digest.h"
#include "formats/flac/flac_edge_frames.h"
#include "formats/flac/flac_frame_header.h"
#include "formats/flac/flac_seek_table.h"
#include "formats/flac/flac_stream_info.h"
#include "parse/media_parser.h"

// The FLAC family's codes.
enum : StatusCode {
  FLAC_FILE_FORMAT = FAMILY_FLAC | STATUS_FILE_FORMAT,                    // 0x01070001
  FLAC_NO_MEDIA_DATA = FAMILY_FLAC | STATUS_NO_MEDIA_DATA_TO_WRITE,       // 0x01070004
  FLAC_FRAME_HEADER_INVALID = FAMILY_FLAC | STATUS_FRAME_HEADER_INVALID,  // 0x01070010
  FLAC_FILE_BROKEN = FAMILY_FLAC | STATUS_FILE_BROKEN,                    // 0x0107002A
  FLAC_MISSING_NEXT_FRAME = FAMILY_FLAC | 0x0100,
  FLAC_INVALID_METADATA_BLOCK = FAMILY_FLAC | 0x0101,
  FLAC_STREAM_INFO_ERROR = FAMILY_FLAC | 0x0102,
  FLAC_VORBIS_COMMENT_ERROR = FAMILY_FLAC | 0x0103,
  FLAC_UNSUPPORTED_METADATA = FAMILY_FLAC | 0x0104,
  FLAC_LOSE_SAMPLES = FAMILY_FLAC | 0x0105,
  FLAC_NUMBER_LENGTH = FAMILY_FLAC | 0x0106,
};

class FlacFrameWalk : public MediaParser {
 public:
  // The record list slot of the kept seek points (18-byte records).
  static constexpr uint32_t kSeekPointSlot = 0;
  // NOTE: no valid FLAC frame comes near this size (65535 samples of eight
  // 32-bit channels stored verbatim take about 2 MiB), so a frame whose
  // next frame is not found within it is not a frame: the search stops
  // there instead of running through the rest of a broken file.
  static constexpr uint64_t kMaxFrameBytes = 4194304;

  explicit FlacFrameWalk(JobConfig* config) : MediaParser(config) {}

  // The frame at the cursor: FrameInfo bytes, samples and sample rate, the
  // header in frame_. The cursor stays on the frame.
  [[nodiscard]] bool ReadFrame() override;
  // Jumps close to the slice start, walks the frames and copies those of
  // the slice renumbered from zero; sets the clip's total sample count;
  // ends at media_end.
  [[nodiscard]] bool WriteMedia() override;

 protected:
  // What the metadata side found before the walk: STREAMINFO, and the seek
  // points of the slice (kept in the record list) with the one to jump to.
  FlacStreamInfo stream_info_;
  bool has_stream_info_ = false;
  FlacSeekSelection seek_selection_;
  // The kept seek points re-based on the clip's frames, for the clip's
  // SEEKTABLE.
  FlacSeekRebase seek_rebase_;
  // The clip's total sample count in its STREAMINFO.
  FieldHandle total_samples_field_;
  // Its block and frame size bounds, set for a sample-exact clip.
  struct SizeFields {
    FieldHandle min_block, max_block, min_frame, max_frame;
  };
  SizeFields size_fields_;
  // Where the clip's STREAMINFO block begins, for its MD5 signature.
  uint64_t stream_info_clip_position_ = 0;

 private:
  [[nodiscard]] bool JumpToSeekPoint(uint64_t* first_sample);
  FrameIndex* JumpThroughFrameIndex(uint64_t* first_sample);
  [[nodiscard]] bool FindFrameEnd(uint64_t* frame_bytes);
  // How the stream numbers its frames (the coded number of each header).
  enum class Numbering { UNKNOWN, FRAMES, SAMPLES };
  [[nodiscard]] bool IsFrameAt(const uint8_t* frame, uint64_t offset);
  Numbering NextNumbering(uint64_t number) const;
  // The coded numbers are sample numbers (else frame numbers).
  [[nodiscard]] bool NumbersSamples() const;
  [[nodiscard]] bool DecodeFrameHeader();
  [[nodiscard]] bool CopyRenumbered(uint64_t number, uint64_t* clip_bytes);
  [[nodiscard]] bool RewriteFrameHeader(uint64_t number, uint8_t* header, uint32_t* header_bytes);
  [[nodiscard]] bool InSlice(uint64_t first_sample, bool* past_end) const;

  // --- the sample-exact clip ---
  // The frame at the cursor, whose first sample is `sample`: passed over,
  // copied whole, or decoded for its samples of the slice.
  [[nodiscard]] bool TakeExact(uint64_t sample, uint64_t* clip_bytes);
  // Copies the frame at the cursor whole, numbered by the clip's samples.
  [[nodiscard]] bool CopyWholeExact(uint64_t sample, uint64_t* clip_bytes);
  // Writes the samples kept from edge frames as frames of their own.
  [[nodiscard]] bool FlushEdges(uint64_t* clip_bytes);
  // Copies the frame at the cursor with `header` in place of its own.
  [[nodiscard]] bool CopyWithHeader(const uint8_t* header, uint32_t header_bytes,
                                    uint64_t* clip_bytes);
  // A frame of the clip, for STREAMINFO's bounds.
  void NoteClipFrame(uint32_t samples, uint64_t bytes);
  [[nodiscard]] bool SetSizeFields();

  // The bounds of the clip's frames; the smallest block leaves the last
  // frame out, so it is taken when the next frame comes.
  struct ClipBounds {
    uint32_t min_block = UINT32_MAX, max_block = 0, last_block = 0;
    uint64_t min_frame = UINT64_MAX, max_frame = 0;
  };
  // The clip's MD5 signature, once every frame of the clip was added.
  [[nodiscard]] bool SetMd5Field();

  std::unique_ptr<FlacEdgeFrames> edges_;  // none: a clip of whole frames
  std::unique_ptr<FlacClipDigest> digest_;  // none: the signature stays 0
  uint64_t exact_first_ = 0;  // the slice's samples [exact_first_, exact_end_)
  uint64_t exact_end_ = 0;
  uint64_t edge_source_first_ = 0;  // the source sample of the first sample kept
  ClipBounds bounds_;

  FlacFrameHeader frame_;
  Numbering numbering_ = Numbering::UNKNOWN;
  uint64_t first_frame_position_ = 0;
  uint64_t frames_written_ = 0;
  uint64_t samples_written_ = 0;
};
