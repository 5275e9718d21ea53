#include "core/status.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

TEST(StatusTest, MessageLookup) {
  struct Case {
    StatusCode code;
    const wchar_t* message;
  } cases[] = {
      {0x00000000, L"no error!"},
      {0xFFFFFFFF, L"can't match the error message!"},
      {0x01070001, L"file format error!"},  // generic code under a family
      {0x01080001, L"file format error!"},
      {0x00000001, L"file format error!"},
      {0x0107002A, L"file is broken!"},
      {0x010C0049, L"wave data chunk not found!"},
      {0x01070100, L"missing next frame!"},
      {0x010A0100, L"footer chunk header error!"},
      {0x010C0100, L" fmt chunk header error!"},
      {0x000000F0, L"user cancel!"},
      {0x00000103, L"unsupport file format!"},
      {0x02040100, L"lose packet!"},
      // No row: the terminating row answers.
      {0x010A0200, L"can't match the error message!"},
      {0x00000104, L"can't match the error message!"},
      {0x00000105, L"can't match the error message!"},
      {0x01070107, L"can't match the error message!"},
      {0x00000002, L"can't match the error message!"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(StatusMessageOf(c.code), c.message) << std::hex << c.code;
  }
}

// One test covers the process-wide state in order: a fresh process has
// composed no text yet, so LastErrorText follows the status.
TEST(StatusTest, ErrorTextLifecycle) {
  EXPECT_EQ(GetLastStatus(), 0u);
  EXPECT_STREQ(LastErrorText(), L"no error!");
  SetLastStatus(0x28);
  EXPECT_STREQ(StatusMessage(), L"unexcepted end of file!");
  EXPECT_STREQ(LastErrorText(), L"unexcepted end of file!");

  EXPECT_FALSE(FailAt(0x0001F3A0, 0x28));
  EXPECT_STREQ(LastErrorText(), L"0x0001F3A0: ERROR: [0x00000028]unexcepted end of file!");
  // The text stays until the next ReportError, whatever the status does.
  SetLastStatus(0);
  EXPECT_STREQ(LastErrorText(), L"0x0001F3A0: ERROR: [0x00000028]unexcepted end of file!");
  // A detail goes after the message.
  AppendErrorText(L"---: [%d]%ls", 28, L"No space left on device");
  EXPECT_STREQ(LastErrorText(), L"0x0001F3A0: ERROR: [0x00000028]unexcepted end of file!"
                                L"---: [28]No space left on device");

  EXPECT_FALSE(FailStatus(STATUS_CONFIG_CREATE));
  EXPECT_EQ(GetLastStatus(), 0x100u);
  EXPECT_STREQ(LastErrorText(), L"ERROR: [0x00000100]config create failed!");
}

// Past 4 GiB the position keeps every digit: 0x49C052C3 would name another
// place in the file.
TEST(StatusTest, PositionsPastFourGibibytesPrintWhole) {
  const struct {
    uint64_t position;
    const wchar_t* text;
  } cases[] = {
      {0, L"0x00000000: ERROR: [0x0000002A]file is broken!"},
      {0xFFFFFFFFull, L"0xFFFFFFFF: ERROR: [0x0000002A]file is broken!"},
      {0x100000000ull, L"0x100000000: ERROR: [0x0000002A]file is broken!"},
      {0x149C052C3ull, L"0x149C052C3: ERROR: [0x0000002A]file is broken!"},
  };
  for (const auto& c : cases) {
    FailAt(c.position, STATUS_FILE_BROKEN);
    EXPECT_STREQ(LastErrorText(), c.text);
  }
}

TEST(StatusTest, ComposedTextIsCutAt255Characters) {
  SetLastStatus(0x01070106);  // "length of utf-8 format error!" (29 characters)
  std::wstring prefix(240, L'p');
  ReportError(L"%ls", prefix.c_str());
  // The message gets 254 - 240 = 14 characters.
  EXPECT_EQ(std::wstring(LastErrorText()), prefix + L"length of utf-");

  std::wstring long_prefix(400, L'q');
  ReportError(L"%ls", long_prefix.c_str());
  EXPECT_EQ(std::wcslen(LastErrorText()), 255u);
  EXPECT_EQ(std::wstring(LastErrorText()), std::wstring(255, L'q'));
  AppendErrorText(L"%ls", L"more");
  EXPECT_EQ(std::wstring(LastErrorText()), std::wstring(255, L'q'));
}

TEST(StatusTest, RcheckPassesFalseOn) {
  auto inner = [] { return false; };
  auto outer = [&]() -> bool {
    RCHECK(inner());
    return true;
  };
  EXPECT_FALSE(outer());
}

}  // namespace
