/*
 * Checks the conversions in platform/text.h: byte decoders into wide buffers, ANSI and UTF-16
 * encoders, UTF-8 round trips, byte-exact file name mapping, character classes and bounded
 * formatting. Expectations branch on kWideIsUtf16, since a character past U+FFFF is one wchar_t
 * where wchar_t is 4 bytes and a surrogate pair where it is 2. Decode runs any decoder through one
 * signature and checks the terminator it writes.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

using Decoder = bool (*)(const uint8_t*, size_t, wchar_t*, size_t, size_t*);

// The buffer is filled with '#' and length starts at 99, so a decoder that neither terminates nor
// sets the length is caught; out[length] must hold the 0 it wrote.
std::wstring Decode(Decoder decoder, const std::vector<uint8_t>& bytes, size_t room = 64) {
  std::vector<wchar_t> out(room, L'#');
  size_t length = 99;
  EXPECT_TRUE(decoder(bytes.data(), bytes.size(), out.data(), room, &length));
  EXPECT_EQ(out[length], 0);
  return std::wstring(out.data(), length);
}

constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

TEST(TextTest, DecodesUtf8AcrossAllSequenceLengths) {
  // "A", U+00E9, U+20AC, U+1F600
  std::wstring text =
      Decode(platform::DecodeUtf8, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80});
  if (kWideIsUtf16) {
    EXPECT_EQ(text, std::wstring(L"A\u00E9\u20AC") + wchar_t(0xD83D) + wchar_t(0xDE00));
  } else {
    EXPECT_EQ(text, std::wstring(L"A\u00E9\u20AC") + wchar_t(0x1F600));
  }
}

// Each byte of a malformed sequence becomes one U+FFFD and a valid byte after it decodes normally,
// so the three bytes of an encoded surrogate give three.
TEST(TextTest, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::wstring expected;
  } cases[] = {
      {{0x80, 0x41}, L"\uFFFDA"},              // stray continuation byte
      {{0xC3}, L"\uFFFD"},                     // sequence cut by the end
      {{0xC3, 0x41}, L"\uFFFDA"},              // missing continuation
      {{0xC0, 0x80}, L"\uFFFD\uFFFD"},         // overlong zero
      {{0xED, 0xA0, 0x80}, L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {{0xFF, 0x41}, L"\uFFFDA"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(platform::DecodeUtf8, c.bytes), c.expected);
}

TEST(TextTest, DecodingStopsAtTheFirstZero) {
  EXPECT_EQ(Decode(platform::DecodeUtf8, {0x41, 0x00, 0x42}), L"A");
  EXPECT_EQ(Decode(platform::DecodeAnsi, {0x41, 0x00, 0x42}), L"A");
  EXPECT_EQ(Decode(platform::DecodeUtf16Le, {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}), L"A");
}

TEST(TextTest, TextThatDoesNotFitGivesFalseAndAnEmptyText) {
  const uint8_t bytes[] = {'a', 'b', 'c'};
  wchar_t out[3] = {L'#', L'#', L'#'};
  size_t length = 99;
  // Three characters need room 4 with the terminator; with room 3 the call returns false with an
  // empty text and length 0, two input bytes fit, and room 0 fails even for ANSI.
  EXPECT_FALSE(platform::DecodeUtf8(bytes, 3, out, 3, &length));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(platform::DecodeUtf8(bytes, 2, out, 3, &length));
  EXPECT_EQ(std::wstring(out), L"ab");
  EXPECT_FALSE(platform::DecodeAnsi(bytes, 3, out, 0, &length));
}

TEST(TextTest, DecodesAnsiLatinBytes) {
  // Latin-1 letters are the same in every Western ANSI code page.
  EXPECT_EQ(Decode(platform::DecodeAnsi, {0x43, 0x61, 0x66, 0xE9}), L"Caf\u00E9");
  // Only where wchar_t is 4 bytes is the 0x80–0x9F row expected to follow Windows-1252, with 0x81,
  // which that page leaves unassigned, kept as U+0081.
  if (!kWideIsUtf16) {
    // Windows-1252 in the 0x80 to 0x9F row.
    EXPECT_EQ(Decode(platform::DecodeAnsi, {0x80, 0x93, 0x94, 0x81}), L"\u20AC\u201C\u201D\u0081");
  }
}

TEST(TextTest, EncodesAnsiOnlyWhatTheCodePageHolds) {
  const struct {
    const wchar_t* text;
    bool fits;
    const char* bytes;
    bool windows_1252_only;  // the row 0x80-0x9F of the POSIX code page
  } cases[] = {
      {L"", true, "", false},
      {L"Caf\u00E9", true, "Caf\xE9", false},
      {L"\u20AC" L"5", true, "\x80" "5", true},  // the euro sign
      {L"a\u2603", false, "", false},            // a snowman has no byte
      {L"\U0001F600", false, "", false},         // nor has a character past U+FFFF
      {L"\u0113", false, "", false},             // no best-fit "e"
  };
  for (const auto& c : cases) {
    if (c.windows_1252_only && kWideIsUtf16) continue;  // the system's code page decides
    // bytes starts non-empty, so a fitting text must replace it entirely; for cases that do not
    // fit only the return value is checked.
    std::string bytes = "before";
    EXPECT_EQ(platform::EncodeAnsi(c.text, &bytes), c.fits) << platform::WideToUtf8(c.text);
    if (!c.fits) continue;
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(Decode(platform::DecodeAnsi, std::vector<uint8_t>(bytes.begin(), bytes.end())),
              c.text);
  }
}

TEST(TextTest, EncodesUtf16WithSurrogatePairs) {
  EXPECT_EQ(platform::WideToUtf16(L"h\u00E9\U0001F600"), std::u16string(u"h\u00E9\U0001F600"));
}

TEST(TextTest, DecodesUtf16LeAndCombinesSurrogatesOnWideUtf32) {
  // BOM, 'h', U+00E9, U+1F600 as a surrogate pair
  std::wstring text =
      Decode(platform::DecodeUtf16Le, {0xFF, 0xFE, 0x68, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE});
  // The byte order mark is kept as U+FEFF, not dropped.
  std::wstring head = std::wstring(1, wchar_t(0xFEFF)) + L"h\u00E9";
  if (kWideIsUtf16) {
    EXPECT_EQ(text, head + wchar_t(0xD83D) + wchar_t(0xDE00));
  } else {
    EXPECT_EQ(text, head + wchar_t(0x1F600));
  }
  // An odd trailing byte is ignored.
  EXPECT_EQ(Decode(platform::DecodeUtf16Le, {0x41, 0x00, 0x42}), L"A");
}

TEST(TextTest, Utf8RoundTrip) {
  std::string utf8 = "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80";
  std::wstring wide = platform::Utf8ToWide(utf8);
  EXPECT_EQ(platform::WideToUtf8(wide), utf8);
  // A lone surrogate encodes as the UTF-8 replacement character.
  EXPECT_EQ(platform::WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

// File names are bytes: every byte string comes back unchanged, valid UTF-8
// reads as its characters and each stray byte as one stand-in character.
TEST(TextTest, FileNamesKeepEveryByte) {
  struct Case {
    std::string bytes;
    std::wstring wide;
  } cases[] = {
      {"tone.mp3", L"tone.mp3"},
      {"caf\xC3\xA9", L"caf\u00E9"},
      {"tone\xFF.wav", L"tone" + std::wstring(1, wchar_t(0xDCFF)) + L".wav"},
      {"\x80\xC3", std::wstring{wchar_t(0xDC80), wchar_t(0xDCC3)}},  // a cut sequence
      {"\xC0\xAF", std::wstring{wchar_t(0xDCC0), wchar_t(0xDCAF)}},  // an overlong '/'
      // The UTF-8 form of a stand-in character is itself three stray bytes.
      {"\xED\xB3\xBF", std::wstring{wchar_t(0xDCED), wchar_t(0xDCB3), wchar_t(0xDCBF)}},
      {"\xEF\xBF\xBD", L"\uFFFD"},
  };
  // Each case must map both ways; a stray byte b becomes 0xDC00 + b, as 0xFF becomes 0xDCFF.
  for (const Case& c : cases) {
    EXPECT_EQ(platform::FileNameFromBytes(c.bytes), c.wide) << c.bytes;
    EXPECT_EQ(platform::FileNameToBytes(c.wide), c.bytes) << c.bytes;
  }
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte.push_back(char(b));
  every_byte += "\xF0\x9F\x98\x80\xF4\x90\x80\x80";  // U+1F600, then past U+10FFFF
  // Bytes 1 to 255, a valid four-byte sequence and one past U+10FFFF must all come back unchanged
  // through the round trip.
  EXPECT_EQ(platform::FileNameToBytes(platform::FileNameFromBytes(every_byte)), every_byte);
}

TEST(TextTest, StrayFileNameBytesPrintEscaped) {
  const std::wstring name = platform::FileNameFromBytes("caf\xC3\xA9\xFF.mp3");
  // WideToUtf8Escaped prints the stray byte as a backslash escape, while WideToUtf8 gives U+FFFD
  // in its place.
  EXPECT_EQ(platform::WideToUtf8Escaped(name), "caf\xC3\xA9\\xFF.mp3");
  EXPECT_EQ(platform::WideToUtf8(name), "caf\xC3\xA9\xEF\xBF\xBD.mp3");
}

TEST(TextTest, PrintableClassification) {
  EXPECT_TRUE(platform::IsPrintableWide(L'\t'));
  EXPECT_TRUE(platform::IsPrintableWide(L' '));
  EXPECT_TRUE(platform::IsPrintableWide(L'~'));
  // Printability is judged per code point: tab, ASCII graphics and Latin-1 from 0xA0 count; NUL,
  // newline, DEL and the 0x80–0x9F controls do not.
  EXPECT_TRUE(platform::IsPrintableWide(wchar_t(0xA0)));
  EXPECT_TRUE(platform::IsPrintableWide(wchar_t(0xFF)));
  EXPECT_FALSE(platform::IsPrintableWide(wchar_t(0x00)));
  EXPECT_FALSE(platform::IsPrintableWide(L'\n'));
  EXPECT_FALSE(platform::IsPrintableWide(wchar_t(0x7F)));
  EXPECT_FALSE(platform::IsPrintableWide(wchar_t(0x9F)));
}

TEST(TextTest, LowerCase) {
  // Lowering covers Latin-1 letters and leaves U+00D7, which is not a letter, unchanged.
  EXPECT_EQ(platform::ToLowerWide(std::wstring(L"SONG.MP3 \u00C9\u00D7")),
            L"song.mp3 \u00E9\u00D7");
}

// Wraps FormatWideV so tests can pass variadic arguments; the count it returns is the length of
// the text written.
std::wstring Formatted(wchar_t* out, size_t room, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  size_t n = platform::FormatWideV(out, room, format, args);
  va_end(args);
  return std::wstring(out, n);
}

TEST(TextTest, FormatCutsToTheRoom) {
  wchar_t out[8];
  EXPECT_EQ(Formatted(out, 8, L"%ls-%u", L"abc", 42u), L"abc-42");
  // With room 8 at most 7 characters fit, so the text is cut and out[7] holds the terminator.
  EXPECT_EQ(Formatted(out, 8, L"%ls", L"0123456789"), L"0123456");
  EXPECT_EQ(out[7], 0);
}

}  // namespace
