#include "io/media_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "io/clip_writer.h"
#include "io/reader_fixture.h"
#include "platform/file.h"
#include "support/test_support.h"

namespace {

using test::Bytes;
using test::PatternByte;
using test::PatternBytes;
using test::TempDir;

constexpr uint64_t kSmallBuffer = MediaReader::kMinimumBufferSize;
constexpr uint64_t kSmallCapacity = kSmallBuffer - MediaReader::kZeroTailBytes;  // 64512

bool IsAllZero(const uint8_t* p, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i)
    if (p[i] != 0) return false;
  return true;
}

class MediaReaderTest : public ::testing::Test {
 protected:
  // Opens a pattern source of `size` bytes with the smallest window.
  void OpenPattern(uint64_t size) {
    path_ = test::WritePatternFile(dir_, L"source.bin", size);
    ASSERT_TRUE(reader_.SetBufferSize(kSmallBuffer));
    ASSERT_TRUE(reader_.OpenSource(path_));
  }
  void ExpectPatternAt(uint64_t position, uint64_t count) {
    ASSERT_EQ(reader_.Position(), position);
    const uint8_t* p = reader_.Peek(count);
    ASSERT_NE(p, nullptr);
    for (uint64_t i = 0; i < count; ++i)
      ASSERT_EQ(p[i], PatternByte(position + i)) << "at " << position + i;
  }

  // Random moves and looks over a pattern source of `size` bytes, checked
  // after every step.
  void RandomWalk(uint64_t size);

  TempDir dir_;
  std::wstring path_;
  MediaReader reader_;
  test::ConsoleCapture console_;
};

TEST_F(MediaReaderTest, BufferSizeHasAMinimum) {
  EXPECT_FALSE(reader_.SetBufferSize(65535));
  EXPECT_EQ(reader_.BufferSize(), MediaReader::kDefaultBufferSize);
  EXPECT_TRUE(reader_.SetBufferSize(65536));
  EXPECT_EQ(reader_.WindowCapacity(), 64512u);
}

TEST_F(MediaReaderTest, MissingSourcePrintsTheOpenLine) {
  std::wstring path = dir_.File(L"missing.mp3");
  EXPECT_FALSE(reader_.OpenSource(path));
  EXPECT_EQ(console_.Errors(), L"File[" + path + L"] not exist OR can't be opend!\n");
  EXPECT_FALSE(reader_.HasSource());
  EXPECT_EQ(reader_.Position(), 0u);
  EXPECT_EQ(reader_.PeekU32BE(), 0u);
}

TEST_F(MediaReaderTest, EmptySourceSeesZerosAndIsAtEnd) {
  OpenPattern(0);
  EXPECT_TRUE(reader_.AtEnd());
  const uint8_t* p = reader_.Peek(100);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(IsAllZero(p, 100));
  reader_.Skip(10);
  EXPECT_EQ(reader_.Position(), 0u);
  EXPECT_TRUE(reader_.Seek(0, SeekFrom::FROM_START));
  EXPECT_TRUE(reader_.Seek(0, SeekFrom::FROM_END));
  EXPECT_FALSE(reader_.Seek(-1, SeekFrom::FROM_END));
  const uint8_t zero = 0;
  EXPECT_FALSE(reader_.Search(&zero, 1, 100));
  EXPECT_EQ(reader_.Position(), 0u);
  EXPECT_TRUE(reader_.AtEnd());
  EXPECT_EQ(console_.Errors(), L"");
}

TEST_F(MediaReaderTest, PeekAtTheLastBytesSeesZerosPastTheEnd) {
  OpenPattern(1000);
  reader_.Skip(996);
  const uint8_t* p = reader_.Peek(16);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], PatternByte(996 + i));
  EXPECT_TRUE(IsAllZero(p + 4, 12));
  EXPECT_FALSE(reader_.AtEnd());
  reader_.Skip(3);
  EXPECT_FALSE(reader_.AtEnd());
  reader_.Skip(1);
  EXPECT_TRUE(reader_.AtEnd());
  reader_.Skip(50);  // past the end: the cursor rests at the end
  EXPECT_EQ(reader_.Position(), 1000u);
  EXPECT_TRUE(reader_.AtEnd());
}

TEST_F(MediaReaderTest, SourceOfExactlyWholeWindowsEndsWithoutAFurtherRead) {
  OpenPattern(2 * kSmallCapacity);
  reader_.Skip(int64_t(2 * kSmallCapacity - 1));
  EXPECT_FALSE(reader_.AtEnd());
  EXPECT_EQ(reader_.ReadU8(), PatternByte(2 * kSmallCapacity - 1));
  EXPECT_TRUE(reader_.AtEnd());
  EXPECT_EQ(reader_.Position(), 2 * kSmallCapacity);
}

// Take gives what the window holds at the cursor, refilling from the cursor
// when it holds nothing, and moves past it; none at the end.
TEST_F(MediaReaderTest, TakeGivesTheBytesAtTheCursorAndMovesPastThem) {
  OpenPattern(3 * kSmallCapacity);
  reader_.Skip(100);
  uint64_t got = 0;
  const uint8_t* bytes = reader_.Take(50, &got);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(got, 50u);
  EXPECT_EQ(Bytes(bytes, bytes + got), PatternBytes(100, 50));
  EXPECT_EQ(reader_.Position(), 150u);
  // The rest of the window, then the next one from the cursor on.
  bytes = reader_.Take(10 * kSmallCapacity, &got);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(Bytes(bytes, bytes + got), PatternBytes(150, got));
  const uint64_t at = reader_.Position();
  EXPECT_EQ(at, 150 + got);
  bytes = reader_.Take(kSmallCapacity, &got);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(got, kSmallCapacity);
  EXPECT_EQ(Bytes(bytes, bytes + got), PatternBytes(at, got));
  reader_.SeekTo(3 * kSmallCapacity - 3);
  bytes = reader_.Take(100, &got);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(reader_.Take(100, &got), nullptr);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(reader_.AtEnd());
}

TEST_F(MediaReaderTest, SeekFromTheEnd) {
  OpenPattern(100);
  ASSERT_TRUE(reader_.Seek(-32, SeekFrom::FROM_END));
  ExpectPatternAt(68, 32);

  TempDir other;
  MediaReader shorter;
  ASSERT_TRUE(shorter.OpenSource(test::WritePatternFile(other, L"short.bin", 20)));
  shorter.Skip(5);
  EXPECT_FALSE(shorter.Seek(-32, SeekFrom::FROM_END));
  EXPECT_EQ(shorter.Position(), 5u);
  EXPECT_EQ(shorter.PeekU8(), PatternByte(5));
}

TEST_F(MediaReaderTest, SeekInsideTheWindowMovesTheCursorOnly) {
  OpenPattern(3 * kSmallCapacity);
  ASSERT_TRUE(reader_.Seek(0, SeekFrom::FROM_START));  // the window is [0, capacity)
  ASSERT_TRUE(reader_.Seek(10, SeekFrom::FROM_START));
  // The file changes under the window: a seek inside it reads nothing.
  const uint8_t changed[2] = {0xAA, 0x55};
  {
    platform::File file;
    ASSERT_TRUE(file.Open(path_, platform::FileMode::READ_WRITE));
    ASSERT_TRUE(file.Seek(10, platform::SeekOrigin::FROM_START));
    ASSERT_EQ(file.Write(changed, 2), 2u);
  }
  ASSERT_TRUE(reader_.Seek(5000, SeekFrom::FROM_START));
  ASSERT_TRUE(reader_.Seek(10, SeekFrom::FROM_START));
  ExpectPatternAt(10, 2);
  // Just past the window: the window is read again, and the change shows
  // once the start is read again too.
  ASSERT_TRUE(reader_.Seek(int64_t(kSmallCapacity), SeekFrom::FROM_START));
  ExpectPatternAt(kSmallCapacity, 8);
  ASSERT_TRUE(reader_.Seek(10, SeekFrom::FROM_START));
  EXPECT_EQ(std::memcmp(reader_.Peek(2), changed, 2), 0);
}

TEST_F(MediaReaderTest, SeekPastTheEndRestsAtTheEnd) {
  OpenPattern(300);
  EXPECT_TRUE(reader_.Seek(5000, SeekFrom::FROM_START));
  EXPECT_EQ(reader_.Position(), 300u);
  EXPECT_TRUE(reader_.AtEnd());
  EXPECT_FALSE(reader_.Seek(-1, SeekFrom::FROM_START));
  EXPECT_EQ(reader_.Position(), 300u);
}

TEST_F(MediaReaderTest, PeekBits) {
  Bytes bytes = {0xAB, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xEF, 0x10};
  std::wstring path = dir_.File(L"bits.bin");
  ASSERT_TRUE(test::WriteFileBytes(path, bytes));
  ASSERT_TRUE(reader_.OpenSource(path));
  struct Case {
    uint32_t offset, count;
    uint64_t expected;
  };
  const Case cases[] = {
      {4, 12, 0xBCD},
      {0, 64, 0xABCD0123456789EFull},
      {0, 1, 1},
      {1, 3, 0x2},               // 1010 1011: bits 1-3 are 010
      {12, 8, 0xD0},             // low nibble of 0xCD, high nibble of 0x01
      {7, 57, 0xABCD0123456789EFull & ((1ull << 57) - 1)},
      {8, 64, 0xCD0123456789EF10ull},
      {0, 0, 0},                 // not a field
      {0, 65, 0},
      {7, 58, 0},                // runs past 64 bits from the first byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(reader_.PeekBits(c.offset, c.count), c.expected) << c.offset << "/" << c.count;
  EXPECT_EQ(reader_.Position(), 0u);
}

TEST_F(MediaReaderTest, TypedReadsAdvance) {
  Bytes bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
  std::wstring path = dir_.File(L"typed.bin");
  ASSERT_TRUE(test::WriteFileBytes(path, bytes));
  ASSERT_TRUE(reader_.OpenSource(path));
  EXPECT_EQ(reader_.PeekU32BE(), 0x12345678u);
  EXPECT_EQ(reader_.PeekU32LE(), 0x78563412u);
  EXPECT_EQ(reader_.ReadU8(), 0x12);
  EXPECT_EQ(reader_.ReadU16BE(), 0x3456);
  EXPECT_EQ(reader_.ReadU32LE(), 0xDEBC9A78u);
  EXPECT_TRUE(reader_.AtEnd());
  EXPECT_EQ(reader_.ReadU16BE(), 0);  // past the end: zeros
  uint8_t out[3] = {9, 9, 9};
  reader_.SeekTo(4);
  reader_.CopyOut(out, 3);
  EXPECT_EQ(out[0], 0x9A);
  EXPECT_EQ(out[2], 0xDE);
}

// A look larger than the whole window grows the window: every byte asked
// for is there, and past the end of the source they are zeros.
TEST_F(MediaReaderTest, PeekLargerThanTheWindowGrowsIt) {
  OpenPattern(300000);
  reader_.Skip(1000);
  const uint8_t* p = reader_.PeekAt(10, 200000);
  ASSERT_NE(p, nullptr);
  EXPECT_GE(reader_.WindowCapacity(), 200010u);
  EXPECT_EQ(Bytes(p, p + 200000), PatternBytes(1010, 200000));
  EXPECT_EQ(reader_.Position(), 1000u);

  reader_.SeekTo(250000);
  p = reader_.Peek(4u << 20);  // 4 MiB, most of it past the end
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Bytes(p, p + 50000), PatternBytes(250000, 50000));
  EXPECT_TRUE(IsAllZero(p + 50000, (4u << 20) - 50000));
  ExpectPatternAt(250000, 16);
}

TEST_F(MediaReaderTest, WindowThatCannotBeAllocated) {
  path_ = test::WritePatternFile(dir_, L"source.bin", 100);
  ASSERT_TRUE(reader_.SetBufferSize((1ull << 63) + 0x12345));
  ASSERT_TRUE(reader_.OpenSource(path_));
  EXPECT_FALSE(reader_.Seek(0, SeekFrom::FROM_START));
  EXPECT_EQ(console_.Errors(), L"Memory not enough[0x12345]!\n");
  EXPECT_EQ(reader_.Peek(4), nullptr);
  EXPECT_EQ(reader_.ReadU8(), 0);
  uint64_t got = 1;
  EXPECT_EQ(reader_.Take(10, &got), nullptr);
  EXPECT_EQ(got, 0u);
  const uint8_t byte = 1;
  EXPECT_FALSE(reader_.Search(&byte, 1, 10));
  EXPECT_EQ(reader_.Position(), 0u);
}

TEST_F(MediaReaderTest, ImpossibleLookGivesNone) {
  OpenPattern(100);
  EXPECT_EQ(reader_.PeekAt(~uint64_t(0) - 4, 16), nullptr);
  EXPECT_NE(console_.Errors().find(L"Memory not enough[0x"), std::wstring::npos);
  ExpectPatternAt(0, 16);  // the reader goes on
}

// Random moves over a source of many small windows, checked against the
// pattern after every step.
// Both ways of reading: through the window and over a map of the source.
TEST_F(MediaReaderTest, RandomWalkMatchesTheSource) {
  for (bool mapped : {false, true}) {
    SCOPED_TRACE(mapped ? "mapped" : "read through the window");
    reader_.UseSourceMap(mapped);
    RandomWalk(10 * kSmallCapacity + 777);
    if (mapped && !reader_.IsMapped()) ADD_FAILURE() << "a regular file can be mapped";
  }
}

void MediaReaderTest::RandomWalk(uint64_t size) {
  OpenPattern(size);
  std::mt19937_64 random(12345);
  uint64_t expected = 0;
  for (int step = 0; step < 3000; ++step) {
    uint64_t choice = random() % 6;
    int64_t distance = int64_t(random() % (choice < 2 ? 200 : 3 * kSmallCapacity));
    if (choice % 3 == 0) {
      reader_.Skip(distance);
      expected = std::min(expected + uint64_t(distance), size);
    } else if (choice % 3 == 1) {
      reader_.Back(distance);
      expected = uint64_t(distance) > expected ? 0 : expected - uint64_t(distance);
    } else {
      expected = random() % (size + 1);
      ASSERT_TRUE(reader_.Seek(int64_t(expected), SeekFrom::FROM_START));
    }
    ASSERT_EQ(reader_.Position(), expected) << "step " << step;
    uint64_t look = std::min<uint64_t>(random() % 100, size - expected);
    ExpectPatternAt(expected, look);
    // A look past the end sees the last bytes, then zeros.
    const uint8_t* past = reader_.Peek(size - expected + 2000);
    ASSERT_NE(past, nullptr);
    ASSERT_TRUE(IsAllZero(past + (size - expected), 2000)) << "step " << step;
    ASSERT_EQ(reader_.AtEnd(), expected == size);
  }
}

// The window is not cleared between fills: a look past the end of a short
// source must still see zeros where a longer source's bytes were before,
// also beyond the zero band that every fill clears.
TEST_F(MediaReaderTest, LookPastTheEndSeesZerosWhereEarlierBytesWere) {
  OpenPattern(3 * kSmallCapacity);
  reader_.Skip(int64_t(kSmallCapacity) / 2);
  ASSERT_NE(reader_.Peek(kSmallCapacity / 2), nullptr);  // the window full of pattern
  const std::wstring short_path = test::WritePatternFile(dir_, L"short.bin", 1000);
  ASSERT_TRUE(reader_.OpenSource(short_path));
  const uint8_t* p = reader_.Peek(20000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Bytes(p, p + 1000), PatternBytes(0, 1000));
  EXPECT_TRUE(IsAllZero(p + 1000, 19000));
}

// A mapped source cut short under the map: a look at what is no longer
// there sees zeros rather than ending the process, and the reader tells
// that the source changed.
TEST_F(MediaReaderTest, MappedSourceCutShortSeesZerosAndTellsTheChange) {
  reader_.UseSourceMap(true);
  constexpr uint64_t kSize = 1 << 20;
  OpenPattern(kSize);
  if (!reader_.IsMapped()) GTEST_SKIP() << "no map of the source here";
  ExpectPatternAt(0, 64);
  EXPECT_FALSE(reader_.SourceChanged());
  // Windows refuses to cut a file that has a view.
  std::error_code refused;
  std::filesystem::resize_file(std::filesystem::path(path_), 4096, refused);
  if (refused) GTEST_SKIP() << "a mapped file cannot be cut here";
  reader_.SeekTo(kSize / 2);
  const uint8_t* p = reader_.Peek(64);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(IsAllZero(p, 64));
  EXPECT_TRUE(reader_.SourceChanged());
}

TEST_F(MediaReaderTest, SecondSourceReplacesTheFirst) {
  OpenPattern(5000);
  reader_.Skip(4000);
  TempDir other;
  ASSERT_TRUE(reader_.OpenSource(test::WritePatternFile(other, L"empty.bin", 0)));
  EXPECT_EQ(reader_.Position(), 0u);
  EXPECT_EQ(reader_.FileSize(), 0u);
  EXPECT_TRUE(IsAllZero(reader_.Peek(64), 64));  // nothing left of the first source
  ASSERT_TRUE(reader_.OpenSource(path_));
  ExpectPatternAt(0, 64);
}

TEST_F(MediaReaderTest, ReadErrorPrintsItsLineAndLeavesZeros) {
  // A directory: where the run time opens it as a stream, reading fails.
  const std::wstring path = dir_.Path();
  if (!reader_.OpenSource(path)) {
    EXPECT_NE(console_.Errors().find(L"not exist OR can't be opend!"), std::wstring::npos);
    GTEST_SKIP() << "this run time does not open directories as streams";
  }
  EXPECT_FALSE(reader_.Seek(0, SeekFrom::FROM_START));
  EXPECT_EQ(console_.Errors().rfind(L"File read error!\n[", 0), 0u) << console_.Errors();
  EXPECT_EQ(reader_.Position(), 0u);
  const uint8_t* p = reader_.Peek(32);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(IsAllZero(p, 32));
  const uint8_t zero = 0;
  EXPECT_FALSE(reader_.Search(&zero, 1, 1000));  // ends, though the "size" is huge
}

// ---- Search --------------------------------------------------------------

// The first start at or after `from` where pattern matches, within limit.
uint64_t NaiveFind(const Bytes& data, uint64_t from, const Bytes& pattern, uint64_t limit) {
  for (uint64_t i = from; i < from + limit && i + pattern.size() <= data.size(); ++i)
    if (std::memcmp(&data[size_t(i)], pattern.data(), pattern.size()) == 0) return i;
  return ~uint64_t(0);
}

TEST_F(MediaReaderTest, SearchFindsPatternsAcrossWindowEdges) {
  const uint64_t size = 4 * kSmallCapacity;
  Bytes data = PatternBytes(0, size);
  // FLAC-like sync words: many 0xFF first bytes, few whole matches; one
  // straddles the first window's end.
  for (uint64_t i = 0; i < size; i += 97) data[size_t(i)] = 0xFF;
  const uint64_t edge = kSmallCapacity - 1;
  data[size_t(edge)] = 0xFF;
  data[size_t(edge + 1)] = 0xF8;
  data[size_t(3 * kSmallCapacity + 5)] = 0xFF;
  data[size_t(3 * kSmallCapacity + 6)] = 0xF8;
  path_ = dir_.File(L"sync.bin");
  ASSERT_TRUE(test::WriteFileBytes(path_, data));
  ASSERT_TRUE(reader_.SetBufferSize(kSmallBuffer));
  ASSERT_TRUE(reader_.OpenSource(path_));

  const Bytes sync = {0xFF, 0xF8};
  uint64_t from = 0;
  for (;;) {
    uint64_t expected = NaiveFind(data, from, sync, size);
    bool found = reader_.Search(sync.data(), 2, size);
    ASSERT_EQ(found, expected != ~uint64_t(0));
    if (!found) break;
    ASSERT_EQ(reader_.Position(), expected);
    from = expected + 1;
    reader_.Skip(1);
  }
  EXPECT_EQ(reader_.Position(), size);
  EXPECT_TRUE(reader_.AtEnd());
}

TEST_F(MediaReaderTest, SearchRandomPatterns) {
  const uint64_t size = 3 * kSmallCapacity + 123;
  OpenPattern(size);
  Bytes data = PatternBytes(0, size);
  std::mt19937_64 random(7);
  for (int round = 0; round < 200; ++round) {
    uint64_t from = random() % size;
    uint64_t length = 1 + random() % 5;
    uint64_t at = random() % size;
    Bytes pattern(data.begin() + ptrdiff_t(at),
                  data.begin() + ptrdiff_t(std::min(at + length, size)));
    if (round % 4 == 0) pattern.back() ^= 0x5A;  // maybe found nowhere
    uint64_t limit = round % 3 == 0 ? random() % 5000 : ~uint64_t(0);
    uint64_t expected = NaiveFind(data, from, pattern, std::min(limit, size));
    ASSERT_TRUE(reader_.Seek(int64_t(from), SeekFrom::FROM_START));
    bool found = reader_.Search(pattern.data(), pattern.size(), limit);
    ASSERT_EQ(found, expected != ~uint64_t(0)) << "round " << round;
    if (found)
      ASSERT_EQ(reader_.Position(), expected);
    else
      ASSERT_EQ(reader_.Position(), from + std::min(limit, size - from)) << "round " << round;
  }
}

TEST_F(MediaReaderTest, SearchDoesNotMatchPastTheEnd) {
  Bytes data = {1, 2, 3, 4, 5};
  path_ = dir_.File(L"tail.bin");
  ASSERT_TRUE(test::WriteFileBytes(path_, data));
  ASSERT_TRUE(reader_.OpenSource(path_));
  const uint8_t tail[] = {5, 0};  // the zero after the end is no source byte
  EXPECT_FALSE(reader_.Search(tail, 2, 100));
  EXPECT_EQ(reader_.Position(), 5u);
  reader_.SeekTo(0);
  const uint8_t whole[] = {4, 5};
  EXPECT_TRUE(reader_.Search(whole, 2, 100));
  EXPECT_EQ(reader_.Position(), 3u);
  EXPECT_FALSE(reader_.Search(whole, 2, 0));
  EXPECT_EQ(reader_.Position(), 3u);
}

// A walk that searches ahead for the next frame and steps back to where it
// began: the step back stays correct however far the search went.
TEST_F(MediaReaderTest, StepBackAfterSearchAcrossWindows) {
  const uint64_t size = 5 * kSmallCapacity;
  OpenPattern(size);
  Bytes data = PatternBytes(0, size);
  for (uint64_t start : {uint64_t(100), kSmallCapacity - 30, 2 * kSmallCapacity + 9}) {
    ASSERT_TRUE(reader_.Seek(int64_t(start), SeekFrom::FROM_START));
    uint64_t target = start + 20000;
    Bytes pattern(data.begin() + ptrdiff_t(target), data.begin() + ptrdiff_t(target + 4));
    reader_.Skip(6);
    ASSERT_TRUE(reader_.Search(pattern.data(), 4, ~uint64_t(0)));
    uint64_t found = reader_.Position();
    ASSERT_LE(found, target);
    reader_.SeekTo(start);
    ExpectPatternAt(start, 64);
  }
}

// ---- Sources above 4 GiB -------------------------------------------------

class LargeSourceTest : public ::testing::Test {
 protected:
  static constexpr uint64_t kMarkAt = 0x100000005ull;  // 4 GiB + 5
  static constexpr uint8_t kMark = 0x5A;

  void SetUp() override {
    path_ = dir_.File(L"sparse.bin");
    platform::File file;
    ASSERT_TRUE(file.Open(path_, platform::FileMode::WRITE_TRUNCATE));
    ASSERT_TRUE(file.Seek(int64_t(kMarkAt), platform::SeekOrigin::FROM_START));
    ASSERT_EQ(file.Write(&kMark, 1), 1u);
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(reader_.SetBufferSize(kSmallBuffer));
    ASSERT_TRUE(reader_.OpenSource(path_));
  }

  TempDir dir_;
  std::wstring path_;
  MediaReader reader_;
};

TEST_F(LargeSourceTest, SeekSkipAndPeekPastFourGiB) {
  EXPECT_EQ(reader_.FileSize(), kMarkAt + 1);
  ASSERT_TRUE(reader_.Seek(int64_t(kMarkAt), SeekFrom::FROM_START));
  EXPECT_EQ(reader_.Position(), kMarkAt);
  EXPECT_EQ(reader_.PeekU8(), kMark);

  ASSERT_TRUE(reader_.Seek(0, SeekFrom::FROM_START));
  reader_.Skip(int64_t(kMarkAt - 2));
  EXPECT_EQ(reader_.Position(), kMarkAt - 2);
  EXPECT_EQ(reader_.PeekU32BE(), uint32_t(kMark) << 8);  // 00 00 5A, then past the end
  reader_.Back(int64_t(kMarkAt - 2));
  EXPECT_EQ(reader_.Position(), 0u);
  reader_.SeekTo(kMarkAt);
  EXPECT_EQ(reader_.ReadU8(), kMark);
  EXPECT_TRUE(reader_.AtEnd());
  EXPECT_EQ(reader_.DistanceFrom(0x100000000ull), 6);

  ASSERT_TRUE(reader_.Seek(-1, SeekFrom::FROM_END));
  EXPECT_EQ(reader_.Position(), kMarkAt);
  reader_.SeekTo(kMarkAt - 100);
  EXPECT_TRUE(reader_.Search(&kMark, 1, 1000));
  EXPECT_EQ(reader_.Position(), kMarkAt);
}

TEST_F(LargeSourceTest, CopiesAcrossFourGiB) {
  std::wstring clip_path = dir_.File(L"clip.bin");
  ClipWriter clip;
  ASSERT_TRUE(clip.Create(clip_path, &reader_));
  ASSERT_TRUE(reader_.Seek(int64_t(0xFFFFFFF0ull), SeekFrom::FROM_START));
  EXPECT_EQ(clip.CopyFrom(reader_, 0x100), 0x16u);  // more than is left
  EXPECT_TRUE(reader_.AtEnd());
  EXPECT_EQ(clip.Position(), 0x16u);
  ASSERT_TRUE(clip.Finish());
  Bytes expected(0x16, 0);
  expected.back() = kMark;
  EXPECT_EQ(test::ReadFileBytes(clip_path), expected);
}

}  // namespace
