// AdtsParser: cuts raw AAC streams in ADTS frames (FormatId 3).
//
// ADIF files are recognised but not cut. Every ADTS frame carries its own
// length, so the clip is the leading ID3v2 tags (when tags are kept), the
// whole frames whose start time lies in the slice, copied unchanged, and the
// trailing ID3v1 tag (when kept). Nothing is patched afterwards. An AAC
// frame's transform overlaps the frame before it, so unless the job keeps to
// whole frames of the slice, the frame before the slice goes in first: the
// clip then starts up to one frame early, its asked audio clean (ADTS has no
// field that could tell a player to drop that frame). Bytes that
// are no frame are passed over before the first frame and after the last
// one; between frames they end the walk and the job.
#pragma once

#include "core/status.h"
#include "formats/aac/adts_frame_header.h"
#include "parse/media_parser.h"

// The ADTS AAC family's codes.
enum : StatusCode {
  AAC_FILE_FORMAT = FAMILY_AAC | STATUS_FILE_FORMAT,                      // 0x01010001
  AAC_VERSION_NOT_SUPPORTED = FAMILY_AAC | STATUS_VERSION_NOT_SUPPORTED,  // 0x01010008
  AAC_FRAME_HEADER_INVALID = FAMILY_AAC | STATUS_FRAME_HEADER_INVALID,    // 0x01010010
};

class AdtsParser : public MediaParser {
 public:
  // format_variant values: the four-character codes, big-endian.
  static constexpr uint32_t kVariantAdts = 0x41445453;  // "ADTS"
  static constexpr uint32_t kVariantAdif = 0x41444946;  // "ADIF"

  explicit AdtsParser(JobConfig* config);
  ~AdtsParser() override = default;

  // "ADIF", or an ADTS sync word with layer 0, right after the leading ID3v2
  // tags, if any, or a confirmed ADTS frame within the 64 KiB after them;
  // sets format_variant.
  [[nodiscard]] bool CheckSignature() override;
  // WriteHead, WriteMedia, WriteTail.
  [[nodiscard]] bool Process() override;
  // ADTS: prints the first frame's line and walks the frames (CopyFrames).
  // ADIF: "version not support!".
  [[nodiscard]] bool WriteMedia() override;
  // FrameInfo bytes, samples and sample rate of the frame at the cursor;
  // consumes nothing.
  [[nodiscard]] bool ReadFrame() override;
  [[nodiscard]] bool ProbeFrame(const uint8_t* bytes, size_t size,
                                FrameProbe* probe) const override;
  const wchar_t* FrameLineName() const override { return L"ADTS"; }
  // The frame before the slice, unless the job keeps to whole frames.
  uint32_t PrerollFrames() const override;

 private:
  // The header at `bytes` (kHeaderBytes of them); false when it fails the
  // header test. The walk probes each frame before it reads it: the last
  // header that passed is kept with its bytes and not parsed again.
  bool ParseHeader(const uint8_t* bytes, AdtsFrameHeader* header) const;

  mutable AdtsFrameHeader last_header_;
  mutable uint8_t last_header_bytes_[AdtsFrameHeader::kHeaderBytes] = {};
  mutable bool has_last_header_ = false;
};
