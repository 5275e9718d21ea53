#include "formats/mpeg/mpeg_header_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "formats/mpeg/mpeg_clip_frames.h"
#include "formats/mpeg/mpeg_frame_header.h"
#include "io/byte_order.h"
#include "mpeg_test_builder.h"

namespace {

using mpeg_test::Bytes;

constexpr uint8_t kMpeg1[4] = {0xFF, 0xFB, 0x90, 0x00};  // 417 bytes, Xing at 36

Bytes LameFrame(const char* tag) {
  Bytes frame = mpeg_test::SilentFrame(kMpeg1, 417);
  const size_t end = mpeg_test::PutXing(frame, 36, tag, 0xF, 500, 200000);
  mpeg_test::LameFields lame;
  lame.music_length = 200000;
  mpeg_test::PutLameTag(frame, end, lame);
  return frame;
}

TEST(MpegHeaderFrameTest, KnowsEachKind) {
  MpegHeaderFrame header;
  EXPECT_EQ(header.Read(LameFrame("Xing").data(), 417), MpegHeaderFrame::XING);
  EXPECT_TRUE(header.HasLameTag());
  EXPECT_EQ(header.Size(), 417u);
  EXPECT_EQ(header.Read(LameFrame("Info").data(), 417), MpegHeaderFrame::INFO);

  Bytes plain = mpeg_test::SilentFrame(kMpeg1, 417);
  mpeg_test::PutXing(plain, 36, "Xing", 0x3, 1, 2);
  EXPECT_EQ(header.Read(plain.data(), 417), MpegHeaderFrame::XING);
  EXPECT_FALSE(header.HasLameTag());  // zeros after the fields are no tag

  Bytes vbri = mpeg_test::SilentFrame(kMpeg1, 417);
  mpeg_test::VbriFields fields;
  fields.entries = 10;
  mpeg_test::PutVbri(vbri, fields, {});
  EXPECT_EQ(header.Read(vbri.data(), 417), MpegHeaderFrame::VBRI);

  const Bytes audio = mpeg_test::SilentFrame(kMpeg1, 417);
  EXPECT_EQ(header.Read(audio.data(), 417), MpegHeaderFrame::NONE);
  EXPECT_EQ(header.Size(), 0u);
}

// The audio frames of a clip: 40 frames of 300 to 339 bytes, summed.
std::unique_ptr<MpegClipFrames> ClipFrames(Bytes* audio) {
  auto clip = std::make_unique<MpegClipFrames>();
  for (int i = 0; i < 40; ++i) {
    const Bytes frame(size_t(300 + i), uint8_t(i));
    clip->AddSummed(frame.data(), frame.size());
    audio->insert(audio->end(), frame.begin(), frame.end());
  }
  return clip;
}

// The source's Xing frame with its LAME tag, patched for a clip: the counts
// (bytes with the header frame, as encoders count them), a TOC of the
// clip's frames, the music length and CRC, the delay and end padding, and a
// tag CRC that checks out. The bytes before the tag and after the LAME tag
// stay.
TEST(MpegHeaderFrameTest, PatchesXingAndLameTagForTheClip) {
  Bytes audio;
  const auto clip = ClipFrames(&audio);
  const Bytes source = LameFrame("Xing");
  for (uint32_t padding : {0u, 1296u, 4095u}) {
    MpegHeaderFrame header;
    ASSERT_EQ(header.Read(source.data(), source.size()), MpegHeaderFrame::XING);
    header.Patch(*clip, 2000, padding);
    const Bytes patched(header.Bytes(), header.Bytes() + header.Size());
    EXPECT_EQ(header.PatchedFrom(), 36u);
    EXPECT_EQ(header.PatchedEnd(), 36u + 120 + 36);
    EXPECT_TRUE(std::equal(patched.begin(), patched.begin() + 36, source.begin()));
    EXPECT_TRUE(std::equal(patched.begin() + 192, patched.end(), source.begin() + 192));

    const uint32_t stream_bytes = uint32_t(audio.size() + 417);
    EXPECT_EQ(io::LoadU32BE(&patched[44]), 40u);  // frames
    EXPECT_EQ(io::LoadU32BE(&patched[48]), stream_bytes);
    uint8_t toc[100];
    clip->MakeXingToc(toc);
    EXPECT_TRUE(std::equal(toc, toc + 100, patched.begin() + 52));
    EXPECT_EQ(io::LoadU32BE(&patched[152]), 75u);  // quality as it was
    const size_t lame = 156;
    EXPECT_EQ(io::LoadU32BE(&patched[lame + 28]), stream_bytes);  // music length
    EXPECT_EQ(io::LoadU16BE(&patched[lame + 32]), mpeg_test::LameCrc(audio.data(), audio.size()));
    EXPECT_EQ(io::LoadU16BE(&patched[lame + 34]), mpeg_test::LameCrc(patched.data(), lame + 34));
    EXPECT_EQ(io::LoadU24BE(&patched[lame + 21]), (2000u << 12) | padding);
  }
}

TEST(MpegHeaderFrameTest, PatchesVbriInItsOwnLayout) {
  Bytes audio;
  const auto clip = ClipFrames(&audio);
  Bytes source = mpeg_test::SilentFrame(kMpeg1, 417);
  mpeg_test::VbriFields fields;
  fields.entries = 20;
  fields.frames_per_entry = 2;
  fields.bytes = 1;
  fields.frames = 1;
  mpeg_test::PutVbri(source, fields, std::vector<uint32_t>(20, 9));
  MpegHeaderFrame header;
  ASSERT_EQ(header.Read(source.data(), source.size()), MpegHeaderFrame::VBRI);
  header.Patch(*clip, 0, 0);
  EXPECT_EQ(header.PatchedFrom(), 36u);
  EXPECT_EQ(header.PatchedEnd(), 36u + 26 + 40);
  const uint8_t* patched = header.Bytes();
  EXPECT_EQ(io::LoadU32BE(patched + 36 + 10), audio.size() + 417);
  EXPECT_EQ(io::LoadU32BE(patched + 36 + 14), 40u);
  for (size_t k = 0; k < 20; ++k)
    EXPECT_EQ(mpeg_test::VbriEntry(patched, 2, k), (300 + 2 * k) + (301 + 2 * k)) << k;
}

TEST(MpegHeaderFrameTest, NewXingFrameIsPatchedLikeTheSourcesOwn) {
  Bytes audio;
  const auto clip = ClipFrames(&audio);
  MpegFrameHeader first;
  ASSERT_TRUE(first.Parse(kMpeg1, 4));
  MpegHeaderFrame header;
  ASSERT_TRUE(header.MakeXing(first));
  EXPECT_EQ(header.kind(), MpegHeaderFrame::XING);
  EXPECT_FALSE(header.HasLameTag());
  ASSERT_EQ(header.Size(), 156u);  // 48 kbit/s
  header.Patch(*clip, 0, 0);
  EXPECT_EQ(header.PatchedFrom(), 36u);
  EXPECT_EQ(header.PatchedEnd(), 36u + 116);
  EXPECT_EQ(io::LoadU32BE(header.Bytes() + 40), 7u);  // flags: frames, bytes, TOC
  EXPECT_EQ(io::LoadU32BE(header.Bytes() + 44), 40u);
  EXPECT_EQ(io::LoadU32BE(header.Bytes() + 48), audio.size() + 156);

  const uint8_t layer2[4] = {0xFF, 0xFD, 0x90, 0x00};
  ASSERT_TRUE(first.Parse(layer2, 4));
  EXPECT_FALSE(header.MakeXing(first));
  EXPECT_EQ(header.kind(), MpegHeaderFrame::NONE);
}

// A new header frame with a LAME tag of our own reads back as decoders read
// it: "Info" at the stream's own bit rate for a clip of one bit rate (the
// smallest rate that holds it otherwise), a tag they honour, the delay and
// padding written, a tag CRC that checks out.
TEST(MpegHeaderFrameTest, NewHeaderFrameWithLameTagReadsBack) {
  Bytes audio;
  const auto clip = ClipFrames(&audio);
  struct Case {
    bool constant;
    MpegHeaderFrame::Kind kind;
    size_t size;
  };
  for (const Case& c : {Case{true, MpegHeaderFrame::INFO, 417},    // 128 kbit/s, kMpeg1's own
                        Case{false, MpegHeaderFrame::XING, 208}}) {  // 64 kbit/s
    MpegFrameHeader first;
    ASSERT_TRUE(first.Parse(kMpeg1, 4));
    MpegHeaderFrame made;
    ASSERT_TRUE(made.MakeXing(first, c.constant, /*with_lame_tag=*/true));
    EXPECT_EQ(made.Size(), c.size);
    made.Patch(*clip, 1775, 600);
    MpegHeaderFrame read;
    ASSERT_EQ(read.Read(made.Bytes(), made.Size()), c.kind);
    ASSERT_TRUE(read.HasLameTag());
    EXPECT_TRUE(read.LameTag().DecodersHonour());
    EXPECT_EQ(read.LameTag().EncoderDelay(), 1775u);
    EXPECT_EQ(read.LameTag().EndPadding(), 600u);
    EXPECT_EQ(read.LameTag().TagCrc(),
              MpegLameTag::ComputeTagCrc(made.Bytes(), read.LameTag().Offset()));
    EXPECT_EQ(read.Xing().Frames(), 40u);
  }
}

}  // namespace
