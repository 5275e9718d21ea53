/*
 * Checks SplitPath, JoinPath and IsAllowedFileName, choosing the expected results by whether the
 * path separator is a backslash. SplitCase holds one path with its four expected parts, and
 * ExpectSplits compares each part, tagging every failure with the path.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

namespace {

bool IsWindows() { return platform::kPathSeparator == L'\\'; }

struct SplitCase {
  const wchar_t* path;
  const wchar_t* drive;
  const wchar_t* directory;
  const wchar_t* name;
  const wchar_t* extension;
};

void ExpectSplits(const SplitCase& c) {
  platform::PathParts parts = platform::SplitPath(c.path);
  EXPECT_EQ(parts.drive, c.drive) << c.path;
  EXPECT_EQ(parts.directory, c.directory) << c.path;
  EXPECT_EQ(parts.name, c.name) << c.path;
  EXPECT_EQ(parts.extension, c.extension) << c.path;
}

TEST(PathTest, SplitsPosixPaths) {
  // The extension is the last dot and what follows it within the final name only: "a.b/c.d.e"
  // gives name "c.d" and extension ".e", and a trailing separator leaves both empty.
  const SplitCase cases[] = {
      {L"/a/b/song.mp3", L"", L"/a/b/", L"song", L".mp3"},
      {L"song", L"", L"", L"song", L""},
      {L"dir/", L"", L"dir/", L"", L""},
      {L"a.b/c.d.e", L"", L"a.b/", L"c.d", L".e"},
      {L"", L"", L"", L"", L""},
  };
  for (const SplitCase& c : cases) ExpectSplits(c);
}

TEST(PathTest, SplitsWindowsPathsWithDrivesAndBothSeparators) {
  // On POSIX the whole string is one name, so only ".mp3" splits off.
  if (!IsWindows()) {
    // On POSIX a backslash and a colon are ordinary name characters.
    ExpectSplits({L"C:\\a\\song.mp3", L"", L"", L"C:\\a\\song", L".mp3"});
    return;
  }
  // The drive is just the "X:" prefix, either separator ends the directory, and a UNC server and
  // share stay in the directory.
  const SplitCase cases[] = {
      {L"C:\\a\\song.mp3", L"C:", L"\\a\\", L"song", L".mp3"},
      {L"C:/a/b\\song.mp3", L"C:", L"/a/b\\", L"song", L".mp3"},
      {L"D:\\out\\", L"D:", L"\\out\\", L"", L""},
      {L"C:song.mp3", L"C:", L"", L"song", L".mp3"},
      {L"\\\\server\\share\\x.wav", L"", L"\\\\server\\share\\", L"x", L".wav"},
  };
  for (const SplitCase& c : cases) ExpectSplits(c);
}

TEST(PathTest, JoinRestoresTheSplitPath) {
  for (const wchar_t* path :
       {L"/a/b/song.mp3", L"song", L"dir/x", L"C:\\a\\song.mp3", L"C:/a/song.flac"}) {
    // JoinPath must rebuild each listed path exactly from its split parts.
    EXPECT_EQ(platform::JoinPath(platform::SplitPath(path)), path);
  }
}

TEST(PathTest, JoinAddsMissingSeparatorAndDot) {
  platform::PathParts parts;
  parts.directory = L"out";
  parts.name = L"clip";
  parts.extension = L"mp3";
  // JoinPath adds the system separator after a directory that lacks one and a dot before an
  // extension given without it.
  std::wstring expected = std::wstring(L"out") + platform::kPathSeparator + L"clip.mp3";
  EXPECT_EQ(platform::JoinPath(parts), expected);
}

// Names this system allows for a file: '/' never (it makes a path), the
// Windows characters, trailing dots and device names only there.
TEST(PathTest, AllowedFileNames) {
  const bool windows = platform::kPathSeparator == L'\\';
  EXPECT_FALSE(platform::IsAllowedFileName(L""));
  EXPECT_FALSE(platform::IsAllowedFileName(L"a/b.mp3"));
  EXPECT_TRUE(platform::IsAllowedFileName(L"song [00.00.01@00.00.02].mp3"));
  // Each of these names is refused on Windows and accepted on POSIX.
  for (const wchar_t* name : {L"a?b.wav", L"a:b", L"end.", L"NUL", L"com3.txt"}) {
    EXPECT_EQ(platform::IsAllowedFileName(name), !windows) << name;
  }
}

}  // namespace
