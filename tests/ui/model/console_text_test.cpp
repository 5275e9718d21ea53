/*
 * Tests ConsoleText, which keeps the text of both streams in print order with each \n turned into
 * \r\n. TakeFrom gives the part after a given offset into that converted text, and can hold back a
 * line that has no line break yet. The last test writes on a second thread while the test thread
 * takes, so Write and TakeFrom are called at the same time.
 */
#include "ui/model/console_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace {

// Passes the text's pointer and length, so Write is given no terminating null.
void Print(ConsoleText& console, ConsoleStream stream, const std::wstring& text) {
  console.Write(stream, text.data(), text.size());
}

constexpr ConsoleStream kInfo = ConsoleStream::INFORMATION;
constexpr ConsoleStream kError = ConsoleStream::ERROR_STREAM;

TEST(ConsoleTextTest, BothStreamsInPrintOrderWithWindowsLineBreaks) {
  ConsoleText console;
  Print(console, kInfo, L"MPEG1 layer3(MP3) File detected!\n");
  Print(console, kError, L"SETTING ERROR[SPLIT END TIME]!\n");
  Print(console, kInfo, L"one\ntwo\n");
  EXPECT_EQ(
      console.Text(),
      L"MPEG1 layer3(MP3) File detected!\r\nSETTING ERROR[SPLIT END TIME]!\r\none\r\ntwo\r\n");
}

// from is an offset into the converted text; after "a\n" has been shown as "a\r\n", it is 3.
struct TakeCase {
  const char* what;
  std::vector<std::wstring> prints;
  size_t from;
  bool whole_lines_only;
  std::wstring expected;
};

class ConsoleTextTakeTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(ConsoleTextTakeTest, GivesWhatIsNotShownYet) {
  const TakeCase& c = GetParam();
  ConsoleText console;
  for (const auto& text : c.prints) Print(console, kInfo, text);
  EXPECT_EQ(console.TakeFrom(c.from, c.whole_lines_only), c.expected);
}

// Each case's name comes from what; "all shown already" takes from 3, which is the end of "a\r\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleTextTakeTest,
    ::testing::Values(
        TakeCase{"nothing printed", {}, 0, true, L""},
        TakeCase{"all shown already", {L"a\n"}, 3, true, L""},
        TakeCase{"from past the end", {L"a\n"}, 9, false, L""},
        TakeCase{"whole lines: the open line waits", {L"a\nb"}, 0, true, L"a\r\n"},
        TakeCase{"whole lines: a line in two prints",
                 {L"0x0A : [ID33] --- ", L"TIT2=Tone\n"},
                 0,
                 true,
                 L"0x0A : [ID33] --- TIT2=Tone\r\n"},
        TakeCase{"whole lines: only the open line is new", {L"a\n", L"b"}, 3, true, L""},
        TakeCase{
            "whole lines: the new lines after the shown ones", {L"a\nb\nc"}, 3, true, L"b\r\n"},
        TakeCase{"at the end of the job: the open line too", {L"a\nb"}, 3, false, L"b"}),
    [](const ::testing::TestParamInfo<TakeCase>& info) {
      std::string name;
      // Test names allow only letters, digits and underscores, so every other character becomes
      // '_'.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// The job prints on its thread (both streams, lines in pieces) while the
// window thread takes the new whole lines tick after tick: every line comes
// whole, in the order printed, and nothing is lost.
TEST(ConsoleTextTest, LinesStayWholeAndInOrderWhileTheJobPrints) {
  ConsoleText console;
  constexpr int kLines = 4000;
  std::atomic<bool> finished{false};
  std::thread job([&console, &finished] {
    for (int i = 0; i < kLines; ++i) {
      // Every third line goes to the error stream, and each line is written in two pieces, so a
      // take can fall between "line " and the rest.
      ConsoleStream stream = i % 3 == 0 ? kError : kInfo;
      Print(console, stream, L"line ");
      Print(console, stream, std::to_wstring(i) + L" of the job\n");
    }
    finished = true;
  });
  std::wstring shown;
  while (!finished) {
    std::wstring part = console.TakeFrom(shown.size(), true);
    if (part.empty()) {
      std::this_thread::yield();
      continue;
    }
    // With whole lines only, every part that is taken must end in a line break.
    EXPECT_EQ(part.substr(part.size() - 2), L"\r\n");
    shown += part;
  }
  job.join();
  // After the join, one last take without whole lines only picks up whatever is left, an
  // unfinished line included.
  shown += console.TakeFrom(shown.size(), false);
  // The text passes 8192 characters, so the console is checked at a size beyond that.
  EXPECT_GT(shown.size(), 8192u);

  std::wstring expected;
  for (int i = 0; i < kLines; ++i) expected += L"line " + std::to_wstring(i) + L" of the job\r\n";
  EXPECT_EQ(shown, expected);
}

}  // namespace
