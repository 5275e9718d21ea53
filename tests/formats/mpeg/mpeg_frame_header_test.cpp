/*
 * Checks how MpegFrameHeader reads four header bytes, mostly through tables of byte patterns.
 * Valid rows must give the listed bit rate, sample rate, frame length and samples per frame, and
 * invalid rows must make Parse return false. Other tests cover which fields StreamKey compares,
 * free-format headers that parse with no length, and the name accessors, which still answer after
 * a failed parse. No test queries a header before calling Parse on it.
 */
#include "formats/mpeg/mpeg_frame_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Example of the bit layout: 0xFB is 11111011, so version bits 11, layer bits 01 and protection 1;
// 0x90 is 10010000, so bit-rate index 9, sample-rate index 0 and no padding.
struct HeaderCase {
  const char* name;
  uint8_t bytes[4];
  uint32_t bit_rate;     // kbit/s
  uint32_t sample_rate;  // Hz
  // The padding bit adds one slot: 417 becomes 418 for Layer III (0x90 to 0x92), but 32 becomes 36
  // for Layer I, whose slot is four bytes.
  uint32_t frame_bytes;
  uint32_t samples_per_frame;
};

// Byte 1: 111VVLLP (V version, L layer, P protection); byte 2: BBBBSSPx
// (B bit-rate index, S sample-rate index, P padding); byte 3: channel mode
// in the top two bits.
const HeaderCase kValidHeaders[] = {
    // MPEG-1 Layer III 128 kbit/s 44100 Hz: 144 x 128000 / 44100 = 417.
    {"mpeg1_layer3_128k", {0xFF, 0xFB, 0x90, 0x00}, 128, 44100, 417, 1152},
    {"mpeg1_layer3_padded", {0xFF, 0xFB, 0x92, 0x00}, 128, 44100, 418, 1152},
    {"mpeg1_layer3_320k_48k", {0xFF, 0xFB, 0xE4, 0x00}, 320, 48000, 960, 1152},
    {"mpeg1_layer3_32k_32k", {0xFF, 0xFB, 0x18, 0x00}, 32, 32000, 144, 1152},
    // Layer I: (12 x 32000 / 44100 + 0) x 4 = 32; padding adds one slot.
    {"mpeg1_layer1_32k", {0xFF, 0xFF, 0x10, 0x00}, 32, 44100, 32, 384},
    {"mpeg1_layer1_padded", {0xFF, 0xFF, 0x12, 0x00}, 32, 44100, 36, 384},
    {"mpeg1_layer1_448k_48k", {0xFF, 0xFF, 0xE4, 0x00}, 448, 48000, 448, 384},
    {"mpeg1_layer2_384k_48k", {0xFF, 0xFD, 0xE4, 0x00}, 384, 48000, 1152, 1152},
    {"mpeg1_layer2_192k", {0xFF, 0xFD, 0xA0, 0x00}, 192, 44100, 626, 1152},
    // MPEG-2 Layer III 64 kbit/s 22050 Hz: 72 x 64000 / 22050 = 208.
    {"mpeg2_layer3_64k", {0xFF, 0xF3, 0x80, 0x00}, 64, 22050, 208, 576},
    // MPEG-2 Layer II at the same rates: 144 x 64000 / 22050 = 417.
    {"mpeg2_layer2_64k", {0xFF, 0xF5, 0x80, 0x00}, 64, 22050, 417, 1152},
    {"mpeg2_layer1_256k_16k", {0xFF, 0xF7, 0xE8, 0x00}, 256, 16000, 768, 384},
    {"mpeg2_layer3_8k_24k", {0xFF, 0xF3, 0x14, 0x00}, 8, 24000, 24, 576},
    // MPEG 2.5 has its own rates: 11025, 12000 and 8000 Hz.
    {"mpeg25_layer3_32k_11025", {0xFF, 0xE3, 0x40, 0x00}, 32, 11025, 208, 576},
    {"mpeg25_layer3_32k_12000", {0xFF, 0xE3, 0x44, 0x00}, 32, 12000, 192, 576},
    {"mpeg25_layer3_8k_8000", {0xFF, 0xE3, 0x18, 0x00}, 8, 8000, 72, 576},
};

// The fixture adds nothing and only fixes the parameter type.
class ValidMpegHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ValidMpegHeaderTest, GivesRatesLengthAndSamples) {
  const HeaderCase& c = GetParam();
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(c.bytes, sizeof c.bytes));
  EXPECT_FALSE(header.IsFreeFormat());
  EXPECT_EQ(header.BitRate(), c.bit_rate);
  EXPECT_EQ(header.SampleRate(), c.sample_rate);
  EXPECT_EQ(header.FrameBytes(), c.frame_bytes);
  EXPECT_EQ(header.SamplesPerFrame(), c.samples_per_frame);
}

// The name callback turns each row's name into the test name, so table names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ValidMpegHeaderTest, ::testing::ValuesIn(kValidHeaders),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) {
                           return std::string(info.param.name);
                         });

// Frames of one stream share version, layer and sample rate; bit rate,
// padding and channel mode may change from frame to frame.
TEST(MpegFrameHeaderTest, StreamKeyOfOneStream) {
  // Each case changes one field of this base header. "no_crc" clears the protection bit (0xFB to
  // 0xFA) and still counts as the same stream.
  const uint8_t base[4] = {0xFF, 0xFB, 0x90, 0x40};
  const struct {
    const char* name;
    uint8_t bytes[4];
    bool same_stream;
  } cases[] = {
      {"padded", {0xFF, 0xFB, 0x92, 0x40}, true},
      {"other_bit_rate", {0xFF, 0xFB, 0xE0, 0x40}, true},
      {"other_channel_mode", {0xFF, 0xFB, 0x90, 0xC0}, true},
      {"no_crc", {0xFF, 0xFA, 0x90, 0x40}, true},
      {"mpeg2", {0xFF, 0xF3, 0x90, 0x40}, false},
      {"layer2", {0xFF, 0xFD, 0x90, 0x40}, false},
      {"48000_hz", {0xFF, 0xFB, 0x94, 0x40}, false},
  };
  // The base header is parsed once, and every case's key is compared with its key.
  MpegFrameHeader first;
  ASSERT_TRUE(first.Parse(base, sizeof base));
  for (const auto& c : cases) {
    MpegFrameHeader other;
    ASSERT_TRUE(other.Parse(c.bytes, sizeof c.bytes)) << c.name;
    EXPECT_EQ(other.StreamKey() == first.StreamKey(), c.same_stream) << c.name;
  }
}

struct InvalidCase {
  const char* name;
  uint8_t bytes[4];
};

// Each row breaks one field: 0xEB has version bits 01, 0xF9 has layer bits 00, 0xF0 has bit-rate
// index 15, and 0x9C has sample-rate index 3. The all-zero row fails at the first sync byte.
const InvalidCase kInvalidHeaders[] = {
    {"sync_first_byte", {0xFE, 0xFB, 0x90, 0x00}},
    {"sync_second_byte", {0xFF, 0xDB, 0x90, 0x00}},
    {"reserved_version", {0xFF, 0xEB, 0x90, 0x00}},
    {"reserved_layer", {0xFF, 0xF9, 0x90, 0x00}},
    {"bit_rate_index_15", {0xFF, 0xFB, 0xF0, 0x00}},
    {"sample_rate_index_3", {0xFF, 0xFB, 0x9C, 0x00}},
    {"zeros", {0x00, 0x00, 0x00, 0x00}},
};

class InvalidMpegHeaderTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidMpegHeaderTest, FailsTheHeaderTest) {
  MpegFrameHeader header;
  EXPECT_FALSE(header.Parse(GetParam().bytes, 4));
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidMpegHeaderTest, ::testing::ValuesIn(kInvalidHeaders),
                         [](const ::testing::TestParamInfo<InvalidCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MpegFrameHeaderTest, OneByteShortFails) {
  const uint8_t bytes[] = {0xFF, 0xFB, 0x90, 0x00};
  MpegFrameHeader header;
  // The bytes form a valid header, so only the length of 3 can make Parse fail: Parse must honour
  // the given length, not the array.
  EXPECT_FALSE(header.Parse(bytes, 3));
}

TEST(MpegFrameHeaderTest, FreeFormatPassesButHasNoLength) {
  // Bit-rate index 0: the length is not in the header; nothing divides by 0.
  const uint8_t bytes[] = {0xFF, 0xFB, 0x00, 0x00};
  MpegFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes, sizeof bytes));
  EXPECT_TRUE(header.IsFreeFormat());
  EXPECT_EQ(header.BitRate(), 0u);
  EXPECT_EQ(header.FrameBytes(), 0u);
}

TEST(MpegFrameHeaderTest, NamesForTheConsoleLine) {
  struct NameCase {
    uint8_t bytes[4];
    const wchar_t* version;
    const wchar_t* layer;
    const wchar_t* channel;
  };
  // The top two bits of byte 3 run 00, 01, 10, 11 down the rows, matching the channel names in
  // that order. 0xF7 gives version bits 10 and layer bits 11, and 0xE3 gives version bits 00.
  const NameCase cases[] = {
      {{0xFF, 0xFB, 0x90, 0x00}, L"MPEG1", L"Layer3", L"stereo"},
      {{0xFF, 0xFD, 0x90, 0x40}, L"MPEG1", L"Layer2", L"joint stereo"},
      {{0xFF, 0xF7, 0x90, 0x80}, L"MPEG2", L"Layer1", L"dual channel"},
      {{0xFF, 0xE3, 0x40, 0xC0}, L"MPEG2.5", L"Layer3", L"single channel"},
  };
  for (const NameCase& c : cases) {
    MpegFrameHeader header;
    ASSERT_TRUE(header.Parse(c.bytes, 4));
    EXPECT_STREQ(header.VersionName(), c.version);
    EXPECT_STREQ(header.LayerName(), c.layer);
    EXPECT_STREQ(header.ChannelModeName(), c.channel);
  }
}

TEST(MpegFrameHeaderTest, ReservedFieldsReadBackWithoutRates) {
  // A header that fails the test still names its fields for the console.
  const uint8_t bytes[] = {0xFF, 0xE9, 0x9C, 0x00};  // reserved version and layer
  MpegFrameHeader header;
  // EXPECT_FALSE rather than ASSERT lets the test go on to read the fields of the rejected header.
  EXPECT_FALSE(header.Parse(bytes, sizeof bytes));
  EXPECT_STREQ(header.VersionName(), L"reserved");
  EXPECT_STREQ(header.LayerName(), L"reserved");
  EXPECT_EQ(header.SampleRate(), 0u);
  EXPECT_EQ(header.BitRate(), 0u);
  EXPECT_EQ(header.FrameBytes(), 0u);
}

}  // namespace
