/*
 * Checks that MpegVbriHeader finds a VBRI header 32 bytes after the frame header, reads its
 * fields, and rejects a wrong version, a wrong entry width, a non-Layer III frame or a TOC that
 * runs past the frame length it is given. It then checks that Write refills the TOC from an
 * MpegClipFrames list, raising frames per entry or the scale when the clip needs it. Frames come
 * from the test builder's SilentFrame and PutVbri, and each frame Write touches is parsed again to
 * read back what it left.
 */
#include "formats/mpeg/mpeg_vbri_header.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/mpeg/mpeg_clip_frames.h"
#include "formats/mpeg/mpeg_frame_header.h"
#include "mpeg_test_builder.h"

namespace {

using mpeg_test::Bytes;

constexpr uint8_t kMpeg1[4] = {0xFF, 0xFB, 0x90, 0x00};  // 417 bytes

// Parses the 4 bytes as a header and fails the running test, without stopping it, if they are no
// valid header; the header is returned either way.
MpegFrameHeader Header(const uint8_t (&bytes)[4]) {
  MpegFrameHeader header;
  EXPECT_TRUE(header.Parse(bytes, 4));
  return header;
}

// A 417-byte silent MPEG-1 frame with the VBRI header at byte 36; TOC slots beyond the values
// given stay zero.
Bytes VbriFrame(const mpeg_test::VbriFields& fields, const std::vector<uint32_t>& toc) {
  Bytes frame = mpeg_test::SilentFrame(kMpeg1, 417);
  mpeg_test::PutVbri(frame, fields, toc);
  return frame;
}

TEST(MpegVbriHeaderTest, ReadsItsFields) {
  mpeg_test::VbriFields fields;
  fields.bytes = 123456;
  fields.frames = 300;
  fields.entries = 100;
  fields.scale = 2;
  fields.entry_bytes = 2;
  fields.frames_per_entry = 3;
  const Bytes frame = VbriFrame(fields, std::vector<uint32_t>(100, 400));
  MpegVbriHeader vbri;
  ASSERT_TRUE(vbri.Parse(frame.data(), frame.size(), Header(kMpeg1)));
  EXPECT_EQ(vbri.StreamBytes(), 123456u);
  EXPECT_EQ(vbri.Frames(), 300u);
  EXPECT_EQ(vbri.TocEntries(), 100u);
  EXPECT_EQ(vbri.TocScale(), 2u);
  EXPECT_EQ(vbri.EntryBytes(), 2u);
  EXPECT_EQ(vbri.FramesPerEntry(), 3u);
  // 100 entries of 2 bytes follow the 26 field bytes at 36, so the header ends at 36 + 26 + 200 =
  // 262.
  EXPECT_EQ(vbri.End(), 36 + 26 + 200u);
  // Whatever the version and channel mode, the tag is 32 bytes after the
  // frame header.
  const uint8_t mpeg2_mono[4] = {0xFF, 0xF3, 0x80, 0xC0};  // 208 bytes
  Bytes mono = mpeg_test::SilentFrame(mpeg2_mono, 208);
  fields.entries = 50;
  // 50 two-byte entries end at 36 + 26 + 100 = 162, inside the 208-byte frame; the TOC values stay
  // zero and the header still parses.
  mpeg_test::PutVbri(mono, fields, {});
  EXPECT_TRUE(vbri.Parse(mono.data(), mono.size(), Header(mpeg2_mono)));
}

TEST(MpegVbriHeaderTest, WhatIsNoVbriHeader) {
  mpeg_test::VbriFields fields;
  fields.entries = 150;
  fields.entry_bytes = 2;  // TOC 36 + 26 + 300 = 362 bytes into the frame
  struct Case {
    const char* name;
    mpeg_test::VbriFields fields;
    size_t frame_bytes;
    bool valid;
  };
  // Copies the base fields and applies one change, so each case differs from the base in one place
  // only.
  auto with = [&](auto change) {
    mpeg_test::VbriFields f = fields;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"whole", fields, 417, true},
      {"toc_ends_at_the_frame_end", fields, 362, true},
      {"toc_one_byte_past_the_frame", fields, 361, false},
      {"one_byte_short_of_the_fields", with([](auto& f) { f.entries = 0; }), 61, false},
      {"fields_only", with([](auto& f) { f.entries = 0; }), 62, true},
      {"version_2", with([](auto& f) { f.version = 2; }), 417, false},
      {"entry_bytes_0", with([](auto& f) { f.entry_bytes = 0; }), 417, false},
      {"entry_bytes_5", with([](auto& f) { f.entry_bytes = 5; }), 417, false},
      {"entry_bytes_4", with([](auto& f) {
         // 80 four-byte entries end at 36 + 26 + 320 = 382, within 417.
         f.entries = 80;
         f.entry_bytes = 4;
       }),
       417, true},
  };
  for (const Case& c : cases) {
    const Bytes frame = VbriFrame(c.fields, {});
    MpegVbriHeader vbri;
    // Every frame is 417 bytes; only the length handed to Parse changes, so 150 two-byte entries
    // (TOC end 362) pass at 362 and fail at 361, and with no entries the fields end at 62.
    EXPECT_EQ(vbri.Parse(frame.data(), c.frame_bytes, Header(kMpeg1)), c.valid) << c.name;
  }
  // Not Layer III, or no tag.
  const uint8_t layer2[4] = {0xFF, 0xFD, 0x90, 0x00};
  Bytes frame = VbriFrame(fields, {});
  MpegVbriHeader vbri;
  EXPECT_FALSE(vbri.Parse(frame.data(), frame.size(), Header(layer2)));
  // Spoiling the tag's first byte leaves no VBRI header in an otherwise valid Layer III frame.
  frame[36] = 'X';
  EXPECT_FALSE(vbri.Parse(frame.data(), frame.size(), Header(kMpeg1)));
}

// Frames whose sizes are 100, 101, ..., each entry sums its run of frames.
MpegClipFrames ClipOf(size_t count, uint64_t first_bytes = 100) {
  MpegClipFrames clip;
  for (size_t i = 0; i < count; ++i) clip.Add(first_bytes + i);
  return clip;
}

// Sums the sizes ClipOf gives frames first to end - 1, which is the TOC entry expected for that
// run; an empty run sums to 0.
uint64_t RunBytes(uint64_t first, uint64_t end, uint64_t first_bytes = 100) {
  uint64_t sum = 0;
  for (uint64_t i = first; i < end; ++i) sum += first_bytes + i;
  return sum;
}

TEST(MpegVbriHeaderTest, WriteRebuildsTheTocInItsOwnLayout) {
  mpeg_test::VbriFields fields;
  fields.bytes = 999999;
  fields.frames = 9999;
  fields.entries = 10;
  fields.scale = 1;
  fields.entry_bytes = 2;
  fields.frames_per_entry = 4;
  Bytes frame = VbriFrame(fields, std::vector<uint32_t>(10, 7));
  MpegVbriHeader vbri;
  ASSERT_TRUE(vbri.Parse(frame.data(), frame.size(), Header(kMpeg1)));

  // 22 frames, 4 to an entry: 6 entries used, the rest 0.
  vbri.Write(frame.data(), 5000, ClipOf(22));
  MpegVbriHeader again;
  ASSERT_TRUE(again.Parse(frame.data(), frame.size(), Header(kMpeg1)));
  EXPECT_EQ(again.StreamBytes(), 5000u);
  EXPECT_EQ(again.Frames(), 22u);
  EXPECT_EQ(again.TocEntries(), 10u);
  EXPECT_EQ(again.TocScale(), 1u);
  EXPECT_EQ(again.FramesPerEntry(), 4u);
  for (size_t k = 0; k < 10; ++k) {
    // Entry k covers frames 4k to 4k + 3, cut at 22: entry 5 holds frames 20 and 21 (120 + 121 =
    // 241), and entries 6 to 9 are empty runs, hence 0.
    const uint64_t first = std::min<uint64_t>(22, 4 * k), end = std::min<uint64_t>(22, 4 * k + 4);
    EXPECT_EQ(mpeg_test::VbriEntry(frame.data(), 2, k), RunBytes(first, end)) << k;
  }

  // 95 frames do not fit 10 entries of 4: 10 frames to an entry.
  vbri.Write(frame.data(), 5000, ClipOf(95));
  ASSERT_TRUE(again.Parse(frame.data(), frame.size(), Header(kMpeg1)));
  // 95 frames over 10 entries is 9.5, so 10 frames per entry; entry 9 then holds the last five,
  // 190 through 194 bytes, 960 in all.
  EXPECT_EQ(again.FramesPerEntry(), 10u);
  EXPECT_EQ(mpeg_test::VbriEntry(frame.data(), 2, 9), RunBytes(90, 95));
}

TEST(MpegVbriHeaderTest, ScaleGrowsWhenAnEntryWouldOverflow) {
  mpeg_test::VbriFields fields;
  fields.entries = 4;
  fields.scale = 1;
  fields.entry_bytes = 1;
  fields.frames_per_entry = 1;
  Bytes frame = VbriFrame(fields, std::vector<uint32_t>(4, 0));
  MpegVbriHeader vbri;
  ASSERT_TRUE(vbri.Parse(frame.data(), frame.size(), Header(kMpeg1)));
  // Frames of 1000 to 1003 bytes: 1003 / 255 needs a scale of 4.
  vbri.Write(frame.data(), 1, ClipOf(4, 1000));
  MpegVbriHeader again;
  ASSERT_TRUE(again.Parse(frame.data(), frame.size(), Header(kMpeg1)));
  // A one-byte entry holds at most 255; 1003 / 255 is about 3.9, so 4 is the first scale that
  // fits.
  EXPECT_EQ(again.TocScale(), 4u);
  // Adding 2 before dividing by 4 rounds to the nearest unit: 1001 bytes give 1003 / 4 = 250, 1002
  // give 1004 / 4 = 251.
  for (size_t k = 0; k < 4; ++k) {
    // Rounded to the nearest unit of 4 bytes.
    EXPECT_EQ(mpeg_test::VbriEntry(frame.data(), 1, k), (1000 + k + 2) / 4) << k;
  }
}

}  // namespace
