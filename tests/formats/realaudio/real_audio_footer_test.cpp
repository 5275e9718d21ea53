/*
 * Checks the 24-byte RealAudio footer helpers against one fixed footer: it is recognised only at
 * the position its last four bytes record, any change to a fixed byte rejects it, and SetPosition
 * rewrites just that position.
 */
#include "formats/realaudio/real_audio_footer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A footer at file position 0x1234.
const uint8_t kFooter[] = {
    'R', 'a', 'T', 'C',      //  0 tag
    0x00, 0x00, 0x00, 0x10,  //  4 16
    '.', 'r', 'a', '4',      //  8 format
    0x00, 0x00, 0x00, 0x08,  // 12 8
    'R', 'a', 'T', 'C',      // 16 tag again
    0x00, 0x00, 0x12, 0x34,  // 20 its own position
};
static_assert(sizeof kFooter == RealAudioFooter::kFooterBytes, "24 bytes");

TEST(RealAudioFooterTest, RecordsItsOwnPosition) {
  EXPECT_TRUE(RealAudioFooter::IsFooterAt(kFooter, 0x1234));
  // Tags and lengths still match here, so only the recorded 0x1234 tells this position apart.
  EXPECT_FALSE(RealAudioFooter::IsFooterAt(kFooter, 0x1230));
  // A position past 32 bits can never be recorded.
  EXPECT_FALSE(RealAudioFooter::IsFooterAt(kFooter, 0x100001234ull));
}

TEST(RealAudioFooterTest, EveryFixedByteCounts) {
  for (size_t i = 0; i < RealAudioFooter::kPositionOffsetBytes; ++i) {
    std::vector<uint8_t> bytes(kFooter, kFooter + sizeof kFooter);
    // XOR 0x20 changes one byte at a time, such as 'R' to 'r', so each fixed byte must count
    // alone.
    bytes[i] ^= 0x20;
    EXPECT_FALSE(RealAudioFooter::IsFooterAt(bytes.data(), 0x1234)) << i;
  }
}

TEST(RealAudioFooterTest, SetPositionRewritesOnlyThePosition) {
  std::vector<uint8_t> bytes(kFooter, kFooter + sizeof kFooter);
  RealAudioFooter::SetPosition(bytes.data(), 0xA0B0C0D0u);
  // 0xA0B0C0D0 is stored big-endian at offset 20, like 0x1234 above.
  EXPECT_TRUE(RealAudioFooter::IsFooterAt(bytes.data(), 0xA0B0C0D0u));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 20, kFooter));
}

}  // namespace
