/*
 * Drives Id3v2FrameValue::Convert directly on single ID3v2.2, 2.3 and 2.4 frames and compares the
 * text it returns with the expected value, or with null for a frame that stops the printing. The
 * fixture's ValueOf builds each case into frame bytes, sets the format flags, parses the header
 * with Id3v2FrameHeader and hands Convert the content after it with a new ScratchText. The first
 * test covers the field layouts of the frame kinds; the second covers format flags,
 * unsynchronisation and the encodings that stop.
 */
#include "tags/id3v2_frame_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/scratch_text.h"
#include "support/tag_bytes.h"
#include "tags/id3v2_frame_header.h"

namespace {

using test::Append;
using test::Bytes;

constexpr uint8_t kNoFlags = 0;
// The unsynchronisation bit of the tag header's flags, passed to Id3v2FrameValue as tag_flags.
constexpr uint8_t kTagUnsynchronised = 0x80;
// The stop a 2.4 frame with an unknown encoding byte makes.
constexpr const wchar_t* kStops = nullptr;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// `text` (ASCII) as UTF-16 code units after a byte-order mark, little- or
// big-endian, with the terminator.
Bytes Utf16(const std::string& text, bool big_endian = false) {
  // Utf16("Hi") gives FF FE 48 00 69 00 00 00, and with big_endian FE FF 00 48 00 69 00 00.
  Bytes out = big_endian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
  for (char c : text) {
    if (big_endian) out.push_back(0);
    out.push_back(uint8_t(c));
    if (!big_endian) out.push_back(0);
  }
  Append(out, {0, 0});
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) Append(out, part);
  return out;
}

struct ValueCase {
  const char* name;
  uint8_t version;
  uint8_t tag_flags;
  std::string id;
  uint8_t format_flags;
  Bytes content;
  const wchar_t* value;  // kStops: the frame ends the printing
};

class Id3v2FrameValueTest : public ::testing::Test {
 protected:
  // The value of a frame built from the case, as Print gives it.
  const wchar_t* ValueOf(const ValueCase& c) {
    frame_ = test::Id3v2FrameBytes(c.version, c.id, c.content);
    // A 2.2 frame header has no format flags byte, so only later versions get the case's flags
    // written over the builder's.
    if (c.version != 2) frame_[Id3v2FrameHeader::kFormatFlagsOffsetBytes] = c.format_flags;
    const Id3v2FrameHeader header(frame_.data(), c.version);
    // frame_, storage_ and text_ are fixture members, so the frame bytes and the scratch space
    // stay in place while the test reads the value, until the next ValueOf.
    text_ = std::make_unique<ScratchText>(storage_, sizeof storage_ / sizeof storage_[0]);
    // Convert gets only the content: the bytes after the frame header, as many as the header's
    // content size.
    return Id3v2FrameValue(c.version, c.tag_flags)
        .Convert(*text_, header, frame_.data() + header.HeaderBytes(), header.ContentBytes());
  }

 private:
  Bytes frame_;
  wchar_t storage_[4096];
  std::unique_ptr<ScratchText> text_;
};

// Each layout of frame shows its text fields, decoded by the frame's
// encoding, with a description first where there is one.
TEST_F(Id3v2FrameValueTest, FieldsOfEachLayout) {
  const Bytes picture_data(100, 0xAB);
  // An APIC content is encoding, MIME type and zero, picture type 3, description and zero, then
  // data, so 100 data bytes give "front: image/jpeg, 100 bytes"; in the odd-byte case, encoding 1,
  // a mark, 'A' 0 and a lone 'B' leave "A".
  const std::vector<ValueCase> cases = {
      {"2.4 texts apart by terminators", 4, kNoFlags, "TIT2", 0,
       Concat({{3}, Text("A"), {0}, Text("B"), {0}}), L"A/B"},
      {"2.3 text ends at its terminator", 3, kNoFlags, "TIT2", 0,
       Concat({{0}, Text("A"), {0}, Text("junk")}), L"A"},
      {"TXXX in UTF-16", 3, kNoFlags, "TXXX", 0, Concat({{1}, Utf16("GAIN"), Utf16("-6 dB")}),
       L"GAIN: -6 dB"},
      {"COMM without description", 4, kNoFlags, "COMM", 0,
       Concat({{1}, Text("eng"), Utf16(""), Utf16("Hi")}), L"Hi"},
      {"COMM in UTF-16BE", 4, kNoFlags, "COMM", 0,
       Concat({{2}, Text("deu"), {0, 'd', 0, 0}, {0, 'H', 0, 'i'}}), L"d: Hi"},
      {"2.2 COM", 2, kNoFlags, "COM", 0, Concat({{0}, Text("eng"), Text("d"), {0}, Text("text")}),
       L"d: text"},
      {"USLT over lines", 3, kNoFlags, "USLT", 0,
       Concat({{0}, Text("eng"), {0}, Text("la\nla\r\n\tla")}), L"la\nla\r\n\tla"},
      {"USER", 4, kNoFlags, "USER", 0, Concat({{0}, Text("eng"), Text("terms")}), L"terms"},
      {"WXXX", 4, kNoFlags, "WXXX", 0, Concat({{3}, {0}, Text("http://a")}), L"http://a"},
      {"2.2 WXX", 2, kNoFlags, "WXX", 0, Concat({{0}, Text("site"), {0}, Text("http://b")}),
       L"site: http://b"},
      {"URL frame without encoding", 4, kNoFlags, "WOAR", 0, Text("http://x"), L"http://x"},
      {"PRIV owner", 4, kNoFlags, "PRIV", 0, Concat({Text("owner"), {0, 1, 2}}), L"owner"},
      {"POPM e-mail", 3, kNoFlags, "POPM", 0, Concat({Text("a@b"), {0, 0xC8, 0, 0, 0, 5}}), L"a@b"},
      {"binary frame", 4, kNoFlags, "MCDI", 0, {1, 2, 3, 0}, L""},
      {"APIC", 3, kNoFlags, "APIC", 0,
       Concat({{0}, Text("image/jpeg"), {0, 3}, Text("front"), {0}, picture_data}),
       L"front: image/jpeg, 100 bytes"},
      {"2.2 PIC", 2, kNoFlags, "PIC", 0, Concat({{0}, Text("PNG"), {3, 0}, Bytes(10, 0x89)}),
       L"PNG, 10 bytes"},
      {"APIC cut short", 4, kNoFlags, "APIC", 0, Concat({{0}, Text("image/png")}),
       L"image/png, 0 bytes"},
      {"GEOB", 4, kNoFlags, "GEOB", 0,
       Concat(
           {{3}, Text("text/plain"), {0}, Text("a.txt"), {0}, Text("notes"), {0}, Bytes(5, 'x')}),
       L"notes: a.txt, text/plain, 5 bytes"},
      {"odd byte of UTF-16 left out", 4, kNoFlags, "TPE1", 0, {1, 0xFF, 0xFE, 'A', 0, 'B'}, L"A"},
      {"empty frame", 4, kNoFlags, "TIT2", 0, {}, L""},
  };
  for (const ValueCase& c : cases) {
    const wchar_t* value = ValueOf(c);
    // None of these frames should stop the printing, so a null value fails the case before its
    // text is read.
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(std::wstring(value), c.value) << c.name;
  }
}

// The bytes the format flags put before the content are passed over and
// unsynchronisation is undone; compressed and encrypted frames show
// nothing. Only a frame that has an encoding byte can stop the printing.
TEST_F(Id3v2FrameValueTest, FormatFlagsUnsynchronisationAndStops) {
  // In "2.4 frame unsynchronised", flags 0x03 put a four-byte data length of 5 before the content;
  // once the 00 after FF is removed, 01 FF 00 FE 41 00 becomes encoding 1, the mark FF FE and 'A'
  // 0, giving "A". Compressed (2.3 0x80, 2.4 0x09) and encrypted frames give an empty value, not a
  // stop.
  const std::vector<ValueCase> cases = {
      {"2.4 data length", 4, kNoFlags, "TIT2", 0x01, Concat({{0, 0, 0, 2}, {0}, Text("X")}), L"X"},
      {"2.4 group", 4, kNoFlags, "TIT2", 0x40, Concat({{7}, {0}, Text("G")}), L"G"},
      {"2.4 frame unsynchronised", 4, kNoFlags, "TPE1", 0x03,
       Concat({{0, 0, 0, 5}, {1, 0xFF, 0x00, 0xFE, 'A', 0}}), L"A"},
      {"2.4 tag unsynchronised",
       4,
       kTagUnsynchronised,
       "TPE1",
       0,
       {1, 0xFF, 0x00, 0xFE, 'A', 0},
       L"A"},
      {"2.3 tag unsynchronised",
       3,
       kTagUnsynchronised,
       "TIT2",
       0,
       {1, 0xFF, 0x00, 0xFE, 'B', 0},
       L"B"},
      {"2.3 group", 3, kNoFlags, "TIT2", 0x20, Concat({{9}, {0}, Text("H")}), L"H"},
      {"2.3 compressed", 3, kNoFlags, "TIT2", 0x80, Concat({{0, 0, 0, 9}, {0x78, 0x9C, 1}}), L""},
      {"2.3 encrypted", 3, kNoFlags, "TIT2", 0x40, Concat({{0x80}, {0}, Text("secret")}), L""},
      {"2.4 compressed", 4, kNoFlags, "TIT2", 0x09, Concat({{0, 0, 0, 9}, {0x78, 0x9C, 1}}), L""},
      {"2.4 unknown encoding", 4, kNoFlags, "COMM", 0, Concat({{5}, Text("eng"), {0}, Text("x")}),
       kStops},
      {"2.4 frame without encoding byte", 4, kNoFlags, "PRIV", 0, Concat({Text("owner"), {0}}),
       L"owner"},
      {"2.3 fields of an unknown encoding read as ISO-8859-1", 3, kNoFlags, "COMM", 0,
       Concat({{2}, Text("eng"), Text("d"), {0}, Text("x")}), L"d: x"},
      {"2.3 unknown encoding read as ISO-8859-1", 3, kNoFlags, "TIT2", 0,
       Concat({{7}, Text("Caf\xE9")}), L"Caf\u00E9"},
  };
  for (const ValueCase& c : cases) {
    const wchar_t* value = ValueOf(c);
    // kStops is null, so the pointers are compared, and the loop moves on because building a
    // std::wstring from a null pointer is undefined.
    if (c.value == kStops) {
      EXPECT_EQ(value, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(std::wstring(value), c.value) << c.name;
  }
}

}  // namespace
