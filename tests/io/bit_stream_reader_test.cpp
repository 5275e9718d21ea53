/*
 * Tests BitStreamReader with hand-decoded FLAC fields, with random reads checked against
 * BitReader, and at unary limits and empty ranges.
 */
#include "io/bit_stream_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "io/bit_reader.h"

namespace {

TEST(BitStreamReaderTest, ReadsFieldsMostSignificantBitFirst) {
  // A FLAC subframe header and what follows it: 0, type 001010 (fixed,
  // order 2), wasted flag 1, unary 001 (k - 1 = 2), then a 5-bit -3.
  const uint8_t bytes[] = {0x15, 0x3D, 0x80};
  io::BitStreamReader bits(bytes, sizeof bytes);
  uint32_t pad, type, wasted;
  uint64_t zeros;
  int64_t value;
  ASSERT_TRUE(bits.Read(1, &pad));
  ASSERT_TRUE(bits.Read(6, &type));
  ASSERT_TRUE(bits.Read(1, &wasted));
  ASSERT_TRUE(bits.ReadUnary(32, &zeros));
  ASSERT_TRUE(bits.ReadSigned(5, &value));
  EXPECT_EQ(0u, pad);
  EXPECT_EQ(0x0Au, type);
  EXPECT_EQ(1u, wasted);
  EXPECT_EQ(2u, zeros);
  EXPECT_EQ(-3, value);
  // 1+6+1+3+5 = 16 bits: the unary 001 and the signed 11101 (29 - 32 = -3) fill 0x3D exactly.
  EXPECT_EQ(16u, bits.BitPosition());
  bits.AlignToByte();
  // The cursor is already on a byte boundary, so aligning leaves it at byte 2 and the 0x80 byte
  // unread.
  EXPECT_EQ(2u, bits.BytePosition());
}

// Random field widths over random bytes, against the byte-loop reader, for
// ranges of every length up to 40 bytes: the whole-word and the last-bytes
// refills, and every read that ends at or past the range's end.
TEST(BitStreamReaderTest, AgreesWithTheByteLoopReader) {
  std::mt19937 random(11);
  for (size_t size = 0; size <= 40; ++size) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> data(size);
      // Even rounds keep only the low two bits of each byte, so most bits are zero.
      for (auto& b : data) b = uint8_t(random() & (round % 2 ? 0xFF : 0x03));  // long zero runs too
      io::BitReader slow(data.data(), data.size());
      io::BitStreamReader fast(data.data(), data.size());
      for (;;) {
        const unsigned kind = random() % 3;
        if (kind == 0) {
          // Widths 0 to 32, the most the uint32_t output of Read takes.
          const unsigned width = random() % 33;
          uint64_t want = 0;
          uint32_t got = 0;
          const bool ok = slow.Read(width, &want);
          ASSERT_EQ(ok, fast.Read(width, &got)) << size << " " << width;
          // After the first failure the round ends, so positions are compared only after
          // successful reads.
          if (!ok) break;
          ASSERT_EQ(want, got);
        } else if (kind == 1) {
          const unsigned width = 1 + random() % io::BitStreamReader::kMaxSignedBits;
          uint64_t raw = 0;
          int64_t got = 0;
          const bool ok = slow.Read(width, &raw);
          ASSERT_EQ(ok, fast.ReadSigned(width, &got)) << size << " " << width;
          if (!ok) break;
          // Sign-extends the raw field: with the top bit set, 2^width is subtracted, e.g. width 5,
          // raw 29 gives -3.
          const int64_t want = (raw >> (width - 1)) ? int64_t(raw) - (int64_t(1) << (width - 1)) * 2
                                                    : int64_t(raw);
          ASSERT_EQ(want, got) << width;
        } else {
          uint64_t want = 0, bit = 0;
          bool ok = true;
          while ((ok = slow.Read(1, &bit)) && bit == 0) ++want;
          uint64_t got = 0;
          // 40 bytes hold at most 320 zeros, so the 1000 limit never fails; only the range end
          // does.
          ASSERT_EQ(ok, fast.ReadUnary(1000, &got)) << size;
          if (!ok) break;
          ASSERT_EQ(want, got);
        }
        // Both cursors must agree after every read, including the 1 that ends a unary run.
        ASSERT_EQ(slow.BitPosition(), fast.BitPosition());
      }
    }
  }
}

TEST(BitStreamReaderTest, UnaryLimitAndEnd) {
  // Nine zero bytes give 72 zeros and 0x01 adds 7 more before its 1.
  const uint8_t zeros_then_one[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};  // 79 zeros
  uint64_t count = 0;
  io::BitStreamReader exact(zeros_then_one, sizeof zeros_then_one);
  ASSERT_TRUE(exact.ReadUnary(79, &count));
  EXPECT_EQ(79u, count);
  io::BitStreamReader limited(zeros_then_one, sizeof zeros_then_one);
  // A limit of 78 is below the 79 zeros, so the read fails.
  EXPECT_FALSE(limited.ReadUnary(78, &count));
  // Without the 0x01 byte there are 72 zeros and no terminating 1.
  io::BitStreamReader unended(zeros_then_one, sizeof zeros_then_one - 1);
  EXPECT_FALSE(unended.ReadUnary(1000, &count));
}

TEST(BitStreamReaderTest, EmptyRange) {
  io::BitStreamReader bits(nullptr, 0);
  uint32_t value = 7;
  uint64_t zeros = 0;
  int64_t signed_value = 0;
  // A zero-width read succeeds and stores 0 even in an empty range.
  EXPECT_TRUE(bits.Read(0, &value));
  EXPECT_EQ(0u, value);
  EXPECT_FALSE(bits.Read(1, &value));
  EXPECT_FALSE(bits.ReadSigned(1, &signed_value));
  EXPECT_FALSE(bits.ReadUnary(10, &zeros));
}

}  // namespace
