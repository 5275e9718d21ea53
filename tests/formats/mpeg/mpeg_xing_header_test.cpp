#include "formats/mpeg/mpeg_xing_header.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/mpeg/mpeg_frame_header.h"
#include "mpeg_test_builder.h"

namespace {

using mpeg_test::Bytes;

// One frame layout: its 4 header bytes, the frame length they give, and where the tag must start.
struct LayoutCase {
  const char* name;
  uint8_t header[4];
  size_t frame_bytes;
  size_t tag_offset;  // header, CRC and side information
};

// Byte 1: 111VVLLP (P 0: a CRC follows); byte 3: the channel mode on top.
const LayoutCase kLayouts[] = {
    {"mpeg1_stereo", {0xFF, 0xFB, 0x90, 0x00}, 417, 4 + 32},
    {"mpeg1_joint_stereo", {0xFF, 0xFB, 0x90, 0x40}, 417, 4 + 32},
    {"mpeg1_dual_channel", {0xFF, 0xFB, 0x90, 0x80}, 417, 4 + 32},
    {"mpeg1_mono", {0xFF, 0xFB, 0x90, 0xC0}, 417, 4 + 17},
    {"mpeg1_with_crc", {0xFF, 0xFA, 0x90, 0x00}, 417, 4 + 2 + 32},
    {"mpeg2_stereo", {0xFF, 0xF3, 0x80, 0x00}, 208, 4 + 17},  // 64 kbit/s 22050 Hz
    {"mpeg2_mono", {0xFF, 0xF3, 0x80, 0xC0}, 208, 4 + 9},
    {"mpeg25_stereo", {0xFF, 0xE3, 0x40, 0x00}, 208, 4 + 17},  // 32 kbit/s 11025 Hz
    {"mpeg25_mono_with_crc", {0xFF, 0xE2, 0x40, 0xC0}, 208, 4 + 2 + 9},
};

class XingLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The tag offset is 4 header bytes, 2 more with a CRC, then 32 bytes of side information for
// MPEG-1 stereo, 17 for MPEG-1 mono or MPEG-2 and 2.5 stereo, and 9 for MPEG-2 and 2.5 mono.
TEST_P(XingLayoutTest, TagStandsWhereTheSideInformationEnds) {
  const LayoutCase& c = GetParam();
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(c.header, 4));
  ASSERT_EQ(header.FrameBytes(), c.frame_bytes);
  EXPECT_EQ(MpegXingHeader::TagOffset(header), c.tag_offset);

  for (const char* tag : {"Xing", "Info"}) {
    Bytes frame = mpeg_test::SilentFrame(c.header, c.frame_bytes);
    // Flags 0xF bring frames, bytes, the 100-byte TOC and quality, so End is the tag offset plus 8
    // + 4 + 4 + 100 + 4 = 120.
    const size_t end = mpeg_test::PutXing(frame, c.tag_offset, tag, 0xF, 1234, 56789);
    MpegXingHeader xing;
    ASSERT_TRUE(xing.Parse(frame.data(), frame.size(), header)) << tag;
    EXPECT_EQ(xing.IsInfo(), std::string(tag) == "Info");
    EXPECT_EQ(xing.Offset(), c.tag_offset);
    EXPECT_EQ(xing.End(), end);
    EXPECT_EQ(xing.Frames(), 1234u);
    EXPECT_EQ(xing.StreamBytes(), 56789u);
    EXPECT_EQ(xing.Quality(), 75u);
    // The TOC's last byte, at TocOffset + 99, holds TocEntry(99) = 199.
    EXPECT_EQ(frame[xing.TocOffset() + 99], mpeg_test::TocEntry(99));

    // One place off is no Xing header.
    Bytes moved = mpeg_test::SilentFrame(c.header, c.frame_bytes);
    mpeg_test::PutXing(moved, c.tag_offset + 1, tag, 0xF, 1, 1);
    EXPECT_FALSE(xing.Parse(moved.data(), moved.size(), header)) << tag;
  }
}

// Names each instance after its case, so a failure shows the layout.
INSTANTIATE_TEST_SUITE_P(Layouts, XingLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.name);
                         });

constexpr uint8_t kMpeg1[4] = {0xFF, 0xFB, 0x90, 0x00};  // 417 bytes, tag at 36

// Each flag combination puts the fields present one after the other; a
// frame one byte shorter than the fields is an ordinary frame.
TEST(MpegXingHeaderTest, EveryFlagCombinationAndOneByteShort) {
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(kMpeg1, 4));
  // Runs over all 16 combinations of the four field bits.
  for (uint32_t flags = 0; flags < 16; ++flags) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    Bytes frame = mpeg_test::SilentFrame(kMpeg1, 417);
    const size_t end = mpeg_test::PutXing(frame, 36, "Xing", flags, 1000, 2000);
    const size_t fields = 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) +
                          ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    ASSERT_EQ(end, 36 + fields);
    // FieldBytes counts the 8 bytes of tag and flags plus the selected fields: flags 5 give 8 + 4
    // + 100 = 112.
    EXPECT_EQ(MpegXingHeader::FieldBytes(flags), fields);

    MpegXingHeader xing;
    // Parse gets exactly the length the fields need, so a header that fills the frame to its last
    // byte is accepted.
    ASSERT_TRUE(xing.Parse(frame.data(), end, header));
    EXPECT_EQ(xing.Flags(), flags);
    EXPECT_EQ(xing.End(), end);
    EXPECT_EQ(xing.Frames(), (flags & 1) ? 1000u : 0u);
    EXPECT_EQ(xing.StreamBytes(), (flags & 2) ? 2000u : 0u);
    EXPECT_EQ(xing.Quality(), (flags & 8) ? 75u : 0u);
    if (flags & 4) {
      // The TOC follows whichever of frames and bytes are present: with flags 5 it starts at 36 +
      // 8 + 4 = 48.
      EXPECT_EQ(xing.TocOffset(), 36 + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0));
    } else {
      EXPECT_EQ(xing.TocOffset(), 0u);
    }
    EXPECT_FALSE(xing.Parse(frame.data(), end - 1, header));
  }
}

TEST(MpegXingHeaderTest, FieldsPastTheFrameMakeAnOrdinaryFrame) {
  // MPEG-1 32 kbit/s: 104 bytes, too short for the TOC after offset 36.
  const uint8_t small[4] = {0xFF, 0xFB, 0x10, 0x00};
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(small, 4));
  // 144 x 32000 / 44100 is 104.5, cut to 104.
  ASSERT_EQ(header.FrameBytes(), 104u);
  Bytes frame = mpeg_test::SilentFrame(small, 200);  // room to build it
  mpeg_test::PutXing(frame, 36, "Xing", 0xF, 1, 1);
  MpegXingHeader xing;
  // All four flags end the header at 36 + 120 = 156, past 104.
  EXPECT_FALSE(xing.Parse(frame.data(), 104, header));
  // The same frame with frames and bytes only fits.
  mpeg_test::PutXing(frame, 36, "Xing", 0x3, 1, 1);
  // Frames and bytes alone end at 36 + 16 = 52; the TOC bytes left by the first PutXing lie past
  // that and no longer count.
  EXPECT_TRUE(xing.Parse(frame.data(), 104, header));
  // A frame that ends inside the tag or the flags.
  EXPECT_FALSE(xing.Parse(frame.data(), 39, header));
  // 39 stops one byte short of the tag's end at 40, and 43 one short of the flags' end at 44.
  EXPECT_FALSE(xing.Parse(frame.data(), 43, header));
}

TEST(MpegXingHeaderTest, OnlyLayerIIIFramesCarryOne) {
  const uint8_t layer2[4] = {0xFF, 0xFD, 0x90, 0x00};
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(layer2, 4));
  Bytes frame = mpeg_test::SilentFrame(layer2, 417);
  mpeg_test::PutXing(frame, 36, "Xing", 0xF, 1, 1);
  MpegXingHeader xing;
  // The tag sits at byte 36, as in a Layer III stereo frame, yet the Layer II header makes Parse
  // fail.
  EXPECT_FALSE(xing.Parse(frame.data(), frame.size(), header));
}

TEST(MpegXingHeaderTest, CrcFrameWithTheTagWhereItWouldBeWithoutTheCrc) {
  const uint8_t with_crc[4] = {0xFF, 0xFA, 0x90, 0x00};
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(with_crc, 4));
  Bytes frame = mpeg_test::SilentFrame(with_crc, 417);
  mpeg_test::PutXing(frame, 36, "Info", 0xF, 7, 8);
  MpegXingHeader xing;
  // With its CRC this frame's layout puts the tag at 38; Parse also takes it at 36, the offset
  // without the CRC, and reports that offset.
  ASSERT_TRUE(xing.Parse(frame.data(), frame.size(), header));
  EXPECT_EQ(xing.Offset(), 36u);
  EXPECT_EQ(xing.Frames(), 7u);
}

// Write changes the fields the header has and nothing else.
TEST(MpegXingHeaderTest, WriteTouchesOnlyItsFields) {
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(kMpeg1, 4));
  // Flags 0xF hold every field, 5 frames and TOC, 2 bytes only, so the fields sit at different
  // offsets in each run.
  for (uint32_t flags : {0xFu, 0x5u, 0x2u}) {
    Bytes frame = mpeg_test::SilentFrame(kMpeg1, 417);
    mpeg_test::PutXing(frame, 36, "Xing", flags, 1, 2);
    MpegXingHeader xing;
    ASSERT_TRUE(xing.Parse(frame.data(), frame.size(), header));
    uint8_t toc[100];
    // A TOC unlike the builder's 2i + 1, so a rewritten TOC shows in the bytes.
    for (int i = 0; i < 100; ++i) toc[i] = uint8_t(200 - i);
    Bytes written = frame;
    // Write gets values for all three fields whatever the flags hold.
    xing.Write(written.data(), 0x01020304, 0x0A0B0C0D, toc);
    MpegXingHeader again;
    ASSERT_TRUE(again.Parse(written.data(), written.size(), header));
    EXPECT_EQ(again.Frames(), (flags & 1) ? 0x01020304u : 0u);
    EXPECT_EQ(again.StreamBytes(), (flags & 2) ? 0x0A0B0C0Du : 0u);
    // The expected frame starts as the original and gets only the flagged fields, from byte 44
    // right after the tag and flags at 36; a quality field keeps its 75.
    Bytes expected = frame;
    size_t at = 44;
    if (flags & 1) {
      mpeg_test::PutU32(expected, at, 0x01020304);
      at += 4;
    }
    if (flags & 2) {
      mpeg_test::PutU32(expected, at, 0x0A0B0C0D);
      at += 4;
    }
    if (flags & 4) std::copy(toc, toc + 100, expected.begin() + at);
    EXPECT_EQ(written, expected) << flags;
  }
}

struct NewFrameCase {
  const char* name;
  uint8_t first[4];     // the clip's first audio frame
  uint8_t expected[4];  // the new frame's header
  size_t frame_bytes;   // the smallest that holds 116 bytes of Xing fields
};

// The smallest bit rate whose frame (without padding) holds the header
// after the side information: MPEG-1 44100 Hz stereo needs 36 + 116 = 152
// bytes (40 kbit/s gives 130, 48 kbit/s 156); no CRC, no padding, mode
// extension 0; version, rate, channel mode, copyright, original and
// emphasis as the first frame has them.
const NewFrameCase kNewFrames[] = {
    {"mpeg1_44100_joint", {0xFF, 0xFA, 0xB2, 0x64}, {0xFF, 0xFB, 0x30, 0x44}, 156},
    {"mpeg1_48000_stereo", {0xFF, 0xFB, 0x94, 0x00}, {0xFF, 0xFB, 0x44, 0x00}, 168},
    {"mpeg1_32000_stereo", {0xFF, 0xFB, 0x98, 0x00}, {0xFF, 0xFB, 0x28, 0x00}, 180},
    {"mpeg1_44100_mono", {0xFF, 0xFB, 0x90, 0xC0}, {0xFF, 0xFB, 0x30, 0xC0}, 156},
    {"mpeg2_22050_stereo", {0xFF, 0xF3, 0x80, 0x40}, {0xFF, 0xF3, 0x60, 0x40}, 156},
    {"mpeg2_16000_mono", {0xFF, 0xF3, 0x48, 0xC0}, {0xFF, 0xF3, 0x48, 0xC0}, 144},
    {"mpeg25_8000_mono", {0xFF, 0xE3, 0x18, 0xC0}, {0xFF, 0xE3, 0x28, 0xC0}, 144},
};

class XingNewFrameTest : public ::testing::TestWithParam<NewFrameCase> {};

// For mpeg1_44100_mono the tag stands at 21, so 137 bytes are needed; 40 kbit/s still gives only
// 130, hence 156 as for stereo. For mpeg1_48000_stereo 48 kbit/s gives 144, short of 152, so 56
// kbit/s and 168 bytes.
TEST_P(XingNewFrameTest, SmallestBitRateThatHoldsTheHeader) {
  const NewFrameCase& c = GetParam();
  MpegFrameHeader first;
  ASSERT_TRUE(first.Parse(c.first, 4));
  // 1441 bytes is a padded MPEG-1 Layer III frame at 320 kbit/s and 32 kHz, the largest Layer III
  // frame.
  uint8_t frame[1441];
  const size_t length = MpegXingHeader::MakeFrame(first, false, 0, frame, sizeof frame);
  ASSERT_EQ(length, c.frame_bytes);
  EXPECT_EQ(Bytes(frame, frame + 4), Bytes(c.expected, c.expected + 4));
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(frame, length));
  EXPECT_EQ(header.FrameBytes(), length);
  // The same StreamKey as the first frame: the new frame belongs to that stream.
  EXPECT_EQ(header.StreamKey(), first.StreamKey());
  // Silent: the side information is all zero.
  const size_t tag = MpegXingHeader::TagOffset(header);
  for (size_t i = 4; i < tag; ++i) ASSERT_EQ(frame[i], 0) << i;
  MpegXingHeader xing;
  ASSERT_TRUE(xing.Parse(frame, length, header));
  EXPECT_FALSE(xing.IsInfo());
  EXPECT_EQ(xing.Flags(), MpegXingHeader::kWrittenFlags);
  EXPECT_EQ(xing.Frames(), 0u);
  // The fields end inside the frame, possibly before its end.
  EXPECT_LE(xing.End(), length);
  // No room: no frame.
  EXPECT_EQ(MpegXingHeader::MakeFrame(first, false, 0, frame, length - 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rates, XingNewFrameTest, ::testing::ValuesIn(kNewFrames),
                         [](const ::testing::TestParamInfo<NewFrameCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MpegXingHeaderTest, NoNewFrameForLayersIAndII) {
  uint8_t frame[1441];
  const uint8_t layer1[4] = {0xFF, 0xFF, 0x90, 0x00};
  const uint8_t layer2[4] = {0xFF, 0xFD, 0x90, 0x00};
  for (const uint8_t* bytes : {layer1, layer2}) {
    MpegFrameHeader header;
    ASSERT_TRUE(header.Parse(bytes, 4));
    EXPECT_EQ(MpegXingHeader::MakeFrame(header, false, 0, frame, sizeof frame), 0u);
  }
}

}  // namespace
