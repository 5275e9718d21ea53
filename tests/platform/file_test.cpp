/*
 * Exercises platform::File and the platform path helpers against real files, each test in its own
 * fresh test::TempDir. Most tests write fixtures with test::WriteFileBytes, act through the
 * platform calls, then check the result by reading the bytes back or by comparing kinds and
 * identities. Tests that need symbolic links or FIFOs skip the rest of the test when the system
 * cannot make them, so checks after such a guard run only where those exist. A write fault stays
 * in force from InjectWriteFault until ClearWriteFault, so a test that injects one must clear it
 * before it expects normal writes.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/path.h"
#include "platform/text.h"
#include "support/test_support.h"

namespace {

TEST(FileTest, WritesReadsSeeksAndTells) {
  test::TempDir dir;
  std::wstring path = dir.File(L"data.bin");
  platform::File file;
  // WRITE_TRUNCATE starts from an empty file, so after ten bytes are written the position is 10.
  ASSERT_TRUE(file.Open(path, platform::FileMode::WRITE_TRUNCATE));
  EXPECT_EQ(file.Write("0123456789", 10), 10u);
  EXPECT_EQ(file.Tell(), 10);
  ASSERT_TRUE(file.Close());

  // Reopening with READ_WRITE keeps the ten bytes, and the same File object is reused after Close.
  ASSERT_TRUE(file.Open(path, platform::FileMode::READ_WRITE));
  // Seeking -4 from the end lands at offset 6, so a read that asks for 8 gets only the 4 bytes
  // left, "6789"; the zeroed buffer supplies the terminator that EXPECT_STREQ needs.
  ASSERT_TRUE(file.Seek(-4, platform::SeekOrigin::FROM_END));
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 4u);
  EXPECT_STREQ(buffer, "6789");
  ASSERT_TRUE(file.Seek(2, platform::SeekOrigin::FROM_START));
  // Writing "ab" at offset 2 overwrites in place and leaves the position at 4, so one byte
  // FROM_CURRENT gives 5; the file ends as "01ab456789".
  EXPECT_EQ(file.Write("ab", 2), 2u);
  ASSERT_TRUE(file.Seek(1, platform::SeekOrigin::FROM_CURRENT));
  EXPECT_EQ(file.Tell(), 5);
  EXPECT_FALSE(file.HasError());
  ASSERT_TRUE(file.Close());
  test::Bytes bytes = test::ReadFileBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "01ab456789");
}

TEST(FileTest, PositionsBeyondFourGibibytes) {
  test::TempDir dir;
  std::wstring path = dir.File(L"sparse.bin");
  const int64_t far = (int64_t(5) << 30) + 3;  // past 4 GiB and 2 GiB
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::FileMode::WRITE_TRUNCATE));
  // far works out to 5 × 1073741824 + 3 = 5368709123; seeking there in an empty file and writing
  // one byte must give a position of far + 1.
  ASSERT_TRUE(file.Seek(far, platform::SeekOrigin::FROM_START));
  EXPECT_EQ(file.Write("x", 1), 1u);
  EXPECT_EQ(file.Tell(), far + 1);
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Open(path, platform::FileMode::READ));
  // Seeking 0 from the end after reopening reports the size, far + 1, so the size must not be cut
  // to 32 bits either.
  ASSERT_TRUE(file.Seek(0, platform::SeekOrigin::FROM_END));
  EXPECT_EQ(file.Tell(), far + 1);
  ASSERT_TRUE(file.Seek(far, platform::SeekOrigin::FROM_START));
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'x');
}

TEST(FileTest, NonAsciiFileNames) {
  test::TempDir dir;
  // The name mixes a Latin-1 letter with a character above U+00FF, so the conversion to the
  // system's file name form is exercised in both directions.
  std::wstring path = dir.File(L"caf\u00E9 \u266B.mp3");
  ASSERT_TRUE(test::WriteFileBytes(path, {1, 2, 3}));
  EXPECT_TRUE(platform::PathExists(path));
  EXPECT_EQ(test::ReadFileBytes(path), (test::Bytes{1, 2, 3}));
  EXPECT_TRUE(platform::RemoveFile(path));
  EXPECT_FALSE(platform::PathExists(path));
}

TEST(FileTest, OpenFailureKeepsTheErrorNumber) {
  test::TempDir dir;
  platform::File file;
  EXPECT_FALSE(file.Open(dir.File(L"missing.mp3"), platform::FileMode::READ));
  EXPECT_FALSE(file.IsOpen());
  // LastErrorNumber keeps the failed open's error number, ENOENT for a missing file, and ErrorText
  // gives a non-empty text for it.
  EXPECT_EQ(platform::LastErrorNumber(), ENOENT);
  EXPECT_FALSE(platform::ErrorText(ENOENT).empty());
  // A closed file reads and writes nothing.
  char c;
  // On a File that never opened, Read returns 0 and Tell returns -1.
  EXPECT_EQ(file.Read(&c, 1), 0u);
  EXPECT_EQ(file.Tell(), -1);
}

TEST(FileTest, IsSameFileComparesIdentityNotSpelling) {
  test::TempDir dir;
  std::wstring a = dir.File(L"a.mp3");
  std::wstring b = dir.File(L"b.mp3");
  ASSERT_TRUE(test::WriteFileBytes(a, {1}));
  ASSERT_TRUE(test::WriteFileBytes(b, {1}));
  std::wstring sep(1, platform::kPathSeparator);
  EXPECT_TRUE(platform::IsSameFile(a, a));
  // "dir/./a.mp3" spells the same file differently and must compare equal; a missing path never
  // matches an existing one.
  EXPECT_TRUE(platform::IsSameFile(a, dir.Path() + sep + L"." + sep + L"a.mp3"));
  EXPECT_FALSE(platform::IsSameFile(a, b));
  EXPECT_FALSE(platform::IsSameFile(a, dir.File(L"missing.mp3")));
}

TEST(FileTest, DirectoriesAndTrees) {
  test::TempDir dir;
  EXPECT_TRUE(platform::IsDirectory(dir.Path()));
  // MakeTempDirectory gives a directory apart from dir, so the test removes it with RemoveTree,
  // which must also take the file inside.
  std::wstring sub = platform::MakeTempDirectory();
  ASSERT_FALSE(sub.empty());
  EXPECT_TRUE(platform::IsDirectory(sub));
  EXPECT_TRUE(test::WriteFileBytes(sub + platform::kPathSeparator + L"f", {1}));
  EXPECT_FALSE(platform::IsDirectory(sub + platform::kPathSeparator + L"f"));
  EXPECT_TRUE(platform::RemoveTree(sub));
  EXPECT_FALSE(platform::PathExists(sub));
}

// A name whose bytes are not UTF-8 names its own file, not a look-alike.
TEST(FileTest, FileNameBytesThatAreNotUtf8) {
  // The separator tells Windows from POSIX here.
  if (platform::kPathSeparator == L'\\') GTEST_SKIP() << "Windows file names are UTF-16";
  test::TempDir dir;
  // On POSIX the name keeps the raw 0xFF byte: the listing returns exactly that name, and the name
  // built from the UTF-8 bytes of U+FFFD names no file.
  const std::wstring name = platform::FileNameFromBytes("tone\xFF.wav");
  ASSERT_TRUE(test::WriteFileBytes(dir.File(name), {7}));
  EXPECT_EQ(platform::ListDirectory(dir.Path()), std::vector<std::wstring>{name});
  EXPECT_EQ(test::ReadFileBytes(dir.File(name)), test::Bytes{7});
  EXPECT_FALSE(platform::PathExists(dir.File(platform::FileNameFromBytes("tone\xEF\xBF\xBD.wav"))));
}

TEST(FileTest, KindsOfPathsWithAndWithoutLinks) {
  test::TempDir dir;
  const std::wstring file = dir.File(L"a.mp3");
  ASSERT_TRUE(test::WriteFileBytes(file, {1}));
  // KindOf follows links and EntryKindOf does not; for a regular file the two agree.
  EXPECT_EQ(platform::KindOf(file), platform::PathKind::REGULAR);
  EXPECT_EQ(platform::KindOf(dir.Path()), platform::PathKind::DIRECTORY);
  EXPECT_EQ(platform::KindOf(dir.File(L"none")), platform::PathKind::MISSING);
  EXPECT_EQ(platform::EntryKindOf(file), platform::PathKind::REGULAR);
  const std::wstring fifo = dir.File(L"pipe.mp3");
  // A FIFO is expected to be OTHER; the check runs only where MakeFifo succeeds.
  if (platform::MakeFifo(fifo)) {
    EXPECT_EQ(platform::KindOf(fifo), platform::PathKind::OTHER);
  }
  const std::wstring link = dir.File(L"link.mp3");
  if (!platform::MakeSymbolicLink(file, link)) GTEST_SKIP() << "no symbolic links here";
  EXPECT_EQ(platform::KindOf(link), platform::PathKind::REGULAR);
  EXPECT_EQ(platform::EntryKindOf(link), platform::PathKind::SYMBOLIC_LINK);
  const std::wstring dangling = dir.File(L"dangling.mp3");
  // A dangling link is MISSING when followed by KindOf, while EntryKindOf still sees the link
  // itself.
  ASSERT_TRUE(platform::MakeSymbolicLink(dir.File(L"none"), dangling));
  EXPECT_EQ(platform::KindOf(dangling), platform::PathKind::MISSING);
  EXPECT_EQ(platform::EntryKindOf(dangling), platform::PathKind::SYMBOLIC_LINK);
}

TEST(FileTest, IdentityOfAnOpenFileAPathAndALink) {
  test::TempDir dir;
  const std::wstring file = dir.File(L"a.mp3");
  const std::wstring other = dir.File(L"b.mp3");
  ASSERT_TRUE(test::WriteFileBytes(file, {1}));
  ASSERT_TRUE(test::WriteFileBytes(other, {1}));
  platform::File open;
  ASSERT_TRUE(open.Open(file, platform::FileMode::READ));
  // The identity of an open handle equals both the followed and the unfollowed identity of its
  // plain file path.
  EXPECT_TRUE(open.Identity() == platform::IdentityOf(file));
  EXPECT_TRUE(open.Identity() == platform::EntryIdentityOf(file));
  EXPECT_FALSE(open.Identity() == platform::IdentityOf(other));
  // Two lookups of a missing path never compare equal, so a failed lookup cannot pass for a match.
  EXPECT_FALSE(platform::IdentityOf(dir.File(L"none")) == platform::IdentityOf(dir.File(L"none")));
  const std::wstring hard = dir.File(L"hard.mp3");
  // A hard link is the same file even as an entry, so EntryIdentityOf matches; a symbolic link
  // matches only when it is followed.
  ASSERT_TRUE(platform::MakeHardLink(file, hard));
  EXPECT_TRUE(open.Identity() == platform::EntryIdentityOf(hard));
  const std::wstring link = dir.File(L"link.mp3");
  if (!platform::MakeSymbolicLink(file, link)) GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(open.Identity() == platform::IdentityOf(link));
  EXPECT_FALSE(open.Identity() == platform::EntryIdentityOf(link));
}

// Reading never waits on something that is not a regular file.
TEST(FileTest, ReadingRefusesWhatIsNotARegularFile) {
  test::TempDir dir;
  platform::File file;
  // Opening a directory for reading must fail.
  EXPECT_FALSE(file.Open(dir.Path(), platform::FileMode::READ));
  const std::wstring fifo = dir.File(L"pipe.mp3");
  if (!platform::MakeFifo(fifo)) GTEST_SKIP() << "no FIFOs here";
  EXPECT_FALSE(file.Open(fifo, platform::FileMode::READ));  // returns, with no writer
  // The failed open reports EINVAL and leaves the File closed.
  EXPECT_EQ(file.ErrorNumber(), EINVAL);
  EXPECT_FALSE(file.IsOpen());
}

TEST(FileTest, CreateNewNeverTouchesWhatIsThere) {
  test::TempDir dir;
  const std::wstring existing = dir.File(L"keep.wav");
  ASSERT_TRUE(test::WriteFileBytes(existing, {1, 2, 3}));
  platform::File file;
  // CREATE_EXCLUSIVE fails with EEXIST on an existing file and leaves that file's bytes untouched.
  EXPECT_FALSE(file.Open(existing, platform::FileMode::CREATE_EXCLUSIVE));
  EXPECT_EQ(file.ErrorNumber(), EEXIST);
  EXPECT_EQ(test::ReadFileBytes(existing), (test::Bytes{1, 2, 3}));
  const std::wstring fresh = dir.File(L"new.wav");
  ASSERT_TRUE(file.Open(fresh, platform::FileMode::CREATE_EXCLUSIVE));
  EXPECT_EQ(file.Write("ab", 2), 2u);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFileBytes(fresh), (test::Bytes{'a', 'b'}));
  // A link, even one to nowhere, is not followed.
  const std::wstring link = dir.File(L"link.wav");
  const std::wstring target = dir.File(L"target.wav");
  if (!platform::MakeSymbolicLink(target, link)) GTEST_SKIP() << "no symbolic links here";
  // The open through the dangling link fails, and the link's target is not created.
  EXPECT_FALSE(file.Open(link, platform::FileMode::CREATE_EXCLUSIVE));
  EXPECT_FALSE(platform::PathExists(target));
}

TEST(FileTest, TemporaryFilesAreNewAndBesideTheirPath) {
  test::TempDir dir;
  const std::wstring clip = dir.File(L"clip.mp3");
  platform::File first, second;
  std::wstring first_path, second_path;
  // Two calls for the same clip path give two different names in the clip's directory; the clip
  // itself is never created, so the listing holds just those two.
  ASSERT_TRUE(platform::CreateTemporaryBeside(clip, &first, &first_path));
  ASSERT_TRUE(platform::CreateTemporaryBeside(clip, &second, &second_path));
  EXPECT_NE(first_path, second_path);
  EXPECT_EQ(platform::SplitPath(first_path).directory, platform::SplitPath(clip).directory);
  std::vector<std::wstring> names = platform::ListDirectory(dir.Path());
  EXPECT_EQ(names.size(), 2u);
  EXPECT_FALSE(platform::PathExists(clip));
  platform::File nowhere;
  std::wstring unused;
  // A parent directory that does not exist makes the call fail with ENOENT.
  EXPECT_FALSE(platform::CreateTemporaryBeside(dir.File(L"missing") + L"/clip.mp3", &nowhere,
                                               &unused));
  EXPECT_EQ(platform::LastErrorNumber(), ENOENT);
}

// A replaced link is gone; the file it pointed at keeps its bytes.
// Only the names of our temporary files go, and of those only the ones no
// writer holds (a clip being written) and not written in the last moments.
TEST(FileTest, LeftOverTemporaryFilesAreRemovedUnlessHeldOrRecent) {
  test::TempDir dir;
  const std::wstring clip = dir.File(L"clip.mp3");
  platform::File held;
  std::wstring held_path;
  ASSERT_TRUE(platform::CreateTemporaryBeside(clip, &held, &held_path));
  platform::TemporaryFileLock lock;
  (void)lock.Hold(held_path);
  // Only names of exactly this shape count as temporary files: leading dot, this prefix, twelve
  // hexadecimal digits and ".part"; each entry in others misses by one of these.
  const std::wstring left_over = dir.File(L".trimlet-0123456789ab.part");
  const std::vector<std::wstring> others = {
      dir.File(L".trimlet-0123456789a.part"),   // one digit short
      dir.File(L".trimlet-0123456789ag.part"),  // not hexadecimal
      dir.File(L"trimlet-0123456789ab.part"),   // no leading dot
      dir.File(L".trimlet-0123456789ab.mp3"),
  };
  for (const std::wstring& path : others) ASSERT_TRUE(test::WriteFileBytes(path, {1}));
  ASSERT_TRUE(test::WriteFileBytes(left_over, {1}));

  // With a minimum age of 3600 the freshly written left-over is too recent, so nothing goes; with
  // 0 only left_over goes, since held_path is held and the others do not match.
  EXPECT_TRUE(platform::RemoveLeftOverTemporaryFiles(dir.Path(), 3600).empty());
  EXPECT_EQ(platform::RemoveLeftOverTemporaryFiles(dir.Path(), 0),
            std::vector<std::wstring>{left_over});
  EXPECT_FALSE(platform::PathExists(left_over));
  EXPECT_TRUE(platform::PathExists(held_path));
  for (const std::wstring& path : others) EXPECT_TRUE(platform::PathExists(path));

  // Once its writer lets go, the temporary file is a left-over too.
  held.Close();
  // Once the handle is closed and the lock released, held_path matches the same rule and is the
  // only name the next sweep with age 0 returns.
  lock.Release();
  EXPECT_EQ(platform::RemoveLeftOverTemporaryFiles(dir.Path(), 0),
            std::vector<std::wstring>{held_path});
}

TEST(FileTest, RenameOverReplacesLinksAndFilesNeverTheirTargets) {
  test::TempDir dir;
  const std::wstring target = dir.File(L"victim.txt");
  const std::wstring clip = dir.File(L"clip.mp3");
  const std::wstring part = dir.File(L"clip.part");
  ASSERT_TRUE(test::WriteFileBytes(target, {9, 9}));
  ASSERT_TRUE(test::WriteFileBytes(clip, {1}));
  ASSERT_TRUE(test::WriteFileBytes(part, {2}));
  // RenameOver replaces the existing clip and removes the name part; a second call, with part
  // gone, fails with ENOENT.
  ASSERT_TRUE(platform::RenameOver(part, clip));
  EXPECT_EQ(test::ReadFileBytes(clip), test::Bytes{2});
  EXPECT_FALSE(platform::PathExists(part));
  EXPECT_FALSE(platform::RenameOver(part, clip));
  EXPECT_EQ(platform::LastErrorNumber(), ENOENT);
  if (!platform::MakeSymbolicLink(target, dir.File(L"link.mp3"))) {
    GTEST_SKIP() << "no symbolic links here";
  }
  ASSERT_TRUE(test::WriteFileBytes(part, {3}));
  // Renaming over a symbolic link replaces the link entry with a regular file, while the link's
  // target keeps {9, 9}.
  ASSERT_TRUE(platform::RenameOver(part, dir.File(L"link.mp3")));
  EXPECT_EQ(platform::EntryKindOf(dir.File(L"link.mp3")), platform::PathKind::REGULAR);
  EXPECT_EQ(test::ReadFileBytes(dir.File(L"link.mp3")), test::Bytes{3});
  EXPECT_EQ(test::ReadFileBytes(target), (test::Bytes{9, 9}));
}

// The tests' stand-in for a full disk: a short write and a failed flush,
// each with the system's reason.
TEST(FileTest, InjectedWriteFaults) {
  test::TempDir dir;
  platform::File file;
  ASSERT_TRUE(file.Open(dir.File(L"a.bin"), platform::FileMode::CREATE_EXCLUSIVE));
  platform::WriteFault fault;
  // The fault lets 5 more bytes through, then fails with ENOSPC: the first 4-byte write fits, the
  // second gets only 1 byte, "4", and sets ENOSPC, while Flush still succeeds because fail_flush
  // is unset.
  fault.accepted_bytes = 5;
  fault.error_number = ENOSPC;
  platform::InjectWriteFault(fault);
  EXPECT_EQ(file.Write("0123", 4), 4u);
  EXPECT_EQ(file.ErrorNumber(), 0);
  EXPECT_EQ(file.Write("4567", 4), 1u);
  EXPECT_EQ(file.ErrorNumber(), ENOSPC);
  EXPECT_TRUE(file.Flush());
  // Injecting again with fail_flush makes Flush fail with EIO; after ClearWriteFault flushes and
  // writes work again, so the file holds "01234" then "89".
  fault.fail_flush = true;
  fault.error_number = EIO;
  platform::InjectWriteFault(fault);
  EXPECT_FALSE(file.Flush());
  EXPECT_EQ(file.ErrorNumber(), EIO);
  platform::ClearWriteFault();
  EXPECT_TRUE(file.Flush());
  EXPECT_EQ(file.Write("89", 2), 2u);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFileBytes(dir.File(L"a.bin")), (test::Bytes{'0', '1', '2', '3', '4', '8', '9'}));
}

}  // namespace
