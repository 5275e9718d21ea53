// Byte builders for the tags around the media: ID3v2 (2.2 to 2.4), ID3v1 and
// APE (versions 1000 and 2000), laid out as the public tag documents give
// them. Each builder gives the tag's exact bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

inline void AppendSyncSafe(Bytes& out, uint32_t v) {
  out.push_back(uint8_t((v >> 21) & 0x7F));
  out.push_back(uint8_t((v >> 14) & 0x7F));
  out.push_back(uint8_t((v >> 7) & 0x7F));
  out.push_back(uint8_t(v & 0x7F));
}

struct Id3v2Frame {
  std::string id;  // 3 characters for version 2, 4 otherwise
  Bytes content;   // encoding byte first
};

// A text frame: encoding byte 0, then the text.
inline Id3v2Frame TextFrame(const std::string& id, const std::string& text) {
  Id3v2Frame frame{id, {0}};
  AppendText(frame.content, text);
  return frame;
}

struct Id3v2Options {
  uint8_t version = 3;
  uint8_t flags = 0;      // 0x40 extended header, 0x10 footer
  Bytes extended;         // the extended header's bytes, as they stand
  size_t padding = 0;
  bool footer = false;    // appends a "3DI" footer (version 4)
};

inline Bytes BuildId3v2(const std::vector<Id3v2Frame>& frames, const Id3v2Options& options = {}) {
  Bytes body = options.extended;
  for (const Id3v2Frame& frame : frames) {
    AppendText(body, frame.id);
    const uint32_t size = uint32_t(frame.content.size());
    if (options.version == 2) {
      body.push_back(uint8_t(size >> 16));
      AppendU16BE(body, uint16_t(size));
    } else {
      if (options.version == 4) {
        AppendSyncSafe(body, size);
      } else {
        AppendU32BE(body, size);
      }
      AppendU16BE(body, 0);  // frame flags
    }
    Append(body, frame.content);
  }
  AppendZeros(body, options.padding);

  Bytes out;
  AppendText(out, "ID3");
  out.push_back(options.version);
  out.push_back(0);
  out.push_back(uint8_t(options.flags | (options.footer ? 0x10 : 0)));
  AppendSyncSafe(out, uint32_t(body.size()));
  Append(out, body);
  if (options.footer) {
    const Bytes header_rest(out.begin() + 3, out.begin() + 10);
    AppendText(out, "3DI");
    Append(out, header_rest);
  }
  return out;
}

// The 128-byte trailer; a track >= 0 makes it ID3v1.1 (byte 125 zero).
inline Bytes BuildId3v1(const std::string& title, const std::string& artist,
                        const std::string& album, const std::string& year,
                        const std::string& comment, int track, uint8_t genre) {
  Bytes out;
  AppendText(out, "TAG");
  auto field = [&](const std::string& text, size_t length) {
    Bytes bytes(length, 0);
    for (size_t i = 0; i < text.size() && i < length; ++i) bytes[i] = uint8_t(text[i]);
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  field(title, 30);
  field(artist, 30);
  field(album, 30);
  field(year, 4);
  if (track >= 0) {
    field(comment, 28);
    out.push_back(0);
    out.push_back(uint8_t(track));
  } else {
    field(comment, 30);
  }
  out.push_back(genre);
  return out;
}

struct ApeItem {
  std::string key;
  std::string value;
};

constexpr uint32_t kApeHasHeader = 0x80000000u;
constexpr uint32_t kApeIsHeader = 0x20000000u;

inline void AppendApeBlock(Bytes& out, uint32_t version, uint32_t size, uint32_t count,
                           uint32_t flags) {
  AppendText(out, "APETAGEX");
  AppendU32LE(out, version);
  AppendU32LE(out, size);
  AppendU32LE(out, count);
  AppendU32LE(out, flags);
  AppendZeros(out, 8);
}

inline Bytes BuildApeItems(const std::vector<ApeItem>& items) {
  Bytes out;
  for (const ApeItem& item : items) {
    AppendU32LE(out, uint32_t(item.value.size()));
    AppendU32LE(out, 0);
    AppendText(out, item.key);
    out.push_back(0);
    AppendText(out, item.value);
  }
  return out;
}

// (header,) items, footer. The size counts the items and the footer.
inline Bytes BuildApe(const std::vector<ApeItem>& items, uint32_t version = 2000,
                      bool with_header = false) {
  const Bytes body = BuildApeItems(items);
  const uint32_t size = uint32_t(body.size()) + 32;
  const uint32_t count = uint32_t(items.size());
  const uint32_t has_header = with_header ? kApeHasHeader : 0;
  Bytes out;
  if (with_header) AppendApeBlock(out, version, size, count, has_header | kApeIsHeader);
  out.insert(out.end(), body.begin(), body.end());
  AppendApeBlock(out, version, size, count, has_header);
  return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace test
