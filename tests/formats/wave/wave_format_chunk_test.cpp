#include "formats/wave/wave_format_chunk.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "wave_test_builder.h"

namespace {

using test::Bytes;
using test::FormatBody;

// cbSize, then 16-bit words of the extension.
Bytes Extension(std::initializer_list<uint16_t> words) {
  Bytes ext;
  test::AppendU16LE(ext, uint16_t(words.size() * 2));
  for (uint16_t w : words) test::AppendU16LE(ext, w);
  return ext;
}

// WAVE_FORMAT_EXTENSIBLE: valid bits, channel mask, then the sub-format GUID
// whose first two bytes are the sub-format's tag.
Bytes Extensible(uint16_t sub_format) {
  Bytes ext;
  test::AppendU16LE(ext, 22);
  test::AppendU16LE(ext, 24);          // valid bits per sample
  test::AppendU32LE(ext, 3);           // channel mask: front left, front right
  test::AppendU16LE(ext, sub_format);  // GUID xxxx0000-0000-0010-8000-00AA00389B71
  const uint8_t rest[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                          0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  ext.insert(ext.end(), rest, rest + sizeof rest);
  return ext;
}

struct GeometryCase {
  const char* name;
  Bytes body;
  uint64_t samples_per_block;
  uint64_t block_bytes;
};

class WaveGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WaveGeometryTest, GivesBlockGeometry) {
  const GeometryCase& c = GetParam();
  WaveFormatChunk format;
  ASSERT_TRUE(format.Parse(c.body.data(), c.body.size(), uint32_t(c.body.size())));
  ASSERT_TRUE(format.ComputeBlockGeometry());
  EXPECT_EQ(format.SamplesPerBlock(), c.samples_per_block);
  EXPECT_EQ(format.BlockBytes(), c.block_bytes);
}

const GeometryCase kGeometryCases[] = {
    {"pcm16_stereo", FormatBody(1, 2, 44100, 4, 16), 1, 4},
    {"pcm24_mono", FormatBody(1, 1, 48000, 3, 24), 1, 3},
    {"ms_adpcm", FormatBody(2, 2, 44100, 2048, 4, Extension({2036, 7})), 2036, 2048},
    // Float ignores the block align: 4 bytes a channel, 8 for 64-bit samples.
    {"float32_stereo", FormatBody(3, 2, 44100, 5, 32), 1, 8},
    {"float64_stereo", FormatBody(3, 2, 44100, 16, 64), 1, 16},
    {"alaw_stereo", FormatBody(6, 2, 8000, 9, 8), 1, 2},
    {"mulaw_mono", FormatBody(7, 1, 8000, 9, 8), 1, 1},
    {"ima_adpcm", FormatBody(17, 2, 44100, 2048, 4, Extension({2041})), 2041, 2048},
    {"g723_three_channels", FormatBody(20, 3, 8000, 1, 3), 2, 2},
    {"truespeech", FormatBody(34, 1, 8000, 32, 1, Extension({1, 240})), 240, 32},
    {"gsm610", FormatBody(49, 1, 8000, 65, 0, Extension({320})), 320, 65},
    {"tag_56", FormatBody(56, 1, 8000, 20, 0, Extension({160})), 160, 20},
    {"g721_mono", FormatBody(64, 1, 8000, 1, 4), 3, 1},
    // MPEG Layer 3 (wID, fdwFlags, nBlockSize, nFramesPerBlock) and MPEG-1
    // Layers I and II: the frames are walked, byte-exact.
    {"mpeg_layer3", FormatBody(85, 2, 44100, 1, 0, Extension({1, 2, 0, 417, 1})), 1, 1},
    {"mpeg_layer2", FormatBody(80, 2, 48000, 576, 0, Extension({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})),
     1, 1},
    // Extensible PCM and float cut like tags 1 and 3, with the block align.
    {"extensible_pcm24", FormatBody(0xFFFE, 2, 48000, 6, 24, Extensible(1)), 1, 6},
    {"extensible_float", FormatBody(0xFFFE, 2, 48000, 8, 32, Extensible(3)), 1, 8},
};

INSTANTIATE_TEST_SUITE_P(Table, WaveGeometryTest, ::testing::ValuesIn(kGeometryCases),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(WaveFormatChunkTest, ReadsTheFields) {
  const Bytes body = FormatBody(1, 2, 44100, 4, 16);
  WaveFormatChunk format;
  ASSERT_TRUE(format.Parse(body.data(), body.size(), uint32_t(body.size())));
  EXPECT_EQ(format.FormatTag(), 1);
  EXPECT_EQ(format.Channels(), 2);
  EXPECT_EQ(format.SampleRate(), 44100u);
  EXPECT_EQ(format.AverageBytesPerSecond(), 176400u);
  EXPECT_EQ(format.BlockAlign(), 4);
  EXPECT_EQ(format.BitsPerSample(), 16);
}

TEST(WaveFormatChunkTest, ChunkTestRefusesZerosAndShortBodies) {
  struct Case {
    const char* name;
    Bytes body;
    uint32_t body_size;
  };
  const Case cases[] = {
      {"no_channels", FormatBody(1, 0, 44100, 4, 16), 16},
      {"no_sample_rate", FormatBody(1, 2, 0, 4, 16), 16},
      {"no_block_align", FormatBody(1, 2, 44100, 0, 16), 16},
      {"body_13_bytes", FormatBody(1, 2, 44100, 4, 16), 13},
  };
  for (const Case& c : cases) {
    WaveFormatChunk format;
    EXPECT_FALSE(format.Parse(c.body.data(), c.body.size(), c.body_size)) << c.name;
  }
  // WAVEFORMAT (14 bytes, no bits per sample) is the shortest accepted form.
  const Bytes body = FormatBody(1, 2, 44100, 4, 16);
  WaveFormatChunk format;
  EXPECT_TRUE(format.Parse(body.data(), body.size(), 14));
  EXPECT_EQ(format.BitsPerSample(), 0);
}

TEST(WaveFormatChunkTest, UnknownTagsHaveNoGeometry) {
  const uint16_t tags[] = {0, 4, 0x52, 0x161, 0xFFFF};
  for (uint16_t tag : tags) {
    const Bytes body = FormatBody(tag, 2, 44100, 4, 16, Extension({1024}));
    WaveFormatChunk format;
    ASSERT_TRUE(format.Parse(body.data(), body.size(), uint32_t(body.size())));
    EXPECT_FALSE(format.ComputeBlockGeometry()) << tag;
  }
}

TEST(WaveFormatChunkTest, ExtensibleWithOtherSubFormatHasNoGeometry) {
  // Sub-format 0x0011 (IMA ADPCM) is not one that extensible files cut.
  const Bytes body = FormatBody(0xFFFE, 2, 44100, 4, 16, Extensible(0x11));
  WaveFormatChunk format;
  ASSERT_TRUE(format.Parse(body.data(), body.size(), uint32_t(body.size())));
  EXPECT_EQ(format.FormatTag(), 0xFFFE);
  EXPECT_EQ(format.GeometryTag(), 0xFFFE);
  EXPECT_FALSE(format.ComputeBlockGeometry());
}

TEST(WaveFormatChunkTest, FieldsPastTheBodyReadAsZero) {
  // An IMA ADPCM chunk of 16 bytes has no samples-per-block field: the
  // geometry is known but empty, and the bytes after the body are not used.
  const Bytes body = FormatBody(17, 2, 44100, 2048, 4, Extension({2041}));
  WaveFormatChunk format;
  ASSERT_TRUE(format.Parse(body.data(), body.size(), 16));
  ASSERT_TRUE(format.ComputeBlockGeometry());
  EXPECT_EQ(format.SamplesPerBlock(), 0u);
  // An extensible chunk cut before its sub-format is no known sub-format.
  const Bytes extensible = FormatBody(0xFFFE, 2, 48000, 6, 24, Extensible(1));
  ASSERT_TRUE(format.Parse(extensible.data(), extensible.size(), 24));
  EXPECT_FALSE(format.ComputeBlockGeometry());
}

TEST(WaveFormatChunkTest, ZeroExtensionFieldGivesZeroSamplesPerBlock) {
  const Bytes body = FormatBody(17, 2, 44100, 2048, 4, Extension({0}));
  WaveFormatChunk format;
  ASSERT_TRUE(format.Parse(body.data(), body.size(), uint32_t(body.size())));
  ASSERT_TRUE(format.ComputeBlockGeometry());
  EXPECT_EQ(format.SamplesPerBlock(), 0u);
}

}  // namespace
