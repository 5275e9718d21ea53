/*
 * Tests BitStreamWriter, which appends fields most significant bit first to a byte vector and
 * holds a partial byte until it fills or AlignToByte pads it with zero bits. It is checked against
 * BitStreamReader, field by field.
 */
#include "io/bit_stream_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "io/bit_stream_reader.h"

namespace {

TEST(BitStreamWriterTest, WritesFieldsMostSignificantBitFirst) {
  // The fields that BitStreamReaderTest reads from 15 3D 80.
  std::vector<uint8_t> out;
  io::BitStreamWriter bits(&out);
  bits.Write(0, 1);
  bits.Write(0x0A, 6);
  bits.Write(1, 1);
  bits.WriteUnary(2);
  bits.WriteSigned(-3, 5);
  // 1+6+1+3+5 = 16 bits, the same count the reader test consumes.
  EXPECT_EQ(16u, bits.BitCount());
  EXPECT_EQ((std::vector<uint8_t>{0x15, 0x3D}), out);
  bits.Write(1, 1);
  EXPECT_EQ(2u, out.size()) << "a partial byte waits";
  bits.AlignToByte();
  EXPECT_EQ((std::vector<uint8_t>{0x15, 0x3D, 0x80}), out);
  bits.AlignToByte();
  EXPECT_EQ(3u, out.size()) << "nothing to pad on a byte boundary";
}

// Random fields written and read back: values of every width, both signs,
// long unary runs.
TEST(BitStreamWriterTest, ReaderReadsBackWhatWasWritten) {
  struct Field {
    unsigned kind;
    unsigned width;
    int64_t value;
  };
  std::mt19937_64 random(5);
  std::vector<Field> fields;
  // The leading 0xEE checks that the writer appends rather than overwrites; the reader starts one
  // byte in.
  std::vector<uint8_t> out = {0xEE};  // appended after what is there
  io::BitStreamWriter bits(&out);
  for (int i = 0; i < 5000; ++i) {
    Field f{unsigned(random() % 3), 0, 0};
    if (f.kind == 0) {
      f.width = unsigned(random() % 33);
      // Takes the top width bits of a random word; width 0 is kept apart because a shift by 64 is
      // not allowed.
      f.value = f.width == 0 ? 0 : int64_t(random() >> (64 - f.width));
      bits.Write(uint32_t(f.value), f.width);
    } else if (f.kind == 1) {
      f.width = 1 + unsigned(random() % io::BitStreamReader::kMaxSignedBits);
      // The arithmetic shift keeps the sign, so width 5 gives values from -16 to 15.
      f.value = int64_t(random()) >> (64 - f.width);  // any value of that width
      bits.WriteSigned(f.value, f.width);
    } else {
      // Every 50th field is a run of up to 299 zeros, the rest under 20; the reader's limit of
      // 1000 covers both.
      f.value = int64_t(random() % (i % 50 == 0 ? 300 : 20));
      bits.WriteUnary(uint64_t(f.value));
    }
    fields.push_back(f);
  }
  const uint64_t written = bits.BitCount();
  bits.AlignToByte();
  // Padding rounds the bit count up to whole bytes, e.g. 17 bits make 3 bytes, plus the 0xEE.
  ASSERT_EQ(1 + (written + 7) / 8, out.size());

  io::BitStreamReader reader(out.data() + 1, out.size() - 1);
  for (const Field& f : fields) {
    if (f.kind == 0) {
      uint32_t value;
      ASSERT_TRUE(reader.Read(f.width, &value));
      ASSERT_EQ(uint64_t(f.value), value);
    } else if (f.kind == 1) {
      int64_t value;
      ASSERT_TRUE(reader.ReadSigned(f.width, &value));
      ASSERT_EQ(f.value, value) << f.width;
    } else {
      uint64_t zeros;
      ASSERT_TRUE(reader.ReadUnary(1000, &zeros));
      ASSERT_EQ(uint64_t(f.value), zeros);
    }
  }
  // Reading back ends exactly at the written bit count, so the padding bits are never read.
  EXPECT_EQ(written, reader.BitPosition());
}

}  // namespace
