#include "formats/wave/bext_chunk.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using test::Bytes;

// A bext body of `size` bytes whose TimeReference (at 338, low word first)
// is `time_reference`, around text fields of 'x'.
Bytes BextBody(size_t size, uint64_t time_reference) {
  Bytes body(338, 'x');
  test::AppendU32LE(body, uint32_t(time_reference));
  test::AppendU32LE(body, uint32_t(time_reference >> 32));
  body.resize(size, 'y');
  return body;
}

TEST(BextChunkTest, ReadsTheTimeReference) {
  const Bytes body = BextBody(602, 0x0000000123456789);
  BextChunk bext;
  ASSERT_TRUE(bext.Parse(body.data(), body.size(), body.size()));
  EXPECT_EQ(bext.TimeReference(), 0x0000000123456789u);
}

// A body that ends inside the TimeReference has none.
TEST(BextChunkTest, ShortBodyHasNoTimeReference) {
  const Bytes body = BextBody(346, 5);
  BextChunk bext;
  EXPECT_TRUE(bext.Parse(body.data(), body.size(), 346));
  EXPECT_FALSE(bext.Parse(body.data(), body.size(), 345));
  EXPECT_FALSE(bext.Parse(body.data(), 345, 346));
}

}  // namespace
