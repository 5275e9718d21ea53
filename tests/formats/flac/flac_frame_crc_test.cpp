#include "formats/flac/flac_frame_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "io/crc.h"

namespace {

// Lengths under 2^24 bytes go through tables, longer ones through products.
TEST(FlacFrameCrcTest, ThroughZerosMatchesFeedingZeros) {
  const std::vector<uint8_t> zeros((1u << 24) + 3, 0);
  for (uint16_t crc : {uint16_t(0), uint16_t(1), uint16_t(0x8005), uint16_t(0xFFFF), uint16_t(0x1234)}) {
    for (uint32_t n : {0u, 1u, 2u, 7u, 8u, 9u, 255u, 4096u, 65537u, 70000u, (1u << 24) - 1,
                       (1u << 24) + 3}) {
      EXPECT_EQ(Crc16Continue(crc, zeros.data(), n), FlacFrameCrc::ThroughZeros(crc, n))
          << crc << " " << n;
    }
  }
}

// The CRC-16 of a frame with a new header equals the one computed over the
// whole new frame, for headers that shrink by up to 2 bytes or grow by up to
// 4 (a frame number recoded as a sample number).
TEST(FlacFrameCrcTest, RebaseMatchesAFullPass) {
  std::mt19937 random(7);
  for (uint32_t body : {0u, 1u, 3u, 8u, 1000u, 8191u, 100000u}) {
    for (int32_t shrink : {0, 1, 2, -1, -4}) {
      const uint32_t old_bytes = 9;
      const uint32_t new_bytes = uint32_t(int32_t(old_bytes) - shrink);
      std::vector<uint8_t> source(old_bytes + body), clip(new_bytes + body);
      for (auto& b : source) b = uint8_t(random());
      for (uint32_t i = 0; i < new_bytes; ++i) clip[i] = uint8_t(random());
      std::copy(source.begin() + old_bytes, source.end(), clip.begin() + new_bytes);
      const uint16_t source_crc = Crc16(source.data(), uint32_t(source.size()));
      EXPECT_EQ(Crc16(clip.data(), uint32_t(clip.size())),
                FlacFrameCrc::Rebase(source_crc, source.data(), old_bytes, clip.data(), new_bytes, body))
          << body << " " << shrink;
    }
  }
}

TEST(FlacFrameCrcTest, AWrongSourceCrcStaysWrong) {
  std::vector<uint8_t> source = {0xFF, 0xF8, 0xC9, 0xA8, 0x05, 0x00, 1, 2, 3, 4};
  std::vector<uint8_t> clip = {0xFF, 0xF8, 0xC9, 0xA8, 0x00, 0x00, 1, 2, 3, 4};
  const uint16_t good = Crc16(source.data(), 10);
  const uint16_t expected = Crc16(clip.data(), 10);
  EXPECT_EQ(expected, FlacFrameCrc::Rebase(good, source.data(), 6, clip.data(), 6, 4));
  EXPECT_NE(expected, FlacFrameCrc::Rebase(good ^ 1, source.data(), 6, clip.data(), 6, 4));
}

}  // namespace
