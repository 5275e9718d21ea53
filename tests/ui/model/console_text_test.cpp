#include "ui/model/console_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace {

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
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// Two threads print at once (as the worker does while the window thread
// reads): every line arrives whole, nothing is lost, and taking the new
// whole lines tick after tick gives the same text in the same order.
TEST(ConsoleTextTest, LinesStayWholeAndInOrderUnderConcurrentPrints) {
  ConsoleText console;
  constexpr int kLines = 2000;
  std::atomic<int> finished{0};
  auto printer = [&console, &finished](ConsoleStream stream, const wchar_t* name) {
    for (int i = 0; i < kLines; ++i) {
      Print(console, stream, std::wstring(name) + L" line ");
      Print(console, stream, std::to_wstring(i) + L" of the job\n");
    }
    ++finished;
  };
  std::thread info(printer, kInfo, L"info");
  std::thread error(printer, kError, L"error");
  std::wstring shown;
  while (finished < 2) {
    std::wstring part = console.TakeFrom(shown.size(), true);
    if (part.empty()) {
      std::this_thread::yield();
      continue;
    }
    EXPECT_EQ(part.substr(part.size() - 2), L"\r\n");
    shown += part;
  }
  info.join();
  error.join();
  shown += console.TakeFrom(shown.size(), false);
  EXPECT_EQ(shown, console.Text());
  EXPECT_GT(shown.size(), 8192u);

  // Each thread's lines whole, in its own order.
  int next_info = 0, next_error = 0;
  size_t start = 0;
  while (start < shown.size()) {
    size_t end = shown.find(L"\r\n", start);
    ASSERT_NE(end, std::wstring::npos);
    std::wstring line = shown.substr(start, end - start);
    start = end + 2;
    bool is_info = line.rfind(L"info line ", 0) == 0;
    int& next = is_info ? next_info : next_error;
    std::wstring expected = std::wstring(is_info ? L"info" : L"error") + L" line " +
                            std::to_wstring(next++) + L" of the job";
    ASSERT_EQ(line, expected);
  }
  EXPECT_EQ(next_info, kLines);
  EXPECT_EQ(next_error, kLines);
}

}  // namespace
