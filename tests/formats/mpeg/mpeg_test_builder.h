// Builds MPEG audio header frames byte by byte for the tests: a Layer III
// frame of silence with a Xing/Info header, a LAME tag or a VBRI header at
// the offsets the formats define, written here by hand (independent of the
// parser's own tables). No Debian encoder writes a VBRI frame: these are
// our generator for them. Also the APE tag that the unit tests and the
// encoder round trips put around the frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/tag_bytes.h"

namespace mpeg_test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
inline void PutU32(Bytes& b, size_t at, uint32_t v) {
  PutU16(b, at, v >> 16);
  PutU16(b, at + 2, v);
}

// The reflected CRC-16 of polynomial 0x8005 (CRC-16/ARC), bit by bit.
inline uint16_t LameCrc(const uint8_t* bytes, size_t length, uint16_t crc = 0) {
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = uint16_t((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  return crc;
}

// A frame of `length` bytes: the 4 header bytes, then zeros (silent side
// information).
inline Bytes SilentFrame(const uint8_t (&header)[4], size_t length) {
  Bytes frame(length, 0);
  std::memcpy(frame.data(), header, 4);
  return frame;
}

// The TOC this builder writes: entry i is 2 x i + 1.
inline uint8_t TocEntry(size_t i) { return uint8_t(2 * i + 1); }

// A Xing/Info header at `offset`: tag, flags, and the fields of the flags in
// order (frames, bytes, TOC, quality 75). Gives the offset after them.
inline size_t PutXing(Bytes& frame, size_t offset, const char* tag, uint32_t flags, uint32_t frames,
                      uint32_t bytes) {
  std::memcpy(&frame[offset], tag, 4);
  PutU32(frame, offset + 4, flags);
  size_t at = offset + 8;
  if (flags & 1) {
    PutU32(frame, at, frames);
    at += 4;
  }
  if (flags & 2) {
    PutU32(frame, at, bytes);
    at += 4;
  }
  if (flags & 4) {
    for (size_t i = 0; i < 100; ++i) frame[at + i] = TocEntry(i);
    at += 100;
  }
  if (flags & 8) {
    PutU32(frame, at, 75);
    at += 4;
  }
  return at;
}

struct LameFields {
  const char* encoder = "LAME3.100";
  uint32_t delay = 576;
  uint32_t padding = 1296;
  uint32_t music_length = 0;
  uint16_t music_crc = 0;
  bool good_tag_crc = true;  // false: the tag CRC is off by one
};

// A 36-byte LAME tag at `offset`, its tag CRC over the frame's bytes before
// it (written last).
inline void PutLameTag(Bytes& frame, size_t offset, const LameFields& f) {
  std::memcpy(&frame[offset], f.encoder, 9);
  frame[offset + 9] = 0x14;   // revision 1, VBR method 4
  frame[offset + 10] = 0xA0;  // lowpass
  const uint32_t delay_padding = (f.delay << 12) | f.padding;
  frame[offset + 21] = uint8_t(delay_padding >> 16);
  PutU16(frame, offset + 22, delay_padding);
  PutU32(frame, offset + 28, f.music_length);
  PutU16(frame, offset + 32, f.music_crc);
  const uint16_t crc = LameCrc(frame.data(), offset + 34);
  PutU16(frame, offset + 34, uint16_t(f.good_tag_crc ? crc : crc + 1));
}

struct VbriFields {
  uint32_t bytes = 0;
  uint32_t frames = 0;
  uint16_t entries = 0;
  uint16_t scale = 1;
  uint16_t entry_bytes = 2;
  uint16_t frames_per_entry = 1;
  uint16_t version = 1;
};

// A VBRI header 32 bytes after the frame header; its TOC entries are
// `toc` (as many as given, each in entry_bytes bytes).
inline void PutVbri(Bytes& frame, const VbriFields& f, const std::vector<uint32_t>& toc) {
  const size_t at = 36;
  std::memcpy(&frame[at], "VBRI", 4);
  PutU16(frame, at + 4, f.version);
  PutU16(frame, at + 6, 1105);  // delay
  PutU16(frame, at + 8, 75);    // quality
  PutU32(frame, at + 10, f.bytes);
  PutU32(frame, at + 14, f.frames);
  PutU16(frame, at + 18, f.entries);
  PutU16(frame, at + 20, f.scale);
  PutU16(frame, at + 22, f.entry_bytes);
  PutU16(frame, at + 24, f.frames_per_entry);
  size_t entry = at + 26;
  for (uint32_t value : toc) {
    for (size_t k = 0; k < f.entry_bytes; ++k)
      frame[entry + k] = uint8_t(value >> (8 * (f.entry_bytes - 1 - k)));
    entry += f.entry_bytes;
  }
}

// The value of the `entry_bytes`-byte TOC entry k of a VBRI header.
inline uint32_t VbriEntry(const uint8_t* frame, uint16_t entry_bytes, size_t k) {
  uint32_t value = 0;
  for (size_t i = 0; i < entry_bytes; ++i)
    value = (value << 8) | frame[36 + 26 + k * entry_bytes + i];
  return value;
}

// An APE tag version 2000 with a header, one item and a footer.
inline Bytes ApeTag() { return test::BuildApe({{"Title", "Trimlet"}}, 2000, /*with_header=*/true); }

}  // namespace mpeg_test
