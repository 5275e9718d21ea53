#include "formats/realaudio/real_audio_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "parse/format_table.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A version 3 header of 36 bytes: header length 28, texts "T", "Au", "", "C",
// then the trailer in the public order.
const uint8_t kV3Header[] = {
    0x2E, 0x72, 0x61, 0xFD,                          //  0 ".ra" 0xFD
    0x00, 0x03,                                      //  4 version 3
    0x00, 0x1C,                                      //  6 header length 28 (from offset 8)
    0, 0, 0, 0, 0, 0, 0, 0, 0xEA, 0x60,              //  8 unknown, bytes per minute
    0x00, 0x00, 0x4E, 0x20,                          // 18 data size 20000
    0x01, 'T',                                       // 22 title
    0x02, 'A', 'u',                                  // 24 author
    0x00,                                            // 27 copyright
    0x01, 'C',                                       // 28 comment
    0x07, 0x04, 'l', 'p', 'c', 'J',                  // 30 trailer: a byte, 4, "lpcJ"
};
static_assert(sizeof kV3Header == 36, "8 + header length");

// A version 4 28_8 header: header size 61 (texts "Ti", "", "", "Co").
const uint8_t kV4Header[] = {
    0x2E, 0x72, 0x61, 0xFD,  //  0 ".ra" 0xFD
    0x00, 0x04,              //  4 version 4
    0x00, 0x00,              //  6 unused
    0x2E, 0x72, 0x61, 0x34,  //  8 ".ra4"
    0x00, 0x00, 0x0B, 0x6B,  // 12 data size 2923 = 61 + 2860 audio + 2 padding
    0x00, 0x04,              // 16 version again
    0x00, 0x00, 0x00, 0x3D,  // 18 header size 61 (from offset 16)
    0x00, 0x02,              // 22 flavor 2
    0x00, 0x00, 0x00, 0x26,  // 24 coded frame size 38
    0x00, 0x00, 0x0B, 0x2C,  // 28 audio size 2860
    0, 0, 0, 0, 0, 0, 0, 0,  // 32 bytes per minute, unknown
    0x00, 0x0C,              // 40 sub-packet count 12
    0x00, 0xE4,              // 42 frame size 228
    0x00, 0x26, 0x00, 0x00,  // 44 sub-packet size, unknown
    0x1F, 0x40,              // 48 sample rate 8000
    0x00, 0x00,              // 50 unknown
    0x00, 0x10,              // 52 sample size 16
    0x00, 0x01,              // 54 channels 1
    0x04, 'I', 'n', 't', '4',  // 56 interleaver
    0x04, '2', '8', '_', '8',  // 61 codec
    0x00, 0x00, 0x00,        // 66 unknown
    0x02, 'T', 'i',          // 69 title
    0x00,                    // 72 author
    0x00,                    // 73 copyright
    0x02, 'C', 'o',          // 74 comment
};
static_assert(sizeof kV4Header == 77, "16 + header size");

// The header followed by zeros, as the reader shows a short source.
Bytes Look(const uint8_t* header, size_t n) {
  Bytes bytes(header, header + n);
  bytes.resize(RealAudioHeader::kLookBytes, 0);
  return bytes;
}
Bytes V3() { return Look(kV3Header, sizeof kV3Header); }
Bytes V4() { return Look(kV4Header, sizeof kV4Header); }

void SetU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void SetU32(Bytes& b, size_t at, uint32_t v) {
  SetU16(b, at, uint16_t(v >> 16));
  SetU16(b, at + 2, uint16_t(v));
}

bool Parses(const Bytes& bytes) {
  RealAudioHeader header;
  return header.Parse(bytes.data(), bytes.size());
}

TEST(RealAudioHeaderTest, SignatureNeedsFourBytes) {
  EXPECT_TRUE(RealAudioHeader::HasSignature(kV3Header, 4));
  EXPECT_FALSE(RealAudioHeader::HasSignature(kV3Header, 3));
  const uint8_t rmf[] = {'.', 'R', 'M', 'F', 0, 0};
  EXPECT_FALSE(RealAudioHeader::HasSignature(rmf, sizeof rmf));
  EXPECT_EQ(RealAudioHeader::ReadVersion(kV4Header, 6), 4);
  EXPECT_EQ(RealAudioHeader::ReadVersion(kV4Header, 5), 0);
}

TEST(RealAudioHeaderTest, Version3Fields) {
  const Bytes bytes = V3();
  RealAudioHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(header.Version(), 3);
  EXPECT_EQ(header.MediaStart(), 36u);  // header length 28 + 8
  EXPECT_EQ(header.MediaSize(), 20000u);
  EXPECT_TRUE(header.HasTrailer());
  const uint64_t offsets[] = {22, 24, 27, 28};
  const uint8_t lengths[] = {1, 2, 0, 1};
  for (unsigned i = 0; i < RealAudioHeader::kTextCount; ++i) {
    EXPECT_EQ(header.TextAt(i).offset, offsets[i]) << i;
    EXPECT_EQ(header.TextAt(i).length, lengths[i]) << i;
  }
  uint32_t bit_rate = 0;
  uint64_t block_bytes = 0;
  ASSERT_TRUE(header.StreamProperties(&bit_rate, &block_bytes));
  EXPECT_EQ(bit_rate, 8000u);
  EXPECT_EQ(block_bytes, 20u);
}

TEST(RealAudioHeaderTest, Version3TrailerInEitherOrderOrNone) {
  Bytes length_first = V3();
  const uint8_t trailer[] = {0x04, 'l', 'p', 'c', 'J', 0x07};
  std::copy(trailer, trailer + 6, length_first.begin() + 30);
  EXPECT_TRUE(Parses(length_first));

  // Without the trailer the comment ends the header.
  Bytes none = V3();
  SetU16(none, 6, 28 - 6);
  RealAudioHeader header;
  ASSERT_TRUE(header.Parse(none.data(), none.size()));
  EXPECT_FALSE(header.HasTrailer());
  EXPECT_EQ(header.MediaStart(), 30u);
}

// The smallest headers: every text empty.
TEST(RealAudioHeaderTest, EmptyTextsFillTheSmallestHeaders) {
  Bytes v3 = V3();
  SetU16(v3, 6, 18);
  std::fill(v3.begin() + 22, v3.end(), 0);
  EXPECT_TRUE(Parses(v3));

  Bytes v4 = V4();
  SetU32(v4, 18, 57);
  SetU32(v4, 12, 57 + 2860);
  std::fill(v4.begin() + 69, v4.end(), 0);
  EXPECT_TRUE(Parses(v4));
}

TEST(RealAudioHeaderTest, Version4Fields) {
  const Bytes bytes = V4();
  RealAudioHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(header.Version(), 4);
  EXPECT_EQ(header.MediaStart(), 77u);
  EXPECT_EQ(header.MediaSize(), 2860u);
  EXPECT_EQ(header.DataSize(), 2923u);
  EXPECT_EQ(header.Flavor(), 2);
  EXPECT_EQ(header.SampleRate(), 8000);
  EXPECT_EQ(header.SampleSize(), 16);
  EXPECT_EQ(header.Channels(), 1);
  EXPECT_EQ(header.Codec(), RealAudioHeader::kCodec28_8);
  EXPECT_EQ(header.TextAt(RealAudioHeader::TITLE).offset, 69u);
  EXPECT_EQ(header.TextAt(RealAudioHeader::COMMENT).offset, 74u);
  EXPECT_EQ(header.TextAt(RealAudioHeader::COMMENT).length, 2);
  uint32_t bit_rate = 0;
  uint64_t block_bytes = 0;
  ASSERT_TRUE(header.StreamProperties(&bit_rate, &block_bytes));
  EXPECT_EQ(bit_rate, 15200u);
  EXPECT_EQ(block_bytes, 12u * 228u);  // the interleave block
}

// 28_8 audio is interleaved in blocks of sub-packet count x frame size bytes,
// whatever its coded frame size says. (The block was once the coded frame:
// a cut on its 38-byte grid left the rows of the cut block scrambled.)
TEST(RealAudioHeaderTest, Codec28_8BlockIsTheInterleaveBlock) {
  Bytes bytes = V4();
  RealAudioHeader header;
  uint32_t bit_rate = 0;
  uint64_t block_bytes = 0;
  for (uint32_t coded_frame_size : {0x00000026u, 0x00010026u, 0x00010000u}) {
    SetU32(bytes, 24, coded_frame_size);
    ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
    ASSERT_TRUE(header.StreamProperties(&bit_rate, &block_bytes));
    EXPECT_EQ(block_bytes, 2736u) << coded_frame_size;
  }
  SetU16(bytes, 40, 6);   // sub-packet count
  SetU16(bytes, 42, 100);  // frame size
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  ASSERT_TRUE(header.StreamProperties(&bit_rate, &block_bytes));
  EXPECT_EQ(block_bytes, 600u);
}

TEST(RealAudioHeaderTest, SiprBitRateByFlavorAndBlockOfWholeRows) {
  const uint32_t kBitRates[] = {6500, 8500, 5000, 16000};
  for (uint16_t flavor = 0; flavor < 4; ++flavor) {
    Bytes bytes = V4();
    SetU16(bytes, 22, flavor);
    std::copy_n("sipr", 4, bytes.begin() + 62);
    RealAudioHeader header;
    ASSERT_TRUE(header.Parse(bytes.data(), bytes.size())) << flavor;
    uint32_t bit_rate = 0;
    uint64_t block_bytes = 0;
    ASSERT_TRUE(header.StreamProperties(&bit_rate, &block_bytes));
    EXPECT_EQ(bit_rate, kBitRates[flavor]);
    EXPECT_EQ(block_bytes, 228u * 12u);  // frame size x sub-packet count
  }
}

TEST(RealAudioHeaderTest, OtherCodecPassesTheHeaderTestButHasNoStream) {
  Bytes bytes = V4();
  std::copy_n("dnet", 4, bytes.begin() + 62);
  RealAudioHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  uint32_t bit_rate = 0;
  uint64_t block_bytes = 0;
  EXPECT_FALSE(header.StreamProperties(&bit_rate, &block_bytes));
}

struct BadCase {
  const char* name;
  bool v4;
  size_t at;
  int width;  // 1, 2 or 4 bytes
  uint32_t value;
};

// One field changed from a valid header: each must fail the header test.
const BadCase kBadCases[] = {
    {"v3 header length 17", false, 6, 2, 17},
    {"v3 header length 0", false, 6, 2, 0},
    {"v3 header length 1 short", false, 6, 2, 27},
    {"v3 header length 1 long", false, 6, 2, 29},
    {"v3 data size 0", false, 18, 4, 0},
    {"v3 data size at the limit", false, 18, 4, 0x7F000000},
    {"v3 title takes the whole budget", false, 22, 1, 13},
    {"v3 title longer than the header", false, 22, 1, 255},
    {"v3 copyright leaves no room for the comment", false, 27, 1, 8},
    {"v3 comment past the budget", false, 28, 1, 8},
    {"v3 trailer fourcc length 5", false, 31, 1, 5},
    {"v3 trailer letter", false, 35, 1, 'j'},
    {"v4 tag", true, 11, 1, '3'},
    {"v4 version again 3", true, 16, 2, 3},
    {"v4 data size 0", true, 12, 4, 0},
    {"v4 data size at the limit", true, 12, 4, 0x7F000000},
    {"v4 header size 0", true, 18, 4, 0},
    {"v4 header size 1 short", true, 18, 4, 60},
    {"v4 header size 1 long", true, 18, 4, 62},
    {"v4 header size above the data size", true, 18, 4, 3000},
    {"v4 audio size 4 short", true, 28, 4, 2856},
    {"v4 audio size 4 long", true, 28, 4, 2864},
    {"v4 flavor 4", true, 22, 2, 4},
    {"v4 flavor 0xFFFF", true, 22, 2, 0xFFFF},
    {"v4 coded frame size 0", true, 24, 4, 0},
    {"v4 sub-packet count 0", true, 40, 2, 0},
    {"v4 frame size 0", true, 42, 2, 0},
    {"v4 interleaver length 5", true, 56, 1, 5},
    {"v4 codec length 3", true, 61, 1, 3},
    {"v4 title takes the whole budget", true, 69, 1, 7},
    {"v4 comment 1 short of the budget", true, 74, 1, 1},
    {"v4 comment past the budget", true, 74, 1, 3},
    {"version 5", true, 4, 2, 5},
    {"version 2", false, 4, 2, 2},
};

TEST(RealAudioHeaderTest, BrokenFieldsFailTheHeaderTest) {
  for (const BadCase& c : kBadCases) {
    Bytes bytes = c.v4 ? V4() : V3();
    if (c.width == 1) bytes[c.at] = uint8_t(c.value);
    if (c.width == 2) SetU16(bytes, c.at, uint16_t(c.value));
    if (c.width == 4) SetU32(bytes, c.at, c.value);
    EXPECT_FALSE(Parses(bytes)) << c.name;
  }
}

// The data size counts the padding before a footer: 1 to 4 bytes in the
// files of RealAudio writers, 0 to 3 in our clips. (Only the two low bits
// once might differ from the audio size's, which refused most clips with a
// footer.) A count a little short of the audio, in its last 4-byte unit,
// passes as before.
TEST(RealAudioHeaderTest, DataSizeMayCountPadding) {
  const struct {
    uint32_t audio_size;
    uint32_t counted;  // data size - header size
    bool passes;
  } cases[] = {
      {2860, 2860, true}, {2860, 2863, true}, {2860, 2864, true}, {2860, 2865, false},
      {2859, 2863, true}, {2859, 2856, true}, {2859, 2855, false}, {2860, 2859, false},
  };
  for (const auto& c : cases) {
    Bytes bytes = V4();
    SetU32(bytes, 28, c.audio_size);
    SetU32(bytes, 12, 61 + c.counted);
    EXPECT_EQ(Parses(bytes), c.passes) << c.audio_size << " " << c.counted;
  }
}

// A header in a source shorter than the look: the texts past `count` are
// never read.
TEST(RealAudioHeaderTest, ReadsNothingPastCount) {
  const Bytes v4(kV4Header, kV4Header + sizeof kV4Header);
  RealAudioHeader header;
  EXPECT_TRUE(header.Parse(v4.data(), v4.size()));
  EXPECT_FALSE(header.Parse(v4.data(), v4.size() - 1));  // one byte short
  EXPECT_FALSE(header.Parse(v4.data(), 68));
  const Bytes v3(kV3Header, kV3Header + sizeof kV3Header);
  EXPECT_TRUE(header.Parse(v3.data(), v3.size()));
  EXPECT_FALSE(header.Parse(v3.data(), v3.size() - 1));
  EXPECT_FALSE(header.Parse(v3.data(), 21));
}

// Header sizes too small for the fixed fields and four length bytes, with
// data and audio sizes that agree with them: the budget starts below what the
// texts need (below zero under 53) and no length byte can pass.
TEST(RealAudioHeaderTest, HeaderSizeBelowTheFixedFields) {
  for (uint32_t header_size : {1u, 40u, 52u, 53u, 54u, 56u}) {
    Bytes bytes = V4();
    SetU32(bytes, 18, header_size);
    SetU32(bytes, 12, header_size + 2860);
    std::fill(bytes.begin() + 69, bytes.end(), 0);
    EXPECT_FALSE(Parses(bytes)) << header_size;
  }
}

// A header size above the data size must not wrap the subtraction: with the
// audio size set to the wrapped difference the header is still refused.
TEST(RealAudioHeaderTest, HeaderSizeAboveDataSizeDoesNotWrap) {
  Bytes bytes = V4();
  SetU32(bytes, 12, 60);
  SetU32(bytes, 28, uint32_t(60u - 61u) & ~3u);
  EXPECT_FALSE(Parses(bytes));
}

}  // namespace

