/*
 * Tests ScratchText, which formats either into a slice of the process-wide ScratchArena or into
 * storage the caller gives. A shared slice begins at the arena's top with a zero character before
 * its first text and moves Top as it hands texts out; closing it, by Close or by leaving scope,
 * puts Top back. Formats that outgrow the room are cut, conversions are emptied, and a closed
 * slice or missing arena gives empty texts.
 */
#include "core/scratch_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ScratchArenaTest : public ::testing::Test {
 protected:
  // Each arena test needs Prepare first; TearDown releases, so every test starts from an empty
  // arena.
  void SetUp() override { ASSERT_TRUE(ScratchArena::Prepare()); }
  void TearDown() override { ScratchArena::Release(); }
};

TEST_F(ScratchArenaTest, SliceOnAnEmptyArenaAndItsClose) {
  const wchar_t* first;
  {
    ScratchText slice;
    EXPECT_TRUE(slice.IsShared());
    EXPECT_EQ(slice.Capacity(), 4064u);
    EXPECT_EQ(ScratchArena::Top(), 1u);
    first = slice.Format(L"%ls-%u", L"abc", 7u);
    EXPECT_STREQ(first, L"abc-7");
    // Used counts the leading zero, five characters and the terminator: 1 + 5 + 1 = 7.
    EXPECT_EQ(slice.Used(), 7u);
    EXPECT_EQ(ScratchArena::Top(), 7u);
    // The first text of the slice is its second character: the first stays 0.
    EXPECT_EQ(first[-1], 0);
  }
  // Leaving scope closes the slice, and the characters it used read as zeros afterwards.
  EXPECT_EQ(ScratchArena::Top(), 0u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(first[i - 1], 0) << i;
}

TEST_F(ScratchArenaTest, NestedSlicesGiveTheirRoomBack) {
  ScratchText outer;
  const wchar_t* a = outer.FormatPts(0);
  {
    ScratchText inner;
    // The outer slice holds 14 characters: its leading zero, the twelve of 00:00:00.000 and a
    // terminator; the inner slice gets the rest.
    EXPECT_EQ(inner.Capacity(), 4064u - 14u);
    const wchar_t* b = inner.FormatPts(3723500);
    EXPECT_GT(b, a + 13);
    EXPECT_STREQ(a, L"00:00:00.000");
    EXPECT_STREQ(b, L"01:02:03.500");
  }
  EXPECT_EQ(ScratchArena::Top(), 14u);
  outer.Close();
  EXPECT_EQ(ScratchArena::Top(), 0u);
  // A closed slice hands out only empty texts.
  EXPECT_STREQ(outer.Format(L"x"), L"");
}

TEST_F(ScratchArenaTest, FullSliceCutsFormatsAndEmptiesConversions) {
  ScratchText slice;
  std::wstring big(5000, L'z');
  const wchar_t* cut = slice.Format(L"%ls", big.c_str());
  // 4064 less the leading zero and the terminator leaves 4062 characters of text.
  EXPECT_EQ(std::wstring(cut), std::wstring(4062, L'z'));
  EXPECT_EQ(slice.Used(), 4064u);
  EXPECT_STREQ(slice.Format(L"more"), L"");
  const uint8_t bytes[] = {'a'};
  EXPECT_STREQ(slice.AppendUtf8(bytes, 1), L"");
  EXPECT_STREQ(slice.AppendUtf16(bytes, 1), L"");
  EXPECT_LE(ScratchArena::Top(), ScratchArena::kChars - ScratchArena::kReservedChars);
}

TEST_F(ScratchArenaTest, NoArenaGivesEmptyTexts) {
  // Released before the slice opens; TearDown then calls Release a second time.
  ScratchArena::Release();
  ScratchText slice;
  EXPECT_EQ(slice.Capacity(), 0u);
  EXPECT_STREQ(slice.FormatPts(1), L"");
}

TEST(ScratchTextTest, PrivateSliceFormats) {
  wchar_t storage[32];
  ScratchText slice(storage, 32);
  EXPECT_FALSE(slice.IsShared());
  struct Case {
    uint32_t ms;
    const wchar_t* text;
  } cases[] = {
      {0, L"00:00:00.000"},
      {3723500, L"01:02:03.500"},
      {57600000, L"16:00:00.000"},
      {0xFFFFFFFF, L"1193:02:47.295"},
  };
  for (const Case& c : cases) {
    ScratchText each(storage, 32);
    // 0xFFFFFFFF ms is 4294967.295 s, which is 1193 h, 2 min and 47.295 s; the hours grow past two
    // digits.
    EXPECT_STREQ(each.FormatPts(c.ms), c.text);
  }
}

TEST(ScratchTextTest, PrivateSliceCutsAtItsCapacity) {
  wchar_t storage[8];
  ScratchText slice(storage, 8);
  // Eight characters hold the leading zero, six digits and a terminator, so 1234567890 is cut to
  // 123456 and the slice is full.
  EXPECT_STREQ(slice.Format(L"%u", 1234567890u), L"123456");
  EXPECT_STREQ(slice.Format(L"x"), L"");
}

TEST(ScratchTextTest, Fourcc) {
  wchar_t storage[64];
  ScratchText slice(storage, 64);
  // The highest byte comes first; bytes 0x00 to 0x03 show as dots.
  EXPECT_STREQ(slice.FormatFourcc(0x52494646), L"RIFF");
  EXPECT_STREQ(slice.FormatFourcc(0x00010203), L"....");
  EXPECT_STREQ(slice.FormatFourcc(0x664C6143), L"fLaC");
  // Tab, DEL, a C1 control and a Latin-1 letter.
  EXPECT_STREQ(slice.FormatFourcc(0x097F85E9), L"\t..\u00E9");
}

TEST(ScratchTextTest, LocalTimeShape) {
  wchar_t storage[64];
  ScratchText slice(storage, 64);
  std::wstring text = slice.FormatLocalTime();
  ASSERT_EQ(text.size(), 19u);
  EXPECT_EQ(text[4], L'-');
  EXPECT_EQ(text[7], L'-');
  EXPECT_EQ(text[10], L' ');
  EXPECT_EQ(text[13], L':');
  EXPECT_EQ(text[16], L':');
}

TEST(ScratchTextTest, ConvertsTagTexts) {
  wchar_t storage[64];
  ScratchText slice(storage, 64);
  const uint8_t utf8[] = {'C', 'a', 'f', 0xC3, 0xA9};
  const uint8_t ansi[] = {'C', 'a', 'f', 0xE9};
  const uint8_t utf16[] = {'C', 0, 'a', 0, 'f', 0, 0xE9, 0};
  const wchar_t* a = slice.AppendUtf8(utf8, sizeof utf8);
  const wchar_t* b = slice.AppendAnsi(ansi, sizeof ansi);
  const wchar_t* c = slice.AppendUtf16(utf16, sizeof utf16);
  EXPECT_STREQ(a, L"Caf\u00E9");
  EXPECT_STREQ(b, L"Caf\u00E9");
  EXPECT_STREQ(c, L"Caf\u00E9");
  // Each text takes four characters and a terminator after the leading zero: 1 + 3 * 5 = 16.
  EXPECT_EQ(slice.Used(), 16u);
}

TEST(ScratchTextTest, Utf16IsCutToTheRoomAndUtf8ThatDoesNotFitIsEmpty) {
  wchar_t storage[4];
  ScratchText slice(storage, 4);
  const uint8_t utf16[] = {'a', 0, 'b', 0, 'c', 0, 'd', 0};
  // Four characters of room leave two for text, so the UTF-16 is cut to ab.
  EXPECT_STREQ(slice.AppendUtf16(utf16, sizeof utf16), L"ab");
  ScratchText again(storage, 4);
  const uint8_t utf8[] = {'a', 'b', 'c', 'd'};
  EXPECT_STREQ(again.AppendUtf8(utf8, sizeof utf8), L"");
  // The UTF-8 that did not fit used nothing beyond the leading zero.
  EXPECT_EQ(again.Used(), 1u);
}

}  // namespace
