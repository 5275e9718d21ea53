// Byte builders for the tags around the media, laid out as the public tag
// documents give them: ID3v2 (2.2 to 2.4), ID3v1 and APE (versions 1000 and
// 2000). The structure builders give the exact bytes with the sizes and
// counts given, so a test can also build a tag that lies about itself; the
// whole-tag builders below them compute the sizes from the content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

constexpr uint8_t kId3v2FlagExtendedHeader = 0x40;
constexpr uint8_t kId3v2FlagFooter = 0x10;

constexpr uint32_t kApeHasHeader = 0x80000000u;
constexpr uint32_t kApeNoFooter = 0x40000000u;
constexpr uint32_t kApeIsHeader = 0x20000000u;
constexpr uint32_t kApeBlockBytes = 32;

// ID3v2 synchsafe integer: 7 bits per byte, most significant first.
void AppendSyncSafe(Bytes& out, uint32_t v);

// A 10-byte ID3v2 tag header: "ID3", version, revision 0, flags, synchsafe
// size.
Bytes Id3v2Header(uint8_t version, uint8_t flags, uint32_t size);

// One ID3v2 frame: identifier (3 characters for 2.2, 4 otherwise), the size
// of the content in the version's coding (24-bit big-endian for 2.2, 32-bit
// big-endian for 2.3, synchsafe for 2.4), two zero flag bytes for 2.3/2.4,
// then the content.
Bytes Id3v2FrameBytes(uint8_t version, const std::string& id, const Bytes& content);

// A text frame's content: the encoding byte, then the text bytes.
Bytes TextContent(uint8_t encoding, const std::string& text);

// A whole ID3v2 tag: the header with the size of body + padding, the body,
// the padding; with the footer flag a "3DI" footer mirroring the header.
Bytes Id3v2TagBytes(uint8_t version, uint8_t flags, const Bytes& body, size_t padding);

// A 128-byte ID3v1 trailer; track < 0 writes a 30-byte comment (ID3v1.0),
// else a 28-byte comment, a zero and the track (ID3v1.1).
Bytes Id3v1Trailer(const std::string& title, const std::string& artist, const std::string& album,
                   const std::string& year, const std::string& comment, int track, uint8_t genre);

// A 32-byte APE header or footer.
Bytes ApeBlockBytes(uint32_t version, uint32_t size, uint32_t item_count, uint32_t flags);

// One APE item: value length, flags 0, key, zero, value.
Bytes ApeItemBytes(const std::string& key, const std::string& value);

// An APE tag: (header,) the items, (footer); the size counts the items and
// the footer, as it should.
Bytes ApeTagBytes(uint32_t version, const Bytes& items, uint32_t item_count, bool with_header,
                  bool with_footer = true);

// --- Whole tags from their frames or items --------------------------------

struct Id3v2Frame {
  std::string id;  // 3 characters for version 2, 4 otherwise
  Bytes content;   // encoding byte first
};

// A text frame: encoding byte 0, then the text.
Id3v2Frame TextFrame(const std::string& id, const std::string& text);

struct Id3v2Options {
  uint8_t version = 3;
  uint8_t flags = 0;      // 0x40 extended header
  Bytes extended;         // the extended header's bytes, as they stand
  size_t padding = 0;
  bool footer = false;    // sets flag 0x10 and appends a "3DI" footer (version 4)
};

Bytes BuildId3v2(const std::vector<Id3v2Frame>& frames, const Id3v2Options& options = {});

// An ID3v2.3 tag with one ISO-8859-1 TIT2 frame and `padding` zero bytes.
Bytes Id3v2TitleTag(const std::string& title = "Trimlet", size_t padding = 0);

// The bytes a leading ID3v2 tag takes (header, body and footer); 0 when
// `file` does not start with one.
size_t Id3v2TotalSize(const Bytes& file);

// An ID3v1.0 trailer titled "Trimlet", every other text empty.
Bytes Id3v1TitleTag(uint8_t genre);

struct ApeItem {
  std::string key;
  std::string value;
};

Bytes BuildApeItems(const std::vector<ApeItem>& items);

// (header,) items, footer. The size counts the items and the footer.
Bytes BuildApe(const std::vector<ApeItem>& items, uint32_t version = 2000,
               bool with_header = false);

// Bytes standing in for media between the tags.
inline Bytes Filler(size_t n, uint8_t value = 0xA5) { return Bytes(n, value); }

}  // namespace test
