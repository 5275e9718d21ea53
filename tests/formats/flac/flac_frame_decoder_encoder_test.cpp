// FlacFrameDecoder on every frame of files made at test time by the
// reference encoder and ffmpeg's, from sox tones, noise, squares and
// silence: the samples must equal the reference decoder's (or ffmpeg's)
// raw output, sample for sample. Real frames are then damaged as in the
// unit tests. Skipped where the tools are missing (as under wine).
#include "formats/flac/flac_frame_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flac_codec_test_support.h"
#include "flac_test_support.h"

namespace {

using flac_test::Quote;
using flac_test::Run;
using test::Bytes;

enum class Tool { FLAC, FFMPEG };

struct FileCase {
  const char* name;
  unsigned rate, channels, bits;
  const char* synth;  // sox's effects: what the source holds
  Tool encoder;
  const char* options;
  Tool reference;  // the decoder the samples are compared with
  unsigned source_bits = 0;  // when set, made at these bits and widened: low bits zero
};
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// A WAVE source made by sox.
bool MakeSource(const FileCase& c, const test::TempDir& dir, const std::wstring& wave) {
  const unsigned bits = c.source_bits ? c.source_bits : c.bits;
  const std::string encoding = bits > 8 ? " -e signed-integer" : "";
  char format[96];
  std::snprintf(format, sizeof format, "-r %u -c %u -b %u%s", c.rate, c.channels, bits, encoding.c_str());
  if (c.source_bits == 0) return Run(std::string("sox -n ") + format + " " + Quote(wave) + " " + c.synth);
  const std::wstring narrow = dir.File(L"narrow.wav");
  return Run(std::string("sox -n ") + format + " " + Quote(narrow) + " " + c.synth) &&
         Run("sox " + Quote(narrow) + " -b " + std::to_string(c.bits) + " -e signed-integer " + Quote(wave));
}

bool Encode(const FileCase& c, const std::wstring& wave, const std::wstring& flac) {
  if (c.encoder == Tool::FLAC) return flac_test::EncodeFlac(wave, flac, c.options);
  return Run("ffmpeg -nostdin -v error -y -i " + Quote(wave) + " -c:a flac " + c.options + " " + Quote(flac));
}

// The reference decoder's raw PCM, in the layout of DecodedStream::pcm.
Bytes ReferencePcm(const FileCase& c, const test::TempDir& dir, const std::wstring& flac) {
  const std::wstring raw = dir.File(L"reference.raw");
  if (c.reference == Tool::FLAC) return flac_test::DecodeRaw(flac, raw);
  const std::string format = c.bits == 8 ? "s8" : "s" + std::to_string(c.bits) + "le";
  const std::string codec = "pcm_" + format;
  if (!Run("ffmpeg -nostdin -v error -y -i " + Quote(flac) + " -f " + format + " -c:a " + codec + " " + Quote(raw)))
    return {};
  return test::ReadFileBytes(raw);
}

class FlacFrameDecoderFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(FlacFrameDecoderFileTest, DecodesEveryFrameAsTheReferenceDoes) {
  FLAC_TEST_REQUIRE_TOOLS();
  const FileCase& c = GetParam();
  if ((c.encoder == Tool::FFMPEG || c.reference == Tool::FFMPEG) && !flac_test::HaveTool("ffmpeg"))
    GTEST_SKIP() << "needs ffmpeg";
  test::TempDir dir;
  const std::wstring wave = dir.File(L"source.wav"), flac = dir.File(L"source.flac");
  ASSERT_TRUE(MakeSource(c, dir, wave));
  ASSERT_TRUE(Encode(c, wave, flac));

  const flac_codec_test::DecodedStream decoded = flac_codec_test::DecodeStream(test::ReadFileBytes(flac));
  ASSERT_EQ("", decoded.error);
  EXPECT_GT(decoded.frames, 1u);
  EXPECT_EQ(c.bits, decoded.info.bits_per_sample);
  EXPECT_EQ(c.rate, decoded.info.sample_rate);
  EXPECT_EQ(decoded.info.total_samples, decoded.samples);
  const Bytes reference = ReferencePcm(c, dir, flac);
  ASSERT_FALSE(reference.empty());
  ASSERT_EQ(reference.size(), decoded.pcm.size());
  const auto differ = std::mismatch(reference.begin(), reference.end(), decoded.pcm.begin());
  EXPECT_TRUE(differ.first == reference.end())
      << "first difference at byte " << (differ.first - reference.begin()) << " of " << reference.size();
}

constexpr const char* kToneAndNoise = "synth 3 sine 300-3000 pinknoise vol 0.5";
constexpr const char* kShortToneAndNoise = "synth 0.5 sine 300-3000 pinknoise vol 0.5";

// Each case is there for what its frames hold: the reference encoder's
// levels (-0: fixed predictors, no stereo decorrelation; -5: LPC, mid/side;
// -8 and --lax: LPC up to order 32 with 15-bit coefficients, partition
// orders to 15, Rice-2 at 24 and 32 bits), block sizes from the table, in
// 8-bit and 16-bit fields, and of 16 samples; every table sample rate code
// and the explicit ones; 1, 2 and 6 channels; 8 to 32 bits; wasted bits;
// full-scale squares; silence (constant subframes); ffmpeg's own choices.
INSTANTIATE_TEST_SUITE_P(
    Files, FlacFrameDecoderFileTest,
    testing::Values(
        FileCase{"level0_stereo_16", 44100, 2, 16, kToneAndNoise, Tool::FLAC, "-0", Tool::FLAC},
        FileCase{"level5_stereo_16_squares", 44100, 2, 16, "synth 3 square 440 square 445 vol 0.99",
                 Tool::FLAC, "-5", Tool::FFMPEG},
        FileCase{"level8_stereo_24_96k", 96000, 2, 24, kToneAndNoise, Tool::FLAC, "-8", Tool::FLAC},
        FileCase{"lax_lpc32_mono_24", 44100, 1, 24, kToneAndNoise, Tool::FLAC,
                 "--lax -8 -l 32 -q 15 -r 15 -p", Tool::FLAC},
        FileCase{"mono_8_bits_8k", 8000, 1, 8, "synth 3 sine 1000 whitenoise vol 0.3", Tool::FLAC, "-5",
                 Tool::FLAC},
        FileCase{"surround_6_channels_48k", 48000, 6, 16,
                 "synth 2 sine 200 sine 300 sine 400 pinknoise sine 500 whitenoise vol 0.5", Tool::FLAC, "-5",
                 Tool::FLAC},
        FileCase{"hires_stereo_24_192k", 192000, 2, 24, kToneAndNoise, Tool::FLAC, "-8", Tool::FLAC},
        FileCase{"blocksize_1152_22k", 22050, 2, 16, kToneAndNoise, Tool::FLAC, "-5 --blocksize=1152",
                 Tool::FLAC},
        FileCase{"blocksize_16", 16000, 2, 16, kToneAndNoise, Tool::FLAC, "--lax -5 --blocksize=16",
                 Tool::FLAC},
        FileCase{"blocksize_65535_88k", 88200, 2, 24, kToneAndNoise, Tool::FLAC,
                 "--lax -5 --blocksize=65535", Tool::FLAC},
        FileCase{"blocksize_200_11025", 11025, 1, 16, kToneAndNoise, Tool::FLAC, "-5 --blocksize=200",
                 Tool::FLAC},
        FileCase{"stereo_32_bits", 44100, 2, 32, kToneAndNoise, Tool::FLAC, "-8", Tool::FLAC},
        FileCase{"stereo_32_bits_full_scale_squares", 32000, 2, 32, "synth 2 square 440 square 447 vol 1.0",
                 Tool::FLAC, "-5", Tool::FLAC},
        FileCase{"wasted_bits_16", 44100, 2, 16, kToneAndNoise, Tool::FLAC, "-5", Tool::FLAC, 8},
        FileCase{"silence_24k", 24000, 2, 16, "trim 0 2", Tool::FLAC, "-5", Tool::FLAC},
        FileCase{"rate_12345_in_hz", 12345, 1, 16, kToneAndNoise, Tool::FLAC, "-5", Tool::FLAC},
        FileCase{"rate_100000_in_khz", 100000, 1, 16, kShortToneAndNoise, Tool::FLAC, "-5", Tool::FLAC},
        FileCase{"rate_100010_in_tens_of_hz", 100010, 1, 16, kShortToneAndNoise, Tool::FLAC, "-5",
                 Tool::FLAC},
        FileCase{"rate_700000_from_streaminfo", 700000, 2, 24, kShortToneAndNoise, Tool::FLAC, "--lax -5",
                 Tool::FLAC},
        FileCase{"ffmpeg_default_stereo_16", 44100, 2, 16, kToneAndNoise, Tool::FFMPEG, "", Tool::FFMPEG},
        FileCase{"ffmpeg_level12_stereo_24", 48000, 2, 24, kToneAndNoise, Tool::FFMPEG,
                 "-compression_level 12", Tool::FFMPEG},
        FileCase{"ffmpeg_level12_mono_16_blocksize_512", 176400, 1, 16, kToneAndNoise, Tool::FFMPEG,
                 "-compression_level 12 -frame_size 512", Tool::FLAC}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Frames of the reference encoder, damaged: the unit tests' checks on LPC
// frames of high order, mid/side at 24 bits, and 32 bits.
TEST(FlacFrameDecoderRealFrameTest, DamagedFramesFailCleanly) {
  FLAC_TEST_REQUIRE_TOOLS();
  struct Case {
    unsigned channels, bits;
    const char* options;
  } cases[] = {
      {1, 16, "--lax -8 -l 32 --blocksize=64"},
      {2, 24, "-8 --blocksize=32"},
      {2, 32, "-8 --blocksize=48"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    test::TempDir dir;
    const std::wstring wave = dir.File(L"source.wav"), flac = dir.File(L"source.flac");
    ASSERT_TRUE(flac_test::Run("sox -n -r 44100 -c " + std::to_string(c.channels) + " -b " + std::to_string(c.bits) +
                    " -e signed-integer " + Quote(wave) + " synth 0.05 sine 300-3000 pinknoise vol 0.5"));
    ASSERT_TRUE(flac_test::EncodeFlac(wave, flac, c.options));
    flac_test::FlacFrames split;
    ASSERT_TRUE(flac_test::SplitFrames(dir, flac, &split));
    ASSERT_GT(split.frames.size(), 2u);
    flac_codec_test::ExpectDamageFailsCleanly(split.frames[1], {44100, c.bits});
  }
}

}  // namespace
