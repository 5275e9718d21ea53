/*
 * Tests AdtsFrameHeader on headers that BuildAdtsHeader makes from AdtsFields, whose defaults
 * reproduce a real LC, 44100 Hz stereo frame header. A table of single field changes fixes which
 * headers Parse accepts and what it derives: the sample rate from the frequency index, channels
 * from the configuration, and 1024 samples per raw data block. Further tests cover the stream key
 * that frames of one stream share and the two-byte sync check.
 */
#include "formats/aac/adts_frame_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adts_test_builder.h"

namespace {

using test::AdtsFields;
using test::BuildAdtsHeader;

TEST(AdtsFrameHeaderTest, ReadsARealFrameHeader) {
  // The first header of `ffmpeg -f lavfi -i sine=sample_rate=44100 -ac 2
  // -c:a aac -b:a 128k -f adts`: MPEG-4, LC, 44100 Hz, 2 channels, 345
  // bytes, VBR buffer fullness, 1 raw data block.
  const uint8_t bytes[] = {0xFF, 0xF1, 0x50, 0x80, 0x2B, 0x3F, 0xFC};
  AdtsFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes, sizeof bytes));
  EXPECT_EQ(header.Id(), 0u);
  EXPECT_STREQ(header.IdName(), L"MPEG4");
  EXPECT_EQ(header.Profile(), 1u);
  EXPECT_TRUE(header.ProtectionAbsent());
  EXPECT_EQ(header.SampleRate(), 44100u);
  EXPECT_EQ(header.Channels(), 2u);
  EXPECT_EQ(header.FrameBytes(), 345u);
  EXPECT_EQ(header.RawDataBlocks(), 1u);
  // Protection is absent, so there is no CRC and the header is 7 bytes; with a CRC it is 9.
  EXPECT_EQ(header.HeaderBytes(), 7u);
  EXPECT_EQ(header.SamplesPerFrame(), 1024u);
  // The builder's defaults equal this real header byte for byte, so every table row is a change to
  // it.
  EXPECT_EQ(BuildAdtsHeader(AdtsFields{}), std::vector<uint8_t>(bytes, bytes + 7));
}

TEST(AdtsFrameHeaderTest, OneByteShortFails) {
  const std::vector<uint8_t> bytes = BuildAdtsHeader(AdtsFields{});
  AdtsFrameHeader header;
  // Parse needs all seven header bytes; six are refused.
  EXPECT_FALSE(header.Parse(bytes.data(), bytes.size() - 1));
}

// One row of the header table: valid is what Parse returns, and the derived values are checked
// whether or not Parse accepts the header.
struct AdtsCase {
  const char* name;
  AdtsFields fields;
  bool valid;
  uint32_t sample_rate;
  uint32_t channels;
  uint32_t samples;  // per frame: 1024 per raw data block
};

// Starts from the default fields and applies one change, so a row names only what differs from the
// real header.
AdtsFields With(void (*change)(AdtsFields&)) {
  AdtsFields f;
  change(f);
  return f;
}

// Each name becomes a test name, so it keeps to letters, digits and underscores and is unique.
const AdtsCase kCases[] = {
    {"lc_44100_stereo", AdtsFields{}, true, 44100, 2, 1024},
    {"mpeg2_id", With([](AdtsFields& f) { f.id = 1; }), true, 44100, 2, 1024},
    {"four_blocks_48000",
     With([](AdtsFields& f) {
       f.sampling_frequency_index = 3;
       // Four raw data blocks make 4 * 1024 = 4096 samples per frame.
       f.raw_data_blocks_minus_1 = 3;
     }),
     true, 48000, 2, 4096},
    {"rate_96000", With([](AdtsFields& f) { f.sampling_frequency_index = 0; }), true, 96000, 2,
     1024},
    {"rate_8000_mono",
     With([](AdtsFields& f) {
       f.sampling_frequency_index = 11;
       f.channel_configuration = 1;
     }),
     true, 8000, 1, 1024},
    {"config_7_is_8_channels", With([](AdtsFields& f) { f.channel_configuration = 7; }), true,
     44100, 8, 1024},
    // A frame may be as short as its header: 7 bytes, 9 with a CRC.
    {"length_7", With([](AdtsFields& f) { f.frame_length = 7; }), true, 44100, 2,
     1024},
    {"length_9_with_crc",
     With([](AdtsFields& f) {
       f.protection_absent = 0;
       f.frame_length = 9;
     }),
     true, 44100, 2, 1024},
    {"length_6", With([](AdtsFields& f) { f.frame_length = 6; }), false, 44100, 2,
     1024},
    {"length_0", With([](AdtsFields& f) { f.frame_length = 0; }), false, 44100, 2,
     1024},
    {"length_8_with_crc",
     With([](AdtsFields& f) {
       // A CRC adds two bytes, raising the shortest frame from 7 to 9, so a length of 8 with a CRC
       // is refused.
       f.protection_absent = 0;
       f.frame_length = 8;
     }),
     false, 44100, 2, 1024},
    {"layer_1", With([](AdtsFields& f) { f.layer = 1; }), false, 44100, 2, 1024},
    {"channel_config_0", With([](AdtsFields& f) { f.channel_configuration = 0; }), false, 44100,
     0, 1024},
    // Index 12 is 7350 Hz (ffmpeg writes it); indexes above it have no
    // rate: 0, and no division by it.
    {"rate_index_12", With([](AdtsFields& f) { f.sampling_frequency_index = 12; }), true, 7350, 2,
     1024},
    {"rate_index_13", With([](AdtsFields& f) { f.sampling_frequency_index = 13; }), false, 0, 2,
     1024},
    {"rate_index_15", With([](AdtsFields& f) { f.sampling_frequency_index = 15; }), false, 0, 2,
     1024},
};

class AdtsHeaderTableTest : public ::testing::TestWithParam<AdtsCase> {};

// The getters are read even after a refusal, so Parse fills them before it rejects; a length of 6
// still reports 44100 Hz and 2 channels.
TEST_P(AdtsHeaderTableTest, TestsAndDerivesFields) {
  const AdtsCase& c = GetParam();
  const std::vector<uint8_t> bytes = BuildAdtsHeader(c.fields);
  AdtsFrameHeader header;
  EXPECT_EQ(header.Parse(bytes.data(), bytes.size()), c.valid);
  EXPECT_EQ(header.SampleRate(), c.sample_rate);
  EXPECT_EQ(header.Channels(), c.channels);
  // FrameBytes echoes the length field in every row, accepted or not.
  EXPECT_EQ(header.FrameBytes(), c.fields.frame_length);
  EXPECT_EQ(header.SamplesPerFrame(), c.samples);
}

INSTANTIATE_TEST_SUITE_P(Table, AdtsHeaderTableTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AdtsCase>& info) {
                           return std::string(info.param.name);
                         });

// Frames of one stream share the fixed header: ID, profile, sampling
// frequency index and channel configuration.
TEST(AdtsFrameHeaderTest, StreamKeyOfOneStream) {
  const struct {
    const char* name;
    AdtsFields fields;
    bool same_stream;
  } cases[] = {
      {"other_length", With([](AdtsFields& f) { f.frame_length = 500; }), true},
      {"four_blocks", With([](AdtsFields& f) { f.raw_data_blocks_minus_1 = 3; }), true},
      {"with_crc", With([](AdtsFields& f) { f.protection_absent = 0; }), true},
      {"mpeg2_id", With([](AdtsFields& f) { f.id = 1; }), false},
      {"profile_main", With([](AdtsFields& f) { f.profile = 0; }), false},
      {"48000_hz", With([](AdtsFields& f) { f.sampling_frequency_index = 3; }), false},
      {"mono", With([](AdtsFields& f) { f.channel_configuration = 1; }), false},
  };
  const std::vector<uint8_t> base = BuildAdtsHeader(AdtsFields{});
  AdtsFrameHeader first;
  ASSERT_TRUE(first.Parse(base.data(), base.size()));
  // Each key is compared with the unchanged default header's; length, block count and the CRC flag
  // leave it as it is.
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = BuildAdtsHeader(c.fields);
    AdtsFrameHeader other;
    ASSERT_TRUE(other.Parse(bytes.data(), bytes.size())) << c.name;
    EXPECT_EQ(other.StreamKey() == first.StreamKey(), c.same_stream) << c.name;
  }
}

TEST(AdtsFrameHeaderTest, SyncWordTest) {
  struct SyncCase {
    uint8_t bytes[2];
    size_t size;
    bool sync;
  };
  // HasSignature needs both bytes: twelve set sync bits, then after the ID bit a layer field of
  // 00.
  const SyncCase cases[] = {
      {{0xFF, 0xF1}, 2, true},   // MPEG-4, no CRC
      {{0xFF, 0xF8}, 2, true},   // MPEG-2, CRC
      {{0xFF, 0xFB}, 2, false},  // an MPEG-1 Layer III frame: layer bits 01
      {{0xFF, 0xE1}, 2, false},  // sync one bit short
      {{0xFF, 0xF1}, 1, false},  // one byte short
  };
  for (const SyncCase& c : cases) {
    EXPECT_EQ(AdtsFrameHeader::HasSignature(c.bytes, c.size), c.sync)
        << int(c.bytes[0]) << " " << int(c.bytes[1]) << " size " << c.size;
  }
}

}  // namespace
