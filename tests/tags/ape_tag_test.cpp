#include "tags/ape_tag.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "tags/id3v1_tag.h"
#include "tag_fixtures.h"

namespace {

using test::Append;
using test::ApeBlockBytes;
using test::ApeItemBytes;
using test::ApeTagBytes;
using test::Bytes;
using test::Filler;
using test::kApeHasHeader;
using test::kApeIsHeader;
using test::kApeNoFooter;

class ApeTagTest : public test::TagTest {};

Bytes TwoItems() {
  Bytes items = ApeItemBytes("Title", "Song");
  Append(items, ApeItemBytes("Artist", "Band"));
  return items;
}

TEST_F(ApeTagTest, CheckHeaderAndFooter) {
  struct Case {
    const char* name;
    Bytes block;
    bool as_header;
    bool check;
  };
  const Case cases[] = {
      {"footer", ApeBlockBytes(2000, 32, 0, 0), false, true},
      {"footer size 31", ApeBlockBytes(2000, 31, 0, 0), false, false},
      {"header size 0", ApeBlockBytes(2000, 0, 0, kApeIsHeader), true, true},
      {"header as footer", ApeBlockBytes(2000, 64, 0, kApeIsHeader), false, false},
      {"footer as header", ApeBlockBytes(2000, 64, 0, 0), true, false},
      {"version 1000", ApeBlockBytes(1000, 64, 1, 0), false, true},
      {"version 2001", ApeBlockBytes(2001, 64, 1, 0), false, false},
      {"65536 items", ApeBlockBytes(2000, 64, 65536, 0), false, true},
      {"65537 items", ApeBlockBytes(2000, 64, 65537, 0), false, false},
      {"size 4 MiB", ApeBlockBytes(2000, 4194304, 1, 0), false, true},
      {"size 256 MiB - 1", ApeBlockBytes(2000, 268435455, 1, 0), false, true},
      {"size 256 MiB", ApeBlockBytes(2000, 268435456, 1, 0), false, false},
      {"bad preamble", [] { Bytes b = ApeBlockBytes(2000, 64, 1, 0); b[7] = 'Y'; return b; }(),
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = Filler(8);
    Append(file, c.block);
    MediaReader& reader = Open(file, 8);
    EXPECT_EQ(ApeTag(reader).Check(c.as_header), c.check);
    EXPECT_EQ(reader.Position(), 8u);
  }
  // A preamble one byte short at the end of the file.
  const Bytes footer = ApeBlockBytes(2000, 64, 1, 0);
  EXPECT_FALSE(ApeTag(Open(Bytes(footer.begin(), footer.begin() + 7))).Check(false));
}

// A tag at the start: header, items, footer.
TEST_F(ApeTagTest, TagAtTheStart) {
  const Bytes items = TwoItems();
  Bytes file = ApeTagBytes(2000, items, 2, true);
  Append(file, Filler(40));
  MediaReader& reader = Open(file);
  ApeTag tag(reader);
  ASSERT_TRUE(tag.Check(true));
  EXPECT_EQ(tag.TotalSize(true), items.size() + 64);
  EXPECT_TRUE(tag.ValidateItems(true));
  EXPECT_EQ(reader.Position(), 0u);
  test::ConsoleCapture capture;
  const int printed = tag.Print(tag.TotalSize(true));
  // Each line's position is the item's key, 8 bytes into the item.
  const std::wstring expected =
      L"0x00000028 : [APET] --- Title=Song\n"
      L"0x0000003A : [APET] --- Artist=Band\n";
  EXPECT_EQ(capture.Info(), expected);
  EXPECT_EQ(printed, int(expected.size()));
  EXPECT_EQ(reader.Position(), 0u);
}

// A tag at the start without a footer: the items fill the whole size.
TEST_F(ApeTagTest, TagAtTheStartWithoutFooter) {
  const Bytes items = TwoItems();
  Bytes file = ApeTagBytes(2000, items, 2, true, false);
  Append(file, Filler(40));
  MediaReader& reader = Open(file);
  ApeTag tag(reader);
  ASSERT_TRUE(tag.Check(true));
  EXPECT_EQ(tag.TotalSize(true), items.size() + 32);
  EXPECT_TRUE(tag.ValidateItems(true));
}

// Tags at the end, with and without a header, read from their footer.
TEST_F(ApeTagTest, TagAtTheEnd) {
  for (bool with_header : {false, true}) {
    SCOPED_TRACE(with_header);
    const Bytes items = TwoItems();
    const Bytes tag_bytes = ApeTagBytes(2000, items, 2, with_header);
    Bytes file = Filler(100);
    Append(file, tag_bytes);
    MediaReader& reader = Open(file, file.size() - 32);
    ApeTag tag(reader);
    ASSERT_TRUE(tag.Check(false));
    EXPECT_EQ(tag.TotalSize(false), tag_bytes.size());
    EXPECT_TRUE(tag.ValidateItems(false));
    EXPECT_EQ(reader.Position(), file.size() - 32);

    reader.SeekTo(100);
    test::ConsoleCapture capture;
    tag.Print(tag_bytes.size());
    const unsigned first_key = 100 + (with_header ? 32 : 0) + 8;
    wchar_t expected[128];
    swprintf(expected, 128, L"0x%08X : [APET] --- Title=Song\n0x%08X : [APET] --- Artist=Band\n",
             first_key, first_key + 18);
    EXPECT_EQ(capture.Info(), expected);
    EXPECT_EQ(reader.Position(), 100u);
  }
}

// An item with its own flags and a value of any bytes.
Bytes ItemWithFlags(const std::string& key, const Bytes& value, uint32_t flags) {
  Bytes item;
  test::AppendU32LE(item, uint32_t(value.size()));
  test::AppendU32LE(item, flags);
  test::AppendText(item, key);
  item.push_back(0);
  Append(item, value);
  return item;
}

// Values by their kind: several texts apart by zeros, a text over lines, a
// cover picture (binary: its file name and data size), binary without a
// name, a locator; a version 1000 tag has text only, whatever its flags.
TEST_F(ApeTagTest, ItemValuesByKind) {
  constexpr uint32_t kText = 0, kBinary = 1 << 1, kLocator = 2 << 1;
  Bytes cover = {'f', 'r', 'o', 'n', 't', '.', 'j', 'p', 'g', 0};
  Bytes large_cover = cover;
  Append(cover, Bytes(100, 0xD8));
  Append(large_cover, Bytes(100000, 0xD8));
  struct Case {
    const char* name;
    uint32_t version;
    Bytes item;
    const wchar_t* line;
  };
  const std::vector<Case> cases = {
      {"texts", 2000, ItemWithFlags("Artist", {'A', 0, 'B', 0}, kText), L"Artist=A/B"},
      {"lines", 2000, ItemWithFlags("Lyrics", {'a', '\r', '\n', 'b'}, kText), L"Lyrics=a  b"},
      {"cover", 2000, ItemWithFlags("Cover Art (Front)", cover, kBinary),
       L"Cover Art (Front)=front.jpg, 100 bytes"},
      {"large cover", 2000, ItemWithFlags("Cover Art (Front)", large_cover, kBinary),
       L"Cover Art (Front)=front.jpg, 100000 bytes"},
      {"binary without a name", 2000, ItemWithFlags("Data", {1, 2, 3}, kBinary), L"Data=3 bytes"},
      {"locator", 2000, ItemWithFlags("Link", {'h', 't', 't', 'p', ':', '/', '/', 'x'}, kLocator),
       L"Link=http://x"},
      {"version 1000", 1000, ItemWithFlags("Title", {'S', 'o', 'n', 'g'}, kBinary), L"Title=Song"},
  };
  for (const Case& c : cases) {
    Bytes file = ApeTagBytes(c.version, c.item, 1, true);
    Append(file, Filler(40));
    MediaReader& reader = Open(file);
    ApeTag tag(reader);
    ASSERT_TRUE(tag.ValidateItems(true)) << c.name;
    test::ConsoleCapture capture;
    tag.Print(tag.TotalSize(true));
    EXPECT_EQ(capture.Info(), std::wstring(L"0x00000028 : [APET] --- ") + c.line + L"\n") << c.name;
  }
}

TEST_F(ApeTagTest, ValidateItemsFailures) {
  struct Case {
    const char* name;
    Bytes items;
    uint32_t item_count;
    uint32_t size_change;  // added to the size (wraps for negative)
  };
  Bytes bad_key_7f = ApeItemBytes("Ti\x7Ftle", "x");
  Bytes bad_key_low = ApeItemBytes("Ti\x1Ftle", "x");
  Bytes no_zero;  // a key that runs into the footer without its zero byte
  test::AppendU32LE(no_zero, 0);
  test::AppendU32LE(no_zero, 0);
  test::AppendBytes(no_zero, "KEYKEY");
  Bytes huge_value = ApeItemBytes("Big", "");
  huge_value[0] = 0;
  huge_value[1] = 0;
  huge_value[3] = 0x10;  // 256 MiB
  const Case cases[] = {
      {"more items than present", TwoItems(), 3, 0},
      {"item count near 2^32", TwoItems(), 0xFFFFFFFFu, 0},
      {"items end 1 byte before the footer", TwoItems(), 2, 1},
      {"items run 1 byte into the footer", TwoItems(), 2, 0xFFFFFFFFu},
      {"key byte 0x7F", bad_key_7f, 1, 0},
      {"key byte 0x1F", bad_key_low, 1, 0},
      {"key without zero byte", no_zero, 1, 0},
      {"value length 256 MiB", huge_value, 1, 0},
      {"fewer items declared", TwoItems(), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool with_header : {false, true}) {
      SCOPED_TRACE(with_header);
      const uint32_t size = uint32_t(c.items.size() + 32 + c.size_change);
      const uint32_t flags = with_header ? kApeHasHeader : 0;
      Bytes file = Filler(200);
      Bytes tag =
          with_header ? ApeBlockBytes(2000, size, c.item_count, flags | kApeIsHeader) : Bytes();
      Append(tag, c.items);
      Append(tag, ApeBlockBytes(2000, size, c.item_count, flags));
      const uint64_t tag_start = file.size();
      Append(file, tag);
      Append(file, Filler(10));
      // From the footer at the end ...
      MediaReader& reader = Open(file, tag_start + tag.size() - 32);
      EXPECT_FALSE(ApeTag(reader).ValidateItems(false));
      EXPECT_EQ(reader.Position(), tag_start + tag.size() - 32);
      // ... and from the header at the start.
      if (with_header) {
        reader.SeekTo(tag_start);
        EXPECT_FALSE(ApeTag(reader).ValidateItems(true));
        EXPECT_EQ(reader.Position(), tag_start);
      }
    }
  }
}

// A footer whose items would begin before the first byte of the file, one
// whose items fit but whose flagged header would begin before it, and a
// header whose tag runs past the end of the file.
TEST_F(ApeTagTest, TagsReachingOutsideTheFile) {
  Bytes file = ApeItemBytes("K", "v");
  Append(file, ApeBlockBytes(2000, 32 + 100, 1, 0));
  MediaReader& reader = Open(file, file.size() - 32);
  ApeTag tag(reader);
  EXPECT_TRUE(tag.Check(false));
  EXPECT_FALSE(tag.ValidateItems(false));

  for (const size_t before_items : {size_t(0), size_t(31), size_t(32)}) {
    SCOPED_TRACE(before_items);
    Bytes headless = Filler(before_items);
    Append(headless, ApeItemBytes("K", "v"));
    Append(headless, ApeBlockBytes(2000, 11 + 32, 1, kApeHasHeader));
    MediaReader& footer_reader = Open(headless, headless.size() - 32);
    EXPECT_EQ(ApeTag(footer_reader).ValidateItems(false), before_items >= 32);
    EXPECT_EQ(footer_reader.Position(), headless.size() - 32);
  }

  Bytes head = ApeBlockBytes(2000, 11 + 32, 1, kApeHasHeader | kApeIsHeader);
  Append(head, ApeItemBytes("K", "v"));  // 11 bytes, then the footer is missing
  MediaReader& head_reader = Open(head);
  EXPECT_FALSE(ApeTag(head_reader).ValidateItems(true));
  EXPECT_EQ(head_reader.Position(), 0u);
}

// Version 1000 texts are converted from the ANSI code page, 2000 from UTF-8.
TEST_F(ApeTagTest, TextConversionFollowsTheVersion) {
  const std::string accented = "\xC3\xA9";
  wchar_t ansi[8];
  size_t ansi_length = 0;
  ASSERT_TRUE(platform::DecodeAnsi(reinterpret_cast<const uint8_t*>(accented.data()), 2, ansi, 8,
                                   &ansi_length));
  const std::wstring ansi_text(ansi, ansi_length);
  for (uint32_t version : {1000u, 2000u}) {
    SCOPED_TRACE(version);
    MediaReader& reader = Open(ApeTagBytes(version, ApeItemBytes("Album", accented), 1, false));
    test::ConsoleCapture capture;
    ApeTag(reader).Print(reader.FileSize());
    const std::wstring value = version == 1000 ? ansi_text : std::wstring(L"\u00E9");
    EXPECT_EQ(capture.Info(), L"0x00000008 : [APET] --- Album=" + value + L"\n");
  }
}

// An APE footer 160 bytes before the end, then an ID3v1 trailer: the footer
// is found 128 bytes before the trailer and the trailer is still intact.
TEST_F(ApeTagTest, FooterBeforeAnId3v1Trailer) {
  Bytes file = Filler(300);
  const Bytes ape = ApeTagBytes(2000, TwoItems(), 2, true);
  Append(file, ape);
  Append(file, test::Id3v1Trailer("T", "A", "B", "2020", "C", 2, 12));
  MediaReader& reader = Open(file);
  ASSERT_TRUE(reader.Seek(-32, SeekFrom::FROM_END));
  EXPECT_FALSE(ApeTag(reader).Check(false));
  reader.Back(128);
  EXPECT_EQ(reader.Position(), file.size() - 160);
  ApeTag tag(reader);
  ASSERT_TRUE(tag.Check(false));
  EXPECT_TRUE(tag.ValidateItems(false));
  EXPECT_EQ(reader.Position() + 32 - tag.TotalSize(false), 300u);
  reader.Skip(32);
  EXPECT_TRUE(Id3v1Tag(reader).Check());
}

}  // namespace
