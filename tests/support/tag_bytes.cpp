#include "support/tag_bytes.h"

namespace test {
namespace {

// A text cut or padded with zeros to a fixed-length field.
void AppendField(Bytes& out, const std::string& text, size_t length) {
  Bytes field(length, 0);
  for (size_t i = 0; i < text.size() && i < length; ++i) field[i] = uint8_t(text[i]);
  Append(out, field);
}

void AppendId3v2HeaderRest(Bytes& out, uint8_t version, uint8_t flags, uint32_t size) {
  out.push_back(version);
  out.push_back(0);  // revision
  out.push_back(flags);
  AppendSyncSafe(out, size);
}

}  // namespace

void AppendSyncSafe(Bytes& out, uint32_t v) {
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(uint8_t((v >> shift) & 0x7F));
}

Bytes Id3v2Header(uint8_t version, uint8_t flags, uint32_t size) {
  Bytes out;
  AppendBytes(out, "ID3");
  AppendId3v2HeaderRest(out, version, flags, size);
  return out;
}

Bytes Id3v2FrameBytes(uint8_t version, const std::string& id, const Bytes& content) {
  Bytes out;
  AppendText(out, id);
  const uint32_t size = uint32_t(content.size());
  if (version == 2) {
    out.push_back(uint8_t(size >> 16));
    AppendU16BE(out, uint16_t(size));
  } else {
    if (version == 4) {
      AppendSyncSafe(out, size);
    } else {
      AppendU32BE(out, size);
    }
    AppendZeros(out, 2);  // frame flags
  }
  Append(out, content);
  return out;
}

Bytes TextContent(uint8_t encoding, const std::string& text) {
  Bytes out;
  out.push_back(encoding);
  AppendText(out, text);
  return out;
}

Bytes Id3v2TagBytes(uint8_t version, uint8_t flags, const Bytes& body, size_t padding) {
  const uint32_t size = uint32_t(body.size() + padding);
  Bytes out = Id3v2Header(version, flags, size);
  Append(out, body);
  AppendZeros(out, padding);
  if (flags & kId3v2FlagFooter) {
    AppendBytes(out, "3DI");
    AppendId3v2HeaderRest(out, version, flags, size);
  }
  return out;
}

Bytes Id3v1Trailer(const std::string& title, const std::string& artist, const std::string& album,
                   const std::string& year, const std::string& comment, int track, uint8_t genre) {
  Bytes out;
  AppendBytes(out, "TAG");
  AppendField(out, title, 30);
  AppendField(out, artist, 30);
  AppendField(out, album, 30);
  AppendField(out, year, 4);
  if (track < 0) {
    AppendField(out, comment, 30);
  } else {
    AppendField(out, comment, 28);
    out.push_back(0);
    out.push_back(uint8_t(track));
  }
  out.push_back(genre);
  return out;
}

Bytes ApeBlockBytes(uint32_t version, uint32_t size, uint32_t item_count, uint32_t flags) {
  Bytes out;
  AppendBytes(out, "APETAGEX");
  AppendU32LE(out, version);
  AppendU32LE(out, size);
  AppendU32LE(out, item_count);
  AppendU32LE(out, flags);
  AppendZeros(out, 8);  // reserved
  return out;
}

Bytes ApeItemBytes(const std::string& key, const std::string& value) {
  Bytes out;
  AppendU32LE(out, uint32_t(value.size()));
  AppendU32LE(out, 0);  // item flags
  AppendText(out, key);
  out.push_back(0);
  AppendText(out, value);
  return out;
}

Bytes ApeTagBytes(uint32_t version, const Bytes& items, uint32_t item_count, bool with_header,
                  bool with_footer) {
  const uint32_t size = uint32_t(items.size() + (with_footer ? kApeBlockBytes : 0));
  const uint32_t flags = (with_header ? kApeHasHeader : 0) | (with_footer ? 0 : kApeNoFooter);
  Bytes out;
  if (with_header) out = ApeBlockBytes(version, size, item_count, flags | kApeIsHeader);
  Append(out, items);
  if (with_footer) Append(out, ApeBlockBytes(version, size, item_count, flags));
  return out;
}

}  // namespace test
