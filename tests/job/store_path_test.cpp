#include "job/store_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/path.h"

namespace {

// Paths written with "/" and turned into the platform's separator.
std::wstring P(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = platform::kPathSeparator;
  }
  return path;
}

TEST(StorePathTest, DirectoryAndNameAsChosen) {
  struct Case {
    const wchar_t* source;
    const wchar_t* directory;
    const wchar_t* name;
    const wchar_t* expected;
  };
  const Case cases[] = {
      // A directory alone: the job names the clip.
      {L"music/song.mp3", L"clips", L"", L"clips/"},
      {L"music/song.mp3", L"clips/", L"", L"clips/"},  // no second separator
      {L"music/song.mp3", L"clips", L"part.mp3", L"clips/part.mp3"},
      // A name alone goes beside the source.
      {L"music/song.mp3", L"", L"part.mp3", L"music/part.mp3"},
      {L"song.mp3", L"", L"part.mp3", L"./part.mp3"},
      {L"/song.mp3", L"", L"part.mp3", L"/part.mp3"},
      {L"C:/a/song.mp3", L"", L"part.mp3", L"C:/a/part.mp3"},
      // A drive root already ends in its separator.
      {L"C:/a/song.mp3", L"D:/", L"", L"D:/"},
      // Neither: the source's folder, and the job names the clip.
      {L"music/song.mp3", L"", L"", L"music/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeStorePath(P(c.source), P(c.directory), c.name), P(c.expected))
        << c.source << " " << c.directory << " " << c.name;
  }
}

TEST(StorePathTest, NothingIsCut) {
  std::wstring directory(300, L'd');
  EXPECT_EQ(ComposeStorePath(L"song.mp3", directory, L"part.mp3").size(), 300u + 1 + 8);
}

}  // namespace
