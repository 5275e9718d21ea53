/*
 * Checks that UnquotedSourcePath trims blanks and tabs, removes one enclosing pair of double
 * quotes with the blanks inside it, and leaves text without a matching pair, such as a lone quote,
 * unchanged.
 */
#include "ui/model/source_path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(UnquotedSourcePathTest, OnePairOfQuotesAndTheBlanksGo) {
  const struct {
    const wchar_t* text;
    const wchar_t* path;
  } cases[] = {
      {L"\"C:\\Music\\song.mp3\"", L"C:\\Music\\song.mp3"},
      {L"  \"C:\\Music\\song.mp3\" \t", L"C:\\Music\\song.mp3"},
      {L"\" C:\\a b.mp3 \"", L"C:\\a b.mp3"},
      {L"C:\\Music\\song.mp3", L"C:\\Music\\song.mp3"},
      {L"  C:\\a b.mp3  ", L"C:\\a b.mp3"},
      {L"\"\"C:\\x.mp3\"\"", L"\"C:\\x.mp3\""},  // one pair only
      {L"\"C:\\x.mp3", L"\"C:\\x.mp3"},           // no pair: as it is
      {L"\"", L"\""},
      {L"\"\"", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnquotedSourcePath(c.text), c.path) << c.text;
}

}  // namespace
