// Builders of RealAudio (.ra) test sources, shared by the make_real_audio
// tool and the unit tests. Header only; no dependency on the core.
//
// Version 3 (RealAudio 1.0): a header with the four texts and the optional
// "lpcJ" trailer around 20-byte 14.4K frames (made by ffmpeg's real_144
// encoder). Version 4 (RealAudio 2.0): 28_8 and sipr headers around whole
// interleave blocks, with or without the "RaTC" footer after 1 to 4 padding
// bytes. Every size field can be overridden to make broken sources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ra_fixture {

using Bytes = std::vector<uint8_t>;

struct Texts {
  std::string title;
  std::string author;
  std::string copyright;
  std::string comment;
};

// The version 3 trailer after the comment.
enum class Trailer {
  NONE,
  BYTE_FIRST,    // one byte, the fourcc length 4, "lpcJ" (the public layout)
  LENGTH_FIRST,  // the fourcc length 4, "lpcJ", one byte
};

inline void PutU16(Bytes& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 8);
  out[at + 1] = uint8_t(v);
}
inline void PutU32(Bytes& out, size_t at, uint32_t v) {
  PutU16(out, at, v >> 16);
  PutU16(out, at + 2, v & 0xFFFF);
}
inline void PutText(Bytes& out, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) out[at + i] = uint8_t(text[i]);
}
// Length byte and text, appended.
inline void AppendText(Bytes& out, const std::string& text) {
  out.push_back(uint8_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}
inline size_t TextBytes(const Texts& t) {
  return 4 + t.title.size() + t.author.size() + t.copyright.size() + t.comment.size();
}
inline void AppendTexts(Bytes& out, const Texts& t) {
  AppendText(out, t.title);
  AppendText(out, t.author);
  AppendText(out, t.copyright);
  AppendText(out, t.comment);
}

// Deterministic payload bytes, different at every offset of a short period.
inline Bytes Pattern(size_t n, uint32_t seed = 1) {
  Bytes out(n);
  uint32_t x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = uint8_t(x >> 16);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Version 3

struct V3Options {
  Texts texts;
  Trailer trailer = Trailer::BYTE_FIRST;
  uint8_t trailer_byte = 0;
  int64_t header_length = -1;  // from offset 8; -1: the real one
  int64_t data_size = -1;      // -1: the audio's size
  uint16_t version = 3;
};

inline Bytes BuildV3(const V3Options& o, const Bytes& audio) {
  Bytes out(22, 0);
  PutText(out, 0, ".ra\xFD");
  PutU16(out, 4, o.version);
  PutU16(out, 16, 8000 / 8 * 60);  // bytes per minute
  AppendTexts(out, o.texts);
  if (o.trailer == Trailer::BYTE_FIRST) out.push_back(o.trailer_byte);
  if (o.trailer != Trailer::NONE) AppendText(out, "lpcJ");
  if (o.trailer == Trailer::LENGTH_FIRST) out.push_back(o.trailer_byte);
  PutU16(out, 6, uint32_t(o.header_length >= 0 ? o.header_length : int64_t(out.size()) - 8));
  PutU32(out, 18, uint32_t(o.data_size >= 0 ? o.data_size : int64_t(audio.size())));
  out.insert(out.end(), audio.begin(), audio.end());
  return out;
}

// ---------------------------------------------------------------------------
// Version 4

struct V4Options {
  std::string codec = "28_8";
  std::string interleaver = "Int4";
  uint16_t flavor = 0;
  uint32_t coded_frame_size = 38;
  uint16_t sub_packet_count = 12;  // sub_packet_h
  uint16_t frame_size = 228;
  uint16_t sub_packet_size = 38;
  uint16_t sample_rate = 8000;
  uint16_t sample_size = 16;
  uint16_t channels = 1;
  uint32_t bit_rate = 15200;  // written as bytes per minute
  Texts texts;
  bool footer = false;
  // With a footer: the padding bytes wanted before it (1 to 4); the comment
  // is lengthened with blanks until the layout gives it. 0: as it falls.
  int pad = 0;
  bool data_size_counts_padding = true;
  int64_t data_size = -1;        // from offset 16
  int64_t header_size = -1;      // from offset 16
  int64_t audio_size = -1;
  int64_t footer_position = -1;  // -1: the footer's own position
  Bytes tail;                    // appended after everything
};

// The codec settings that ffmpeg's sipr reader accepts, per flavor: a
// sub-packet of 29, 19, 37 or 20 bytes and an interleave block of a multiple
// of 48 bytes.
inline V4Options SiprOptions(uint16_t flavor) {
  static const uint16_t kSubPacket[] = {29, 19, 37, 20};
  static const uint16_t kPerFrame[] = {8, 12, 4, 12};
  static const uint16_t kRows[] = {6, 12, 12, 4};
  static const uint32_t kBitRate[] = {6500, 8500, 5000, 16000};
  V4Options o;
  o.codec = "sipr";
  o.interleaver = "sipr";
  o.flavor = flavor;
  const uint16_t f = flavor < 4 ? flavor : 0;
  o.coded_frame_size = kSubPacket[f];
  o.sub_packet_size = kSubPacket[f];
  o.frame_size = uint16_t(kSubPacket[f] * kPerFrame[f]);
  o.sub_packet_count = kRows[f];
  o.bit_rate = kBitRate[f];
  o.sample_rate = f == 3 ? 16000 : 8000;
  return o;
}

inline uint64_t BlockBytesOf(const V4Options& o) {
  return uint64_t(o.sub_packet_count) * o.frame_size;
}

inline Bytes BuildV4Header(const V4Options& o, size_t audio_bytes, size_t pad) {
  Bytes out(69, 0);
  PutText(out, 0, ".ra\xFD");
  PutU16(out, 4, 4);
  PutText(out, 8, ".ra4");
  PutU16(out, 16, 4);
  PutU16(out, 22, o.flavor);
  PutU32(out, 24, o.coded_frame_size);
  PutU32(out, 32, o.bit_rate / 8 * 60);  // bytes per minute
  PutU16(out, 40, o.sub_packet_count);
  PutU16(out, 42, o.frame_size);
  PutU16(out, 44, o.sub_packet_size);
  PutU16(out, 48, o.sample_rate);
  PutU16(out, 52, o.sample_size);
  PutU16(out, 54, o.channels);
  out[56] = 4;
  PutText(out, 57, o.interleaver.substr(0, 4));
  out[61] = uint8_t(o.codec.size());
  out.resize(62);
  out.insert(out.end(), o.codec.begin(), o.codec.end());
  out.resize(out.size() + 3, 0);
  AppendTexts(out, o.texts);
  const uint64_t header_size = out.size() - 16;
  PutU32(out, 18, uint32_t(o.header_size >= 0 ? uint64_t(o.header_size) : header_size));
  const uint64_t data = header_size + audio_bytes + (o.data_size_counts_padding ? pad : 0);
  PutU32(out, 12, uint32_t(o.data_size >= 0 ? uint64_t(o.data_size) : data));
  PutU32(out, 28, uint32_t(o.audio_size >= 0 ? uint64_t(o.audio_size) : audio_bytes));
  return out;
}

inline Bytes BuildV4(V4Options o, const Bytes& audio) {
  size_t header_bytes = 69 + TextBytes(o.texts);
  size_t pad = o.footer ? 4 - (header_bytes + audio.size()) % 4 : 0;
  while (o.footer && o.pad >= 1 && o.pad <= 4 && int(pad) != o.pad && o.texts.comment.size() < 255) {
    o.texts.comment += ' ';
    ++header_bytes;
    pad = 4 - (header_bytes + audio.size()) % 4;
  }
  Bytes out = BuildV4Header(o, audio.size(), pad);
  out.insert(out.end(), audio.begin(), audio.end());
  if (o.footer) {
    out.resize(out.size() + pad, 0);
    const size_t at = out.size();
    out.resize(at + 24, 0);
    PutText(out, at, "RaTC");
    PutU32(out, at + 4, 16);
    PutText(out, at + 8, ".ra4");
    PutU32(out, at + 12, 8);
    PutText(out, at + 16, "RaTC");
    PutU32(out, at + 20, uint32_t(o.footer_position >= 0 ? uint64_t(o.footer_position) : at));
  }
  out.insert(out.end(), o.tail.begin(), o.tail.end());
  return out;
}

}  // namespace ra_fixture
