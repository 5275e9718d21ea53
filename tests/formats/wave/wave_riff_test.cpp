/*
 * Tests the WAVE form header and chunk header parsers on byte strings built by hand. Riff, Chunk
 * and Id assemble the headers with little-endian sizes. The RiffHeader tests check HasSignature
 * and Parse against the ids, the 64-bit forms, the size and truncated input. The RiffChunkHeader
 * tests run a table of named cases through Parse, then check the accessors on one parsed fact
 * header.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "formats/wave/riff_chunk_header.h"
#include "formats/wave/riff_header.h"
#include "parse/format_table.h"
#include "support/test_support.h"

namespace {

using test::Bytes;

// Builds a form header: the id, the size as a little-endian 32-bit value, then the form type.
Bytes Riff(const char* riff, uint32_t size, const char* form) {
  Bytes b;
  test::AppendBytes(b, riff);
  test::AppendU32LE(b, size);
  test::AppendBytes(b, form);
  return b;
}

// The cases show that the size must be above 4, since 5 passes and 4 fails, and that both ids are
// compared byte for byte, so their case matters.
TEST(RiffHeaderTest, SignatureNeedsIdsAndASizeAboveFour) {
  struct Case {
    Bytes bytes;
    bool signature;
  };
  const Case cases[] = {
      {Riff("RIFF", 36, "WAVE"), true},
      {Riff("RIFF", 5, "WAVE"), true},
      {Riff("RIFF", 4, "WAVE"), false},
      {Riff("RIFF", 0, "WAVE"), false},
      {Riff("RIFX", 36, "WAVE"), false},
      {Riff("RIFF", 36, "AVI "), false},
      {Riff("riff", 36, "wave"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RiffHeader::HasSignature(c.bytes.data(), c.bytes.size()), c.signature);
  }
  const Bytes good = Riff("RIFF", 36, "WAVE");
  // Input one byte shorter than the header fails even though its bytes are otherwise valid.
  EXPECT_FALSE(RiffHeader::HasSignature(good.data(), good.size() - 1));
}

TEST(RiffHeaderTest, SixtyFourBitFormsKeepTheirSizesInDs64) {
  struct Case {
    const char* id;
    bool has_ds64;
  };
  const Case cases[] = {{"RIFF", false}, {"RF64", true}, {"BW64", true}};
  for (const Case& c : cases) {
    // Every id gets the same 0xFFFFFFFF size, and Size returns it unchanged: HasDs64 depends only
    // on the id.
    const Bytes bytes = Riff(c.id, 0xFFFFFFFF, "WAVE");
    RiffHeader header;
    ASSERT_TRUE(header.Parse(bytes.data(), bytes.size())) << c.id;
    EXPECT_EQ(header.HasDs64(), c.has_ds64) << c.id;
    EXPECT_EQ(header.Size(), 0xFFFFFFFFu) << c.id;
    EXPECT_EQ(std::memcmp(header.Id(), c.id, 4), 0) << c.id;
    EXPECT_TRUE(RiffHeader::HasSignature(bytes.data(), bytes.size())) << c.id;
  }
  // Only the listed 64-bit ids are accepted; a close id such as RF65 is refused.
  const Bytes other = Riff("RF65", 0xFFFFFFFF, "WAVE");
  EXPECT_FALSE(RiffHeader::HasSignature(other.data(), other.size()));
}

TEST(RiffHeaderTest, ParseReadsTheSize) {
  const Bytes bytes = Riff("RIFF", 0x7EFFFFFF, "WAVE");
  RiffHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(header.Size(), 0x7EFFFFFFu);
  // Parse likewise refuses input one byte short of the header.
  EXPECT_FALSE(header.Parse(bytes.data(), bytes.size() - 1));
}

// A chunk header is the given id bytes followed by the size as a little-endian 32-bit value.
Bytes Chunk(const Bytes& id, uint32_t size) {
  Bytes b = id;
  test::AppendU32LE(b, size);
  return b;
}

Bytes Id(const char* text) {
  Bytes b;
  test::AppendBytes(b, text);
  return b;
}

struct ChunkCase {
  const char* name;
  Bytes bytes;
  bool valid;
};

// Among the sizes only zero for data is refused. Ids with printable bytes, a tab or a byte above
// 0x7F pass, while a zero byte, other control bytes and DEL fail. The last case is a header read
// one byte early, behind a pad byte, and is refused for its leading zero.
const ChunkCase kChunkCases[] = {
    {"fmt", Chunk(Id("fmt "), 16), true},
    {"data_large", Chunk(Id("data"), 0x7EFFFFFF), true},
    // Sizes are unsigned 32-bit values with no limit of their own: whether
    // a body fits is judged against the file (once 0x7F000000 for data and
    // 4 MiB for other chunks were refused here).
    {"data_at_limit", Chunk(Id("data"), 0x7F000000), true},
    {"data_largest", Chunk(Id("data"), 0xFFFFFFFF), true},
    {"data_zero", Chunk(Id("data"), 0), false},
    {"list_below_4mib", Chunk(Id("LIST"), 0x3FFFFF), true},
    {"list_at_4mib", Chunk(Id("LIST"), 0x400000), true},
    {"id3_largest", Chunk(Id("id3 "), 0xFFFFFFFF), true},
    {"punctuation_and_digits", Chunk(Id("id3!"), 10), true},
    {"tab_in_id", Chunk(Bytes{'a', 'b', '\t', 'c'}, 10), true},
    {"latin1_letter", Chunk(Bytes{'a', 'b', 0xE9, 'c'}, 10), true},
    {"zero_byte_in_id", Chunk(Bytes{'d', 'a', 't', 0}, 10), false},
    {"control_in_id", Chunk(Bytes{'a', 0x01, 'c', 'd'}, 10), false},
    {"del_in_id", Chunk(Bytes{'a', 0x7F, 'c', 'd'}, 10), false},
    {"pad_byte_then_header", Chunk(Bytes{0, 'L', 'I', 'S'}, 0x54), false},
};

class RiffChunkHeaderTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(RiffChunkHeaderTest, TestsIdAndSize) {
  const ChunkCase& c = GetParam();
  RiffChunkHeader header;
  EXPECT_EQ(header.Parse(c.bytes.data(), c.bytes.size()), c.valid);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Table, RiffChunkHeaderTest, ::testing::ValuesIn(kChunkCases),
                         [](const ::testing::TestParamInfo<ChunkCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RiffChunkHeaderTest, ReadsIdSizeAndTotal) {
  const Bytes bytes = Chunk(Id("fact"), 4);
  RiffChunkHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  EXPECT_TRUE(header.Is("fact"));
  EXPECT_FALSE(header.Is("data"));
  EXPECT_EQ(header.Size(), 4u);
  // TotalBytes is the 8-byte header plus the body size: 8 + 4 = 12.
  EXPECT_EQ(header.TotalBytes(), 12u);
  EXPECT_EQ(header.IdCode(), 0x66616374u);  // "fact", first byte most significant
  // Seven bytes, one short of a chunk header, fail to parse.
  EXPECT_FALSE(header.Parse(bytes.data(), bytes.size() - 1));
}

}  // namespace
