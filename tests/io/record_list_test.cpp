/*
 * Tests RecordList, which stores records of one fixed size in a byte block per slot, and
 * FrameInfoHolder. A slot's block starts at 4096 bytes on its first append and doubles until the
 * next record fits, keeping the records already in it. The slot count is fixed by the first
 * append: a SetSlotCount made earlier sets it, otherwise it is 32, and later calls are ignored.
 * FrameInfoHolder creates one zero-filled FrameInfo on first use and returns it again afterwards.
 */
#include "io/record_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An 18-byte FLAC seek point whose bytes tell its number.
std::vector<uint8_t> SeekPoint(uint32_t n) {
  std::vector<uint8_t> point(18);
  // Byte i of point n is n*31+i modulo 256; 31 is odd, so the 228 points used here all differ.
  for (size_t i = 0; i < point.size(); ++i) point[i] = uint8_t(n * 31 + i);
  return point;
}

// Before the first append every query reads as empty (zero or null), so callers need no special
// case.
TEST(RecordListTest, NothingBeforeTheFirstAppend) {
  RecordList list;
  EXPECT_EQ(list.RecordCount(0), 0u);
  EXPECT_EQ(list.UsedBytes(0), 0u);
  EXPECT_EQ(list.SlotData(0), nullptr);
  EXPECT_EQ(list.Record(0, 0), nullptr);
}

TEST(RecordListTest, FirstAppendTakesTheInitialCapacity) {
  RecordList list;
  auto point = SeekPoint(0);
  ASSERT_TRUE(list.Append(0, point.data(), 18));
  EXPECT_EQ(list.Capacity(0), 4096u);
  EXPECT_EQ(list.UsedBytes(0), 18u);
  EXPECT_EQ(list.RecordSize(0), 18u);
  EXPECT_EQ(list.RecordCount(0), 1u);
  // A slot that was never appended to counts zero records.
  EXPECT_EQ(list.RecordCount(1), 0u);
}

TEST(RecordListTest, GrowsByDoublingAndKeepsTheRecords) {
  RecordList list;
  list.SetSlotCount(1);
  // After 227 points, 4086 of 4096 bytes are used; the 228th needs 4104, which forces the first
  // doubling.
  for (uint32_t n = 0; n < 227; ++n) ASSERT_TRUE(list.Append(0, SeekPoint(n).data(), 18));
  EXPECT_EQ(list.Capacity(0), 4096u);  // 4086 bytes used
  ASSERT_TRUE(list.Append(0, SeekPoint(227).data(), 18));
  EXPECT_EQ(list.Capacity(0), 8192u);
  EXPECT_EQ(list.UsedBytes(0), 4104u);
  // Every record must survive the move into the doubled block.
  for (uint32_t n = 0; n < 228; ++n)
    ASSERT_EQ(std::memcmp(list.Record(0, n), SeekPoint(n).data(), 18), 0) << n;
  EXPECT_EQ(list.Record(0, 228), nullptr);
  // SetSlotCount(1) came before the first append, so slot 1 is out of range.
  EXPECT_FALSE(list.Append(1, SeekPoint(0).data(), 18));  // one slot only
}

TEST(RecordListTest, SlotCountIsFixedAtTheFirstAppend) {
  RecordList list;
  ASSERT_TRUE(list.Append(5, SeekPoint(1).data(), 18));
  list.SetSlotCount(1);
  ASSERT_TRUE(list.Append(31, SeekPoint(2).data(), 18));
  EXPECT_FALSE(list.Append(32, SeekPoint(3).data(), 18));
  EXPECT_EQ(list.RecordCount(5), 1u);
  EXPECT_EQ(list.RecordCount(31), 1u);
}

// A record larger than the block it goes into grows the block until it fits.
TEST(RecordListTest, RecordLargerThanTheBlock) {
  RecordList list;
  std::vector<uint8_t> big(10000, 0xAB);
  ASSERT_TRUE(list.Append(0, big.data(), uint32_t(big.size())));
  // 10000 bytes do not fit in 4096 or 8192, so the first block is 16384; the second record needs
  // 20000 and doubles it to 32768.
  EXPECT_EQ(list.Capacity(0), 16384u);
  ASSERT_TRUE(list.Append(0, big.data(), uint32_t(big.size())));
  EXPECT_EQ(list.Capacity(0), 32768u);
  EXPECT_EQ(list.UsedBytes(0), 20000u);
  EXPECT_EQ(std::memcmp(list.Record(0, 1), big.data(), big.size()), 0);
}

TEST(FrameInfoHolderTest, CurrentIsCreatedOnceZeroFilled) {
  FrameInfoHolder holder;
  FrameInfo* info = holder.Current();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->start, 0u);
  EXPECT_EQ(info->bytes, 0u);
  EXPECT_EQ(info->samples, 0u);
  EXPECT_EQ(info->sample_rate, 0u);
  info->bytes = 42;
  // A second call returns the same object and does not reset it.
  EXPECT_EQ(holder.Current(), info);
  EXPECT_EQ(holder.Current()->bytes, 42u);
}

}  // namespace
