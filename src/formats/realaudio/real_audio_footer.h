// RealAudioFooter: the 24-byte footer that may close a version 4 RealAudio
// file. It follows the audio after a few padding bytes (1 to 4 in files of
// RealAudio writers, 0 to 3 in our clips), at a position that is a multiple
// of 4, and records that position. All fields big-endian.
//
//   0  4  "RaTC"
//   4  4  16
//   8  4  ".ra4"
//  12  4  8
//  16  4  "RaTC"
//  20  4  the footer's own file position
#pragma once

#include <cstdint>

class RealAudioFooter {
 public:
  static constexpr uint64_t kTagOffsetBytes = 0;
  static constexpr uint64_t kSizeOffsetBytes = 4;
  static constexpr uint64_t kFormatOffsetBytes = 8;
  static constexpr uint64_t kEntrySizeOffsetBytes = 12;
  static constexpr uint64_t kTagAgainOffsetBytes = 16;
  static constexpr uint64_t kPositionOffsetBytes = 20;
  static constexpr uint64_t kFooterBytes = 24;
  // The footer starts at a multiple of this, in the source and in the clip.
  static constexpr uint64_t kAlignmentBytes = 4;

  static constexpr uint32_t kSizeValue = 16;
  static constexpr uint32_t kEntrySizeValue = 8;

  // True when `bytes` (kFooterBytes of them) are a footer that records
  // `position`, and the position fits in 32 bits.
  static bool IsFooterAt(const uint8_t* bytes, uint64_t position);
  // Rewrites the position field.
  static void SetPosition(uint8_t* bytes, uint32_t position);
};
