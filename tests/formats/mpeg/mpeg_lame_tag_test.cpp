#include "formats/mpeg/mpeg_lame_tag.h"

#include <gtest/gtest.h>

#include "mpeg_test_builder.h"

namespace {

using mpeg_test::Bytes;

constexpr uint8_t kMpeg1[4] = {0xFF, 0xFB, 0x90, 0x00};
constexpr size_t kTagOffset = 36 + 120;  // after every Xing field of an MPEG-1 stereo frame

// An Info frame as LAME writes it: 417 bytes, all four Xing fields, the tag.
Bytes InfoFrame(const mpeg_test::LameFields& lame) {
  Bytes frame = mpeg_test::SilentFrame(kMpeg1, 417);
  mpeg_test::PutXing(frame, 36, "Info", 0xF, 100, 41700);
  mpeg_test::PutLameTag(frame, kTagOffset, lame);
  return frame;
}

TEST(MpegLameTagTest, ReadsItsFields) {
  mpeg_test::LameFields fields;
  fields.music_length = 42117;
  fields.music_crc = 0xBEEF;
  const Bytes frame = InfoFrame(fields);
  MpegLameTag tag;
  ASSERT_TRUE(tag.Parse(frame.data(), frame.size(), kTagOffset));
  EXPECT_EQ(tag.Offset(), kTagOffset);
  EXPECT_EQ(tag.End(), kTagOffset + 36);
  EXPECT_EQ(tag.EncoderDelay(), 576u);
  EXPECT_EQ(tag.EndPadding(), 1296u);
  EXPECT_EQ(tag.MusicLength(), 42117u);
  EXPECT_EQ(tag.MusicCrc(), 0xBEEF);
  EXPECT_EQ(tag.TagCrc(), mpeg_test::LameCrc(frame.data(), kTagOffset + 34));
  EXPECT_EQ(MpegLameTag::ComputeTagCrc(frame.data(), kTagOffset), tag.TagCrc());
}

// A tag is known by its CRC or by an encoder that writes LAME's layout.
TEST(MpegLameTagTest, RecognisedByItsCrcOrItsEncoder) {
  const struct {
    const char* encoder;
    bool good_crc;
    bool recognised;
  } cases[] = {
      {"LAME3.100", true, true},  {"LAME3.99r", false, true}, {"Lavc59.37", false, true},
      {"Lavf58.76", false, true}, {"Other1.00", true, true},  {"Other1.00", false, false},
  };
  for (const auto& c : cases) {
    mpeg_test::LameFields fields;
    fields.encoder = c.encoder;
    fields.good_tag_crc = c.good_crc;
    const Bytes frame = InfoFrame(fields);
    MpegLameTag tag;
    EXPECT_EQ(tag.Parse(frame.data(), frame.size(), kTagOffset), c.recognised)
        << c.encoder << " " << c.good_crc;
  }
}

TEST(MpegLameTagTest, OneByteShortIsNoTag) {
  const Bytes frame = InfoFrame({});
  MpegLameTag tag;
  EXPECT_TRUE(tag.Parse(frame.data(), kTagOffset + 36, kTagOffset));
  EXPECT_FALSE(tag.Parse(frame.data(), kTagOffset + 35, kTagOffset));
  EXPECT_FALSE(tag.Parse(frame.data(), kTagOffset - 1, kTagOffset));
}

// After the patch the tag carries the new fields and a tag CRC that checks
// out (computed here bit by bit).
TEST(MpegLameTagTest, WriteLeavesATagWhoseCrcChecksOut) {
  const Bytes frame = InfoFrame({});
  MpegLameTag tag;
  ASSERT_TRUE(tag.Parse(frame.data(), frame.size(), kTagOffset));
  Bytes patched = frame;
  patched[50] ^= 0xFF;  // a Xing field that changed before the tag is written
  tag.Write(patched.data(), 576, 0, 12345678, 0x1234);

  MpegLameTag again;
  ASSERT_TRUE(again.Parse(patched.data(), patched.size(), kTagOffset));
  EXPECT_EQ(again.EncoderDelay(), 576u);
  EXPECT_EQ(again.EndPadding(), 0u);
  EXPECT_EQ(again.MusicLength(), 12345678u);
  EXPECT_EQ(again.MusicCrc(), 0x1234);
  EXPECT_EQ(again.TagCrc(), mpeg_test::LameCrc(patched.data(), kTagOffset + 34));
  // Delay 576 (0x240), padding 0: 24 00 00.
  EXPECT_EQ(patched[kTagOffset + 21], 0x24);
  EXPECT_EQ(patched[kTagOffset + 22], 0x00);
  EXPECT_EQ(patched[kTagOffset + 23], 0x00);
  // Nothing after the tag, nor the encoder's own bytes, changed.
  EXPECT_TRUE(std::equal(patched.begin() + kTagOffset, patched.begin() + kTagOffset + 21,
                         frame.begin() + kTagOffset));
  EXPECT_TRUE(std::equal(patched.begin() + kTagOffset + 36, patched.end(),
                         frame.begin() + kTagOffset + 36));

  // Both fields are 12 bits wide: the largest values fill them exactly.
  tag.Write(patched.data(), 4095, 4095, 1, 2);
  ASSERT_TRUE(again.Parse(patched.data(), patched.size(), kTagOffset));
  EXPECT_EQ(again.EndPadding(), 4095u);
  EXPECT_EQ(again.EncoderDelay(), 4095u);
}

}  // namespace
