// FLAC VORBIS_COMMENT block body (FLAC format, METADATA_BLOCK_VORBIS_COMMENT:
// a Vorbis comment header without its framing bit), lengths 32-bit
// little-endian:
//
//   0      4  vendor length V
//   4      V  vendor string, UTF-8
//   4 + V  4  comment count N
//   then N times: length C (4 bytes), C bytes "NAME=value" in UTF-8
//
// A view on the reader whose cursor stands on the block header; every
// operation returns with the cursor there.
#pragma once

#include <cstdint>

class MediaReader;

class FlacVorbisComment {
 public:
  static constexpr uint64_t kLengthBytes = 4;
  // A string of more UTF-8 bytes than this cannot fit the scratch arena's
  // 4096 characters, so it is printed empty without being read.
  static constexpr uint64_t kMaxPrintBytes = 16384;

  explicit FlacVorbisComment(MediaReader& reader) : reader_(reader) {}

  // The layout test over a body of `length` bytes: V < length - 4; then,
  // with R = length - V - 8, each of at most N comments while R > 0 must
  // have C <= R - 4, and R drops by C + 4; at the end R must be 0.
  [[nodiscard]] bool Check(uint64_t length);
  // "0x%08llX : [CMMT] --- vendor=%ls" and one "0x%08llX : [CMMT] --- %ls" line
  // per comment that Check walked, each with the source position of its
  // length field. Call after a successful Check.
  void Print();

 private:
  // Prints the string whose length field is at the cursor, and moves past it.
  void PrintString(const wchar_t* format);

  MediaReader& reader_;
  uint32_t comments_ = 0;
};
