#include "core/console_log.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/system.h"
#include "support/test_support.h"

namespace {

TEST(ConsoleLogTest, SinkReceivesBothStreams) {
  test::ConsoleCapture capture;
  EXPECT_EQ(ConsoleLog::Info(L"%ls File detected!\n", L"MPEG Audio"), 26);
  ConsoleLog::Error(L"SETTING ERROR[BUFFER SIZE]!---: size[%u] < min[%u]\n", 4096u, 65536u);
  EXPECT_EQ(capture.Info(), L"MPEG Audio File detected!\n");
  EXPECT_EQ(capture.Errors(), L"SETTING ERROR[BUFFER SIZE]!---: size[4096] < min[65536]\n");
}

TEST(ConsoleLogTest, LongLinesAreNotCut) {
  test::ConsoleCapture capture;
  std::wstring text(100000, L'x');
  ConsoleLog::Info(L"[%ls]", text.c_str());
  EXPECT_EQ(capture.Info(), L"[" + text + L"]");
}

TEST(ConsoleLogTest, QuietDropsInformationButNotErrors) {
  test::ConsoleCapture capture;
  ConsoleLog::SetInformationEnabled(false);
  EXPECT_EQ(ConsoleLog::Info(L"info\n"), 0);
  ConsoleLog::Error(L"error\n");
  ConsoleLog::SetInformationEnabled(true);
  ConsoleLog::Info(L"back\n");
  EXPECT_EQ(capture.Info(), L"back\n");
  EXPECT_EQ(capture.Errors(), L"error\n");
}

// The information lines of the formats and tags print the source position
// whole: eight digits at least, all of them past 4 GiB. One print call per
// line, dropped when quiet.
TEST(ConsoleLogTest, InfoLinesPrintThePositionWhole) {
  test::ConsoleCapture capture;
  EXPECT_EQ(ConsoleLog::InfoLine(0x1A1, L"MP3-", L"bit_rate=%ukbps", 128u), 41);
  ConsoleLog::InfoLine(0x123456789ull, L"TAG-", L"title=%ls", L"x");
  ConsoleLog::SetInformationEnabled(false);
  EXPECT_EQ(ConsoleLog::InfoLine(0, L"TAG-", L"quiet"), 0);
  ConsoleLog::SetInformationEnabled(true);
  EXPECT_EQ(capture.Info(), L"0x000001A1 : [MP3-] --- bit_rate=128kbps\n"
                            L"0x123456789 : [TAG-] --- title=x\n");
}

// Text from a file keeps to its line: line breaks, tabs, an escape, DEL and
// the C1 controls show as blanks; other characters stay.
TEST(ConsoleLogTest, InfoLinesShowControlCharactersAsBlanks) {
  test::ConsoleCapture capture;
  ConsoleLog::InfoLine(0, L"CMMT", L"%ls", L"LYRICS=a\r\nb\tc\x1B[31md\x7F\x85\u00E9");
  EXPECT_EQ(capture.Info(), L"0x00000000 : [CMMT] --- LYRICS=a  b c [31md  \u00E9\n");
}

std::string StripCarriageReturns(const test::Bytes& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    if (b != '\r') text.push_back(static_cast<char>(b));
  }
  return text;
}

// Without a sink the lines reach the standard streams as UTF-8 (or wide on a
// console), whatever the locale: with LANG unset the run time's "C" locale
// cannot encode a tag text, and nothing of the line may be lost.
TEST(ConsoleLogTest, DefaultPathWritesUtf8InTheCLocale) {
  test::TempDir dir;
  std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(platform::RedirectStandardStream(false, dir.File(L"out.txt")));
  ASSERT_TRUE(platform::RedirectStandardStream(true, dir.File(L"err.txt")));
  ConsoleLog::Info(L"Title: %ls [%u]\n", L"Caf\u00E9 \u266B \u4E2D", 7u);
  ConsoleLog::Error(L"%ls\n", L"\u00C9rror");
  platform::RestoreStandardStream(true);
  platform::RestoreStandardStream(false);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(StripCarriageReturns(test::ReadFileBytes(dir.File(L"out.txt"))),
            "Title: Caf\xC3\xA9 \xE2\x99\xAB \xE4\xB8\xAD [7]\n");
  EXPECT_EQ(StripCarriageReturns(test::ReadFileBytes(dir.File(L"err.txt"))), "\xC3\x89rror\n");
}

}  // namespace
