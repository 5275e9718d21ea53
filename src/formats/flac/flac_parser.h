// FlacParser: native FLAC streams (FormatId 18).
//
// Source: [ID3v2 tag] "fLaC" metadata-blocks frames [ID3v1 tag]
// Clip:   [ID3v2 tag] "fLaC" STREAMINFO (total samples patched, MD5 cleared),
//         SEEKTABLE cut to the slice and re-based on the clip's first frame,
//         every other known block unchanged but no CUESHEET (a track of a
//         cue sheet: the VORBIS_COMMENT with the track's tags, added after
//         the last block when the source has none), the frames of
//         the slice renumbered from zero with new CRC-8 and CRC-16,
//         [ID3v1 tag].
//
// This class is the metadata side; the frame walk (ReadFrame, WriteMedia) is
// its base, FlacFrameWalk.
#pragma once

#include <cstdint>

#include "formats/flac/flac_frame_walk.h"

struct FlacBlockHeader;
class FlacCommentList;

class FlacParser : public FlacFrameWalk {
 public:
  static constexpr uint64_t kMarkerBytes = 4;  // "fLaC"

  explicit FlacParser(JobConfig* config);
  ~FlacParser() override = default;

  // "fLaC" after an optional ID3v2 tag (0x27 when the source cannot be
  // read, 0x01070001 otherwise).
  [[nodiscard]] bool CheckSignature() override;
  // WriteHead, WalkMetadata, WriteMedia, WriteTail, SetFixValues.
  [[nodiscard]] bool Process() override;
  // The base head (ID3v2 tag, media region), then the "fLaC" marker.
  [[nodiscard]] bool WriteHead() override;
  // Writes the clip's SEEKTABLE, re-based on the copied frames.
  [[nodiscard]] bool SetFixValues() override;

 private:
  [[nodiscard]] bool WalkMetadata();
  [[nodiscard]] bool WriteMetadataBlock(const FlacBlockHeader& header);
  [[nodiscard]] bool ReadStreamInfo();
  [[nodiscard]] bool ReadVorbisComment(uint64_t length);
  [[nodiscard]] bool RewriteVorbisComment(const FlacBlockHeader& header);
  [[nodiscard]] bool WriteTrackComment(FlacCommentList comments, uint64_t position, bool last);
  bool AppendsTrackComment() const;
  // The last flag the clip's copy of the block gets.
  bool LastInClip(const FlacBlockHeader& header) const;
  [[nodiscard]] bool CopyBlock(const FlacBlockHeader& header);
  [[nodiscard]] bool SelectSeekPoints(uint64_t length);
  [[nodiscard]] bool WriteSeekTable(const FlacBlockHeader& header);
  [[nodiscard]] bool DropCueSheet(const FlacBlockHeader& header);
  // Writes `bytes` (count) to the clip in place of the next `source_count`
  // source bytes; false when the write failed.
  [[nodiscard]] bool ReplaceCopy(const uint8_t* bytes, uint64_t count, uint64_t source_count);

  bool has_seek_table_ = false;
  bool wrote_track_comment_ = false;
  uint64_t seek_table_clip_position_ = 0;
};
