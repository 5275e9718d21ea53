#include "platform/file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/path.h"
#include "support/test_support.h"

namespace {

TEST(FileTest, WritesReadsSeeksAndTells) {
  test::TempDir dir;
  std::wstring path = dir.File(L"data.bin");
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::FileMode::WRITE_TRUNCATE));
  EXPECT_EQ(file.Write("0123456789", 10), 10u);
  EXPECT_EQ(file.Tell(), 10);
  ASSERT_TRUE(file.Close());

  ASSERT_TRUE(file.Open(path, platform::FileMode::READ_WRITE));
  ASSERT_TRUE(file.Seek(-4, platform::SeekOrigin::FROM_END));
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 4u);
  EXPECT_STREQ(buffer, "6789");
  ASSERT_TRUE(file.Seek(2, platform::SeekOrigin::FROM_START));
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
  ASSERT_TRUE(file.Seek(far, platform::SeekOrigin::FROM_START));
  EXPECT_EQ(file.Write("x", 1), 1u);
  EXPECT_EQ(file.Tell(), far + 1);
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Open(path, platform::FileMode::READ));
  ASSERT_TRUE(file.Seek(0, platform::SeekOrigin::FROM_END));
  EXPECT_EQ(file.Tell(), far + 1);
  ASSERT_TRUE(file.Seek(far, platform::SeekOrigin::FROM_START));
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'x');
}

TEST(FileTest, NonAsciiFileNames) {
  test::TempDir dir;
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
  EXPECT_EQ(platform::LastErrorNumber(), ENOENT);
  EXPECT_FALSE(platform::ErrorText(ENOENT).empty());
  // A closed file reads and writes nothing.
  char c;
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
  EXPECT_TRUE(platform::IsSameFile(a, dir.Path() + sep + L"." + sep + L"a.mp3"));
  EXPECT_FALSE(platform::IsSameFile(a, b));
  EXPECT_FALSE(platform::IsSameFile(a, dir.File(L"missing.mp3")));
}

TEST(FileTest, DirectoriesAndTrees) {
  test::TempDir dir;
  EXPECT_TRUE(platform::IsDirectory(dir.Path()));
  std::wstring sub = platform::MakeTempDirectory();
  ASSERT_FALSE(sub.empty());
  EXPECT_TRUE(platform::IsDirectory(sub));
  EXPECT_TRUE(test::WriteFileBytes(sub + platform::kPathSeparator + L"f", {1}));
  EXPECT_FALSE(platform::IsDirectory(sub + platform::kPathSeparator + L"f"));
  EXPECT_TRUE(platform::RemoveTree(sub));
  EXPECT_FALSE(platform::PathExists(sub));
}

}  // namespace
