/*
 * Tests JobConfig: each setter checks its value, prints a "SETTING ERROR" text on refusal and
 * returns false, and Build then derives the clip path. Without a store path the clip goes beside
 * the source, named source stem plus "[start@end]" in hours.minutes.seconds plus extension. A
 * store path ending in a separator is taken as a folder, and any other store path as the clip
 * itself. Build renames the clip with "!" (or "^") where the suffix would make the path or name
 * too long, or where the clip would be the source file. The fixture writes a real source file and
 * captures console output so that exact messages can be compared.
 */
#include "job/job_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "platform/file.h"
#include "platform/path.h"
#include "support/test_support.h"

namespace {

// Paths are joined with the platform separator so the same expectations hold on Windows and POSIX.
const std::wstring kSep(1, platform::kPathSeparator);

// A source file in a scratch folder and a configuration whose messages are
// captured.
class JobConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = dir_.File(L"song.mp3");
    // The source must exist, because SetParseFilePath refuses a file it cannot open.
    ASSERT_TRUE(test::WriteFileBytes(source_, {0xFF, 0xFB, 0x90, 0x00}));
  }
  // Returns "(none)" for a null path, so that a comparison never builds a wstring from a null
  // pointer.
  std::wstring Clip() { return config_.StoreFilePath() ? config_.StoreFilePath() : L"(none)"; }

  test::TempDir dir_;
  std::wstring source_;
  test::ConsoleCapture console_;
  JobConfig config_;
};

// The default buffer is 4 MiB (4194304), and MaxPts is 57600000 ms, which is 16 hours.
TEST_F(JobConfigTest, DefaultsAndADefaultBuild) {
  EXPECT_EQ(config_.BufferSize(), 4194304u);
  EXPECT_EQ(config_.MaxPts(), 57600000u);
  EXPECT_EQ(config_.SplitStart(), 0u);
  EXPECT_EQ(config_.SplitEnd(), 57600000u);
  EXPECT_EQ(config_.ParseTags(), 1u);
  EXPECT_EQ(config_.ParseFilePath(), nullptr);
  EXPECT_EQ(config_.StoreFilePath(), nullptr);
  EXPECT_EQ(config_.IncludeExtensionList(), nullptr);
  EXPECT_FALSE(config_.LocaleName().empty());

  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(config_.SplitEnd(), 57600000u);
  EXPECT_EQ(Clip(), dir_.File(L"song[00.00.00@16.00.00].mp3"));
  EXPECT_TRUE(console_.Errors().empty());
}

TEST_F(JobConfigTest, StoreDirectoryAndSliceSuffix) {
  std::wstring out = dir_.Path() + kSep + L"out" + kSep;
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config_.SetStoreFilePath(out.c_str()));
  // 3723500 ms is 1 h 2 min 3.5 s and shows as 01.02.03, because the fraction is dropped; 3900000
  // ms shows as 01.05.00.
  ASSERT_TRUE(config_.SetSplitStartTime(3723500));
  ASSERT_TRUE(config_.SetSplitEndTime(3900000));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), out + L"song[01.02.03@01.05.00].mp3");
}

TEST_F(JobConfigTest, StoreFileIsTakenAsGiven) {
  std::wstring clip = dir_.File(L"other.mp3");
  // The clip path names an existing file that is not the source, so Build keeps it unchanged
  // rather than renaming it.
  ASSERT_TRUE(test::WriteFileBytes(clip, {1}));  // an existing file that is not the source
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config_.SetStoreFilePath(clip.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), clip);
}

// A start equal to the default end and an end equal to the default start are both refused: start
// must stay below end.
TEST_F(JobConfigTest, SetterRefusals) {
  struct Case {
    const char* name;
    bool (*set)(JobConfig&);
    const wchar_t* message;
  } cases[] = {
      {"parse path none", [](JobConfig& c) { return c.SetParseFilePath(nullptr); },
       L"SETTING ERROR[PARSE FILE PATH]!\nsystem can't accept empty parse file path!\n"},
      {"store path none", [](JobConfig& c) { return c.SetStoreFilePath(nullptr); },
       L"SETTING ERROR[STORE FILE PATH]!\nsystem can't accept empty store file path!\n"},
      {"include none", [](JobConfig& c) { return c.SetIncludeExtensionList(nullptr); },
       L"SETTING ERROR[INCLUDE EXTENSION LIST]!\n"
       L"system can't accept empty include extension list!\n"},
      {"exclude none", [](JobConfig& c) { return c.SetExcludeExtensionList(nullptr); },
       L"SETTING ERROR[EXCLUDE EXTENSION LIST]!\n"
       L"system can't accept empty exclude extension list!\n"},
      {"start at end", [](JobConfig& c) { return c.SetSplitStartTime(57600000); },
       L"SETTING ERROR[SPLIT START TIME]!---: start[57600000] >= slice_end[57600000]\n"
       L"system will used the default start time!\n"},
      {"end at start", [](JobConfig& c) { return c.SetSplitEndTime(0); },
       L"SETTING ERROR[SPLIT END TIME]!---: end[0] <= slice_start[0]\n"
       L"system will used the default end time!\n"},
      {"small buffer", [](JobConfig& c) { return c.SetBufferSize(4096); },
       L"SETTING ERROR[BUFFER SIZE]!---: size[4096] < min[65536]\n"
       L"system will use the default buffer size[4194304]!\n"},
      {"huge buffer", [](JobConfig& c) { return c.SetBufferSize(4294967295u); },
       L"SETTING ERROR[BUFFER SIZE]!---: size[4294967295] > max[268435456]\n"
       L"system will use the default buffer size[4194304]!\n"},
  };
  for (const Case& c : cases) {
    // Each case uses a fresh config, so one refusal cannot shift the defaults or marks seen by the
    // next.
    JobConfig config;
    console_.Clear();
    EXPECT_FALSE(c.set(config)) << c.name;
    EXPECT_EQ(console_.Errors(), c.message) << c.name;
    // After a refusal every setting-order mark is still 0, and the slice and buffer keep their
    // defaults.
    for (int i = 0; i < int(JobConfig::kSettingCount); ++i) EXPECT_EQ(config.SettingOrder(i), 0) << c.name;
    EXPECT_EQ(config.SplitStart(), 0u);
    EXPECT_EQ(config.SplitEnd(), 57600000u);
    EXPECT_EQ(config.BufferSize(), 4194304u);
  }
}

// A clip name the system refuses is refused with the store path, before
// anything is read or written: on Windows its forbidden characters, a
// trailing dot or blank and the device names; on POSIX nothing of a name
// (a '/' makes it a path).
TEST_F(JobConfigTest, StorePathWithANameTheSystemRefuses) {
  // The platform is told apart by its separator.
  const bool windows = platform::kPathSeparator == L'\\';
  const struct {
    const wchar_t* name;
    bool refused_on_windows;
  } cases[] = {
      {L"a?b.wav", true},  {L"a<b.wav", true},     {L"a|b.wav", true},  {L"a*b.wav", true},
      {L"a\"b.wav", true}, {L"clip.wav.", true},   {L"clip.wav ", true}, {L"CON", true},
      {L"nul.wav", true},  {L"com1.mp3", true},    {L"Lpt9", true},     {L"a\tb.wav", true},
      {L"con1.wav", false}, {L"com0.mp3", false}, {L"a b.wav", false}, {L"caf\u00e9.wav", false},
  };
  for (const auto& c : cases) {
    JobConfig config;
    console_.Clear();
    const std::wstring path = dir_.File(c.name);
    // On POSIX every name here is expected to be accepted.
    const bool refused = windows && c.refused_on_windows;
    EXPECT_EQ(config.SetStoreFilePath(path.c_str()), !refused) << c.name;
    if (refused) {
      EXPECT_EQ(console_.Errors(), std::wstring(L"SETTING ERROR[STORE FILE PATH]!---: file name[") +
                                       c.name + L"] is not allowed by the system\n" +
                                       L"system can't accept store file path[" + path + L"]!\n");
      // A refused store path leaves the path unset rather than keeping the bad text.
      EXPECT_EQ(config.StoreFilePath(), nullptr);
    }
  }
}

// Both bounds are inclusive (65536 and 268435456 pass); one past either bound restores the
// default, not the previous value.
TEST_F(JobConfigTest, RefusedBufferSizeRestoresTheDefault) {
  ASSERT_TRUE(config_.SetBufferSize(65536));
  EXPECT_EQ(config_.BufferSize(), 65536u);
  EXPECT_FALSE(config_.SetBufferSize(65535));
  EXPECT_EQ(config_.BufferSize(), 4194304u);
  ASSERT_TRUE(config_.SetBufferSize(268435456));
  EXPECT_EQ(config_.BufferSize(), 268435456u);
  EXPECT_FALSE(config_.SetBufferSize(268435457));
  EXPECT_EQ(config_.BufferSize(), 4194304u);
}

TEST_F(JobConfigTest, MissingParseFileKeepsThePathUnset) {
  std::wstring missing = dir_.File(L"missing.mp3");
  EXPECT_FALSE(config_.SetParseFilePath(missing.c_str()));
  // The message carries the errno number and the platform's text for it.
  std::wstring expected = L"SETTING ERROR[PARSE FILE PATH]!---: [" + std::to_wstring(ENOENT) +
                          L"]" + platform::ErrorText(ENOENT) +
                          L"\nsystem can't find or open file[" + missing + L"]!\n";
  EXPECT_EQ(console_.Errors(), expected);
  EXPECT_EQ(config_.ParseFilePath(), nullptr);
  console_.Clear();
  // Build fails without printing anything: the setter has already reported the problem.
  EXPECT_FALSE(config_.Build());
  EXPECT_TRUE(console_.Errors().empty());
}

TEST_F(JobConfigTest, MaxPtsBoundsTheSlice) {
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  // Lowering MaxPts pulls the slice end down at once.
  config_.SetMaxPts(3600000);
  EXPECT_EQ(config_.SplitEnd(), 3600000u);
  // The setter accepts an end past MaxPts, but Build clamps the end back to 3600000.
  EXPECT_TRUE(config_.SetSplitEndTime(7200000));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(config_.SplitEnd(), 3600000u);
  EXPECT_EQ(Clip(), dir_.File(L"song[00.00.00@01.00.00].mp3"));
}

TEST_F(JobConfigTest, BuildRefusesAStartPastMaxPts) {
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  // 7200000 is accepted because it lies below the default end; only Build compares it with MaxPts,
  // and prints both times as hh:mm:ss.mmm.
  ASSERT_TRUE(config_.SetSplitStartTime(7200000));
  config_.SetMaxPts(3600000);
  EXPECT_FALSE(config_.Build());
  EXPECT_EQ(console_.Errors(),
            L"BUILD ERROR ---: start_time[02:00:00.000] >= max_pts[01:00:00.000]\n");
}

TEST_F(JobConfigTest, SettingOrderMarks) {
  // Marks count successful settings in call order: include is setting 2, exclude 3 and parse tags
  // 4.
  EXPECT_TRUE(config_.SetIncludeExtensionList(L"mp3"));
  EXPECT_TRUE(config_.SetExcludeExtensionList(L""));  // an empty text is accepted
  EXPECT_EQ(config_.SettingOrder(2), 0);
  EXPECT_EQ(config_.SettingOrder(3), 1);
  EXPECT_STREQ(config_.ExcludeExtensionList(), L"");
  config_.SetParseTags(0);
  EXPECT_EQ(config_.SettingOrder(4), 2);
  EXPECT_TRUE(config_.SetIncludeExtensionList(L"flac"));
  // Setting include again gives it the next number, 3, in place of its old 0.
  EXPECT_EQ(config_.SettingOrder(2), 3);
  // Indexes outside 0 to kSettingCount-1 read as -1.
  EXPECT_EQ(config_.SettingOrder(int(JobConfig::kSettingCount)), -1);
  EXPECT_EQ(config_.SettingOrder(-1), -1);
}

TEST_F(JobConfigTest, ListsAreCutTo260Characters) {
  std::wstring list(300, L'x');
  // The 300-character list is accepted without error and cut to its first 260 characters.
  ASSERT_TRUE(config_.SetIncludeExtensionList(list.c_str()));
  EXPECT_EQ(std::wstring(config_.IncludeExtensionList()), std::wstring(260, L'x'));
  ASSERT_TRUE(config_.SetIncludeExtensionList(L"wav"));
  EXPECT_STREQ(config_.IncludeExtensionList(), L"wav");
}

TEST_F(JobConfigTest, OverLongPathsAreRefusedNotCut) {
  // The path is longer than the platform limit; both setters refuse it with a bracketed error
  // instead of truncating it.
  std::wstring path = dir_.Path() + kSep + std::wstring(platform::kLongestPathChars, L'a');
  EXPECT_FALSE(config_.SetParseFilePath(path.c_str()));
  EXPECT_FALSE(config_.SetStoreFilePath(path.c_str()));
  EXPECT_EQ(config_.ParseFilePath(), nullptr);
  EXPECT_EQ(config_.StoreFilePath(), nullptr);
  EXPECT_NE(console_.Errors().find(L"SETTING ERROR[PARSE FILE PATH]!---: ["), std::wstring::npos);
  EXPECT_NE(console_.Errors().find(L"SETTING ERROR[STORE FILE PATH]!---: ["), std::wstring::npos);
}

// The suffix gives way to "!" where it would make the path reach the
// longest path (Windows) or the name pass the longest name (255 bytes).
TEST_F(JobConfigTest, LongSourceNameGetsAnExclamationMark) {
  constexpr size_t kSuffix = 19;
  constexpr size_t kLongestName = 255;
  // With this stem length, folder + separator + stem + suffix + ".mp3" exactly reaches the longest
  // path.
  const size_t by_path = platform::kLongestPathChars - kSuffix - dir_.Path().size() - 1 - 4;
  // This gives 233: 233+19+4 = 256 bytes, one past the longest name, while 232 gives exactly 255.
  const size_t by_name = kLongestName - kSuffix - 4 + 1;
  // The smaller of the two is the first stem length at which one of the limits is crossed, so "!"
  // replaces the suffix.
  const std::wstring name(std::min(by_path, by_name), L'n');
  std::wstring source = dir_.File(name + L".mp3");
  ASSERT_TRUE(test::WriteFileBytes(source, {1}));
  ASSERT_TRUE(config_.SetParseFilePath(source.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), dir_.File(name + L"!.mp3"));

  // One character less and the suffix fits.
  std::wstring shorter = dir_.File(name.substr(1) + L".mp3");
  ASSERT_TRUE(test::WriteFileBytes(shorter, {1}));
  JobConfig config;
  ASSERT_TRUE(config.SetParseFilePath(shorter.c_str()));
  ASSERT_TRUE(config.Build());
  EXPECT_STREQ(config.StoreFilePath(),
               dir_.File(name.substr(1) + L"[00.00.00@16.00.00].mp3").c_str());
}

// A store folder so long that the suffix would make the clip path reach the
// longest path (in folders of at most 200 characters each).
TEST_F(JobConfigTest, StoreDirectoryWithALongNameGetsAnExclamationMark) {
  std::wstring out = dir_.Path() + kSep;
  const size_t target = platform::kLongestPathChars - 20;
  while (out.size() < target) {
    // Each folder is at most 200 characters; the loop stops within 20 characters of the limit. The
    // suffix adds 27 characters to "song" with ".mp3", but "song!.mp3" adds only 9.
    out += std::wstring(std::min<size_t>(200, target - out.size()), L'd') + kSep;
  }
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config_.SetStoreFilePath(out.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), out + L"song!.mp3");
}

// Paths longer than the classic 260 characters work where the system takes
// them.
TEST_F(JobConfigTest, PathsAsLongAsTheSystemAllows) {
  // The test needs a limit above 300 characters to prove anything.
  if (platform::kLongestPathChars <= 300) GTEST_SKIP() << "the system's longest path is shorter";
  std::wstring folder = dir_.Path() + kSep + std::wstring(150, L'a');
  ASSERT_TRUE(platform::MakeDirectory(folder));
  folder += kSep + std::wstring(150, L'b');
  ASSERT_TRUE(platform::MakeDirectory(folder));
  const std::wstring source = folder + kSep + L"song.mp3";
  ASSERT_TRUE(test::WriteFileBytes(source, {1}));
  // This makes sure the source path really is longer than the classic limit.
  ASSERT_GT(source.size(), 300u);
  ASSERT_TRUE(config_.SetParseFilePath(source.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), folder + kSep + L"song[00.00.00@16.00.00].mp3");
}

// The clip must never name the source: every spelling of it is renamed.
TEST_F(JobConfigTest, ClipNamingTheSourceIsRenamed) {
  std::wstring sub = dir_.Path() + kSep + L"a";
  ASSERT_TRUE(platform::MakeDirectory(sub));
  // "." and ".." segments spell the source's own folder in other text, so the clip would still be
  // the source.
  std::wstring dot = dir_.Path() + kSep + L"." + kSep;
  std::wstring up = sub + kSep + L".." + kSep;
  struct Case {
    const char* name;
    std::wstring store;
    std::wstring expected;
  } cases[] = {
      {"same text", source_, dir_.File(L"son!.mp3")},
      {"dot segment", dot + L"song.mp3", dot + L"son!.mp3"},
      {"parent segment", up + L"song.mp3", up + L"son!.mp3"},
  };
  for (const Case& c : cases) {
    JobConfig config;
    ASSERT_TRUE(config.SetParseFilePath(source_.c_str()));
    ASSERT_TRUE(config.SetStoreFilePath(c.store.c_str()));
    ASSERT_TRUE(config.Build()) << c.name;
    EXPECT_STREQ(config.StoreFilePath(), c.expected.c_str()) << c.name;
  }
  // Build must not have written to the source.
  EXPECT_EQ(test::ReadFileBytes(source_), (test::Bytes{0xFF, 0xFB, 0x90, 0x00}));
}

// Another case of the source's name is the source only where the file system
// ignores case; where it keeps case it is another file, and no reason to
// rename the clip.
TEST_F(JobConfigTest, OtherCaseIsTheSourceOnlyWhereTheFileSystemSaysSo) {
  const std::wstring upper = dir_.File(L"SONG.MP3");
  // Whether the file system ignores case is asked of the file system, so one expectation serves
  // both kinds.
  const bool ignores_case = platform::IsSameFile(upper, source_);
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config_.SetStoreFilePath(upper.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), ignores_case ? dir_.File(L"SON!.MP3") : upper);
}

// A symbolic link at the clip path is replaced by the clip when the job
// ends; the clip path keeps its name whatever the link points at.
TEST_F(JobConfigTest, SymbolicLinkAtTheClipPathIsNotTheSource) {
  const std::wstring link = dir_.File(L"link.mp3");
  // The test is skipped where links cannot be made.
  if (!platform::MakeSymbolicLink(source_, link)) GTEST_SKIP() << "no symbolic links here";
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config_.SetStoreFilePath(link.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), link);
}

// When the "!" form is itself the source, "^" is used instead: "son!" becomes "son^".
TEST_F(JobConfigTest, ClipNamingAMarkedSourceGetsACaret) {
  std::wstring marked = dir_.File(L"son!.mp3");
  ASSERT_TRUE(test::WriteFileBytes(marked, {1}));
  ASSERT_TRUE(config_.SetParseFilePath(marked.c_str()));
  ASSERT_TRUE(config_.SetStoreFilePath(marked.c_str()));
  ASSERT_TRUE(config_.Build());
  EXPECT_EQ(Clip(), dir_.File(L"son^.mp3"));
}

TEST_F(JobConfigTest, HardLinkToTheSourceIsRenamed) {
  std::wstring link = dir_.File(L"link.mp3");
  ASSERT_TRUE(platform::MakeHardLink(source_, link));
  ASSERT_TRUE(config_.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config_.SetStoreFilePath(link.c_str()));
  ASSERT_TRUE(config_.Build());
  // A hard link is the same file as the source, so it is renamed like the source's own path.
  EXPECT_EQ(Clip(), dir_.File(L"lin!.mp3"));

  // The marked names are links to the source as well: no name is left.
  ASSERT_TRUE(platform::MakeHardLink(source_, dir_.File(L"lin!.mp3")));
  ASSERT_TRUE(platform::MakeHardLink(source_, dir_.File(L"lin^.mp3")));
  JobConfig config;
  console_.Clear();
  ASSERT_TRUE(config.SetParseFilePath(source_.c_str()));
  ASSERT_TRUE(config.SetStoreFilePath(link.c_str()));
  // With link.mp3, lin!.mp3 and lin^.mp3 all linked to the source, every candidate is refused and
  // the error names the last one tried.
  EXPECT_FALSE(config.Build());
  EXPECT_EQ(console_.Errors(), L"BUILD ERROR ---: clip path[" + dir_.File(L"lin^.mp3") +
                                   L"] names the source file!\n");
}

TEST(JobFactoryTest, CreatesBothObjects) {
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  std::unique_ptr<JobControl> control(CreateJobControl());
  ASSERT_NE(config, nullptr);
  ASSERT_NE(control, nullptr);
  // A new control starts with no stop requested.
  EXPECT_EQ(control->StopRequested(), 0u);
  control->RequestStop(1);
  EXPECT_EQ(control->StopRequested(), 1u);
}

}  // namespace
