/*
 * Builds the byte images of ID3v2, ID3v1 and APE tags for test fixtures. The structure builders
 * write exactly the sizes and counts they are given. BuildId3v2, BuildApe and the title-tag
 * helpers stack on them and compute sizes from the content. Id3v2TotalSize reads a built header
 * back to find where the tag ends.
 */
#include "support/tag_bytes.h"

namespace test {
namespace {

// A text cut or padded with zeros to a fixed-length field.
void AppendField(Bytes& out, const std::string& text, size_t length) {
  // The field starts as zeros, so a short text is padded with zeros and a longer one is cut at
  // `length` with no terminating zero; e.g. a 7-character title in 30 bytes leaves 23 zeros.
  Bytes field(length, 0);
  for (size_t i = 0; i < text.size() && i < length; ++i) field[i] = uint8_t(text[i]);
  Append(out, field);
}

// Shared by the header and the footer, which differ only in their first three bytes.
void AppendId3v2HeaderRest(Bytes& out, uint8_t version, uint8_t flags, uint32_t size) {
  out.push_back(version);
  out.push_back(0);  // revision
  out.push_back(flags);
  AppendSyncSafe(out, size);
}

}  // namespace

void AppendSyncSafe(Bytes& out, uint32_t v) {
  // Writes four bytes of 7 bits each, at shifts 21, 14, 7 and 0, so bits above 28 are dropped;
  // e.g. 300 gives 00 00 02 2C.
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
  // Version 2 writes a 3-byte size: the third byte from the bottom, then the low 16 bits, so a
  // size over 24 bits loses its top byte. Any version other than 2 and 4 gets the 32-bit
  // big-endian size of 2.3.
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
  // The size field counts the body and the padding, but neither the 10-byte header nor the footer.
  const uint32_t size = uint32_t(body.size() + padding);
  Bytes out = Id3v2Header(version, flags, size);
  Append(out, body);
  AppendZeros(out, padding);
  // The footer repeats the header's version, flags and size, so its own footer flag is set too.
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
  // A negative track gives the ID3v1.0 layout; otherwise a zero byte before the track byte marks
  // ID3v1.1, and the track is cut to its low byte. Each case totals 3 + 30*3 + 4 + 30 + 1 = 128
  // bytes.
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
  // The APE size leaves out the header: it is the items plus 32 for a footer, e.g. 20 bytes of
  // items with a footer give 52.
  const uint32_t size = uint32_t(items.size() + (with_footer ? kApeBlockBytes : 0));
  // The header block takes these same flags plus kApeIsHeader; a tag without a footer carries
  // kApeNoFooter in every block.
  const uint32_t flags = (with_header ? kApeHasHeader : 0) | (with_footer ? 0 : kApeNoFooter);
  Bytes out;
  if (with_header) out = ApeBlockBytes(version, size, item_count, flags | kApeIsHeader);
  Append(out, items);
  if (with_footer) Append(out, ApeBlockBytes(version, size, item_count, flags));
  return out;
}

Id3v2Frame TextFrame(const std::string& id, const std::string& text) {
  return {id, TextContent(0, text)};
}

Bytes BuildId3v2(const std::vector<Id3v2Frame>& frames, const Id3v2Options& options) {
  // The extended header bytes go first in the body, as given; the flag bit that announces them
  // comes only from options.flags.
  Bytes body = options.extended;
  for (const Id3v2Frame& frame : frames) {
    Append(body, Id3v2FrameBytes(options.version, frame.id, frame.content));
  }
  const uint8_t flags = uint8_t(options.flags | (options.footer ? kId3v2FlagFooter : 0));
  return Id3v2TagBytes(options.version, flags, body, options.padding);
}

Bytes Id3v2TitleTag(const std::string& title, size_t padding) {
  Id3v2Options options;
  options.padding = padding;
  return BuildId3v2({TextFrame("TIT2", title)}, options);
}

size_t Id3v2TotalSize(const Bytes& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  size_t size = 0;
  // Reads the synchsafe size at bytes 6 to 9, then adds the 10-byte header and, when byte 5 has
  // the footer flag, 10 more; e.g. size 300 without a footer gives 310.
  for (size_t i = 6; i < 10; ++i) size = (size << 7) | (file[i] & 0x7F);
  return 10 + size + ((file[5] & kId3v2FlagFooter) ? 10 : 0);
}

Bytes Id3v1TitleTag(uint8_t genre) { return Id3v1Trailer("Trimlet", "", "", "", "", -1, genre); }

Bytes BuildApeItems(const std::vector<ApeItem>& items) {
  Bytes out;
  for (const ApeItem& item : items) Append(out, ApeItemBytes(item.key, item.value));
  return out;
}

Bytes BuildApe(const std::vector<ApeItem>& items, uint32_t version, bool with_header) {
  // The number of items is taken as the item count, and the footer is always written.
  return ApeTagBytes(version, BuildApeItems(items), uint32_t(items.size()), with_header);
}

}  // namespace test
