#include "formats/wave/ds64_chunk.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "wave_test_builder.h"

namespace {

using test::AppendU64LE;
using test::Bytes;

// A ds64 body: the three sizes, the table length, then the entries.
Bytes Ds64Body(uint32_t table_length, const Bytes& table = {}) {
  Bytes body;
  AppendU64LE(body, 0x0000000140000024);  // RIFF size
  AppendU64LE(body, 0x0000000140000000);  // data size
  AppendU64LE(body, 0x0000000050000000);  // sample count
  test::AppendU32LE(body, table_length);
  body.insert(body.end(), table.begin(), table.end());
  return body;
}

Bytes Entry(const char* id, uint64_t size) {
  Bytes entry;
  test::AppendBytes(entry, id);
  AppendU64LE(entry, size);
  return entry;
}

TEST(Ds64ChunkTest, ReadsTheThreeSizes) {
  const Bytes body = Ds64Body(0);
  Ds64Chunk ds64;
  ASSERT_TRUE(ds64.Parse(body.data(), body.size(), body.size()));
  EXPECT_EQ(ds64.RiffSize(), 0x0000000140000024u);
  EXPECT_EQ(ds64.DataSize(), 0x0000000140000000u);
  EXPECT_EQ(ds64.SampleCount(), 0x0000000050000000u);
  uint64_t size = 0;
  EXPECT_FALSE(ds64.TableSize(reinterpret_cast<const uint8_t*>("iXML"), &size));
  // One byte short of the table length.
  EXPECT_FALSE(ds64.Parse(body.data(), body.size(), body.size() - 1));
  EXPECT_FALSE(ds64.Parse(body.data(), body.size() - 1, body.size()));
}

TEST(Ds64ChunkTest, TableGivesSizesById) {
  Bytes table = Entry("iXML", 0x100000000);
  test::Append(table, Entry("id3 ", 0x123456789A));
  const Bytes body = Ds64Body(2, table);
  Ds64Chunk ds64;
  ASSERT_TRUE(ds64.Parse(body.data(), body.size(), body.size()));
  uint64_t size = 0;
  ASSERT_TRUE(ds64.TableSize(reinterpret_cast<const uint8_t*>("id3 "), &size));
  EXPECT_EQ(size, 0x123456789Au);
  ASSERT_TRUE(ds64.TableSize(reinterpret_cast<const uint8_t*>("iXML"), &size));
  EXPECT_EQ(size, 0x100000000u);
  EXPECT_FALSE(ds64.TableSize(reinterpret_cast<const uint8_t*>("data"), &size));
}

// A table length past the body keeps only the entries the body holds.
TEST(Ds64ChunkTest, TableLengthPastTheBodyIsCut) {
  const Bytes body = Ds64Body(1000, Entry("bext", 7));
  Ds64Chunk ds64;
  ASSERT_TRUE(ds64.Parse(body.data(), body.size(), body.size()));
  uint64_t size = 0;
  ASSERT_TRUE(ds64.TableSize(reinterpret_cast<const uint8_t*>("bext"), &size));
  EXPECT_EQ(size, 7u);
  // The body ends inside the entry: no entry.
  EXPECT_TRUE(ds64.Parse(body.data(), body.size(), body.size() - 1));
  EXPECT_FALSE(ds64.TableSize(reinterpret_cast<const uint8_t*>("bext"), &size));
}

}  // namespace
