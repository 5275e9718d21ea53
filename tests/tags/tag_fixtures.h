// Byte-by-byte builders for ID3v1, ID3v2 and APE tag fixtures, and a test
// base that writes a fixture to a temporary file and opens it in a reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scratch_text.h"
#include "io/media_reader.h"
#include "support/test_support.h"

namespace tagfix {

using test::Append;
using test::AppendText;
using test::Bytes;

// ID3v2 synchsafe integer: 7 bits per byte, most significant first.
inline void AppendSyncSafe(Bytes& out, uint32_t v) {
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(uint8_t((v >> shift) & 0x7F));
}

// An ID3v2 tag header: "ID3", version, revision 0, flags, synchsafe size.
inline Bytes Id3v2Header(uint8_t version, uint8_t flags, uint32_t size) {
  Bytes out;
  test::AppendBytes(out, "ID3");
  out.push_back(version);
  out.push_back(0);
  out.push_back(flags);
  AppendSyncSafe(out, size);
  return out;
}

// One frame: identifier (3 characters for 2.2, 4 otherwise), size of the
// content in the version's coding, two zero flag bytes for 2.3/2.4.
inline Bytes Id3v2Frame(uint8_t version, const std::string& id, const Bytes& content) {
  Bytes out;
  AppendText(out, id);
  const uint32_t size = uint32_t(content.size());
  if (version == 2) {
    out.push_back(uint8_t(size >> 16));
    out.push_back(uint8_t(size >> 8));
    out.push_back(uint8_t(size));
  } else {
    if (version == 4) {
      AppendSyncSafe(out, size);
    } else {
      test::AppendU32BE(out, size);
    }
    test::AppendZeros(out, 2);
  }
  Append(out, content);
  return out;
}

// A text frame's content: the encoding byte, then the text bytes.
inline Bytes TextContent(uint8_t encoding, const std::string& text) {
  Bytes out{encoding};
  AppendText(out, text);
  return out;
}

// A whole tag: header with the size of body (+ padding), body, padding.
// With the footer flag a "3DI" footer mirroring the header follows.
inline Bytes Id3v2TagBytes(uint8_t version, uint8_t flags, const Bytes& body, size_t padding) {
  const uint32_t size = uint32_t(body.size() + padding);
  Bytes out = Id3v2Header(version, flags, size);
  Append(out, body);
  test::AppendZeros(out, padding);
  if (flags & 0x10) {
    test::AppendBytes(out, "3DI");
    out.push_back(version);
    out.push_back(0);
    out.push_back(flags);
    AppendSyncSafe(out, size);
  }
  return out;
}

inline void AppendField(Bytes& out, const std::string& text, size_t length) {
  Bytes field(length, 0);
  for (size_t i = 0; i < text.size() && i < length; ++i) field[i] = uint8_t(text[i]);
  Append(out, field);
}

// A 128-byte ID3v1 trailer; track < 0 writes a 30-byte comment (ID3v1.0),
// else a 28-byte comment, a zero and the track (ID3v1.1).
inline Bytes Id3v1Trailer(const std::string& title, const std::string& artist,
                          const std::string& album, const std::string& year,
                          const std::string& comment, int track, uint8_t genre) {
  Bytes out;
  test::AppendBytes(out, "TAG");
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

constexpr uint32_t kApeHasHeader = 0x80000000u;
constexpr uint32_t kApeNoFooter = 0x40000000u;
constexpr uint32_t kApeIsHeader = 0x20000000u;

// A 32-byte APE header or footer.
inline Bytes ApeBlockBytes(uint32_t version, uint32_t size, uint32_t item_count, uint32_t flags) {
  Bytes out;
  test::AppendBytes(out, "APETAGEX");
  test::AppendU32LE(out, version);
  test::AppendU32LE(out, size);
  test::AppendU32LE(out, item_count);
  test::AppendU32LE(out, flags);
  test::AppendZeros(out, 8);
  return out;
}

// One item: value length, flags 0, key, zero, value.
inline Bytes ApeItemBytes(const std::string& key, const std::string& value) {
  Bytes out;
  test::AppendU32LE(out, uint32_t(value.size()));
  test::AppendU32LE(out, 0);
  AppendText(out, key);
  out.push_back(0);
  AppendText(out, value);
  return out;
}

// A tag: (header,) the items, (footer); the sizes and counts as they should be.
inline Bytes ApeTagBytes(uint32_t version, const Bytes& items, uint32_t item_count, bool with_header,
                    bool with_footer = true) {
  const uint32_t size = uint32_t(items.size() + (with_footer ? 32 : 0));
  uint32_t flags = (with_header ? kApeHasHeader : 0) | (with_footer ? 0 : kApeNoFooter);
  Bytes out;
  if (with_header) out = ApeBlockBytes(version, size, item_count, flags | kApeIsHeader);
  Append(out, items);
  if (with_footer) Append(out, ApeBlockBytes(version, size, item_count, flags));
  return out;
}

// Bytes standing in for media between the tags.
inline Bytes Filler(size_t n, uint8_t value = 0xA5) { return Bytes(n, value); }

// Writes fixtures to a temporary file and opens them in a reader; prepares
// the scratch arena the printers need.
class TagTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ScratchArena::Prepare()); }
  void TearDown() override {
    reader_.reset();
    ScratchArena::Release();
  }

  // Opens `bytes` as the source with the cursor at `position`.
  MediaReader& Open(const Bytes& bytes, uint64_t position = 0) {
    reader_.reset();  // the old source is closed before its file is written again
    const std::wstring path = dir_.File(L"fixture.bin");
    EXPECT_TRUE(test::WriteFileBytes(path, bytes));
    reader_ = std::make_unique<MediaReader>();
    EXPECT_TRUE(reader_->OpenSource(path));
    EXPECT_TRUE(reader_->Seek(int64_t(position), SeekFrom::FROM_START));
    return *reader_;
  }

  test::TempDir dir_;
  std::unique_ptr<MediaReader> reader_;
};

}  // namespace tagfix
