// Frames of FlacFrameEncoder, put into the smallest valid file ("fLaC",
// STREAMINFO with the MD5 unset), read by the reference decoder: `flac -t`
// accepts the file and `flac -d` gives back exactly the samples encoded
// (it writes 8, 16, 24 and 32 bits); so does ffmpeg's decoder, for 4 to 24
// bits. Skipped where the tools are missing (as under wine).
#include "formats/flac/flac_frame_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "flac_codec_test_support.h"
#include "flac_test_support.h"

namespace {

using flac_codec_test::Signal;
using flac_test::Quote;
using test::Bytes;

struct StreamCase {
  const char* name;
  Signal signal;
  uint32_t channels, bits, rate;
  std::vector<uint32_t> block_sizes;
  bool variable_blocking;
  bool ffmpeg_too;  // ffmpeg's decoder (here) reads up to 24 bits
};
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

// The raw PCM of the channels: interleaved, little-endian, `sample_bytes`
// a sample, each value shifted left by `shift` bits (ffmpeg puts 12 bits in
// the top of 16, 20 in the top of 24).
Bytes RawPcm(const flac_codec_test::Channels& channels, uint32_t sample_bytes, uint32_t shift) {
  Bytes pcm;
  for (size_t i = 0; i < channels[0].size(); ++i) {
    for (const auto& channel : channels) {
      const uint32_t value = uint32_t(channel[i]) << shift;
      for (uint32_t b = 0; b < sample_bytes; ++b) pcm.push_back(uint8_t(value >> (8 * b)));
    }
  }
  return pcm;
}

// The frames of the blocks: numbered by frame (fixed blocking) or by first
// sample (variable).
std::vector<Bytes> EncodeBlocks(const StreamCase& c, const flac_codec_test::Channels& channels) {
  std::vector<Bytes> frames;
  FlacFrameEncoder encoder;
  uint32_t first = 0;
  for (size_t f = 0; f < c.block_sizes.size(); ++f) {
    std::vector<const int32_t*> pointers;
    for (const auto& channel : channels) pointers.push_back(channel.data() + first);
    FlacFrameEncoder::Block block;
    block.channels = pointers.data();
    block.channel_count = c.channels;
    block.block_size = c.block_sizes[f];
    block.bits_per_sample = c.bits;
    block.sample_rate = c.rate;
    block.variable_blocking = c.variable_blocking;
    block.number = c.variable_blocking ? first : f;
    Bytes frame;
    EXPECT_TRUE(encoder.Encode(block, {c.rate, c.bits}, &frame)) << "frame " << f;
    frames.push_back(frame);
    first += c.block_sizes[f];
  }
  return frames;
}

class FlacFrameEncoderStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(FlacFrameEncoderStreamTest, ReferenceDecoderReadsTheSamples) {
  FLAC_TEST_REQUIRE_TOOLS();
  const StreamCase& c = GetParam();
  const uint32_t total = std::accumulate(c.block_sizes.begin(), c.block_sizes.end(), 0u);
  const flac_codec_test::Channels channels = flac_codec_test::Make(c.signal, c.channels, total, c.bits);
  // STREAMINFO's block sizes leave out the last block.
  const auto sizes_end = c.block_sizes.end() - (c.block_sizes.size() > 1 ? 1 : 0);
  const uint32_t min_block = *std::min_element(c.block_sizes.begin(), sizes_end);
  const uint32_t max_block = *std::max_element(c.block_sizes.begin(), sizes_end);
  const Bytes file = flac_codec_test::WrapFrames(EncodeBlocks(c, channels), c.rate, c.channels, c.bits,
                                                 min_block, max_block);
  test::TempDir dir;
  const std::wstring path = dir.File(L"ours.flac");
  ASSERT_TRUE(test::WriteFileBytes(path, file));

  std::string output;
  EXPECT_EQ(0, test::RunCommand("flac -s -t " + Quote(path), &output)) << output;
  const Bytes want = RawPcm(channels, (c.bits + 7) / 8, 0);
  if (c.bits % 8 == 0) {
    EXPECT_TRUE(want == flac_test::DecodeRaw(path, dir.File(L"flac.raw"))) << "flac -d";
  }
  if (c.ffmpeg_too && flac_test::HaveTool("ffmpeg")) {
    const uint32_t container = c.bits <= 16 ? 16 : 24;
    const std::string format = "s" + std::to_string(container) + "le";
    const std::wstring raw = dir.File(L"ffmpeg.raw");
    ASSERT_TRUE(flac_test::Run("ffmpeg -nostdin -v error -y -i " + Quote(path) + " -f " + format +
                               " -c:a pcm_" + format + " " + Quote(raw)));
    EXPECT_TRUE(RawPcm(channels, container / 8, container - c.bits) == test::ReadFileBytes(raw))
        << "ffmpeg";
  }
  // And our own decoder agrees, frame after frame.
  const flac_codec_test::DecodedStream ours = flac_codec_test::DecodeStream(file);
  EXPECT_EQ("", ours.error);
  EXPECT_TRUE(want == ours.pcm);
}

// Fixed blocking with a short last frame, variable blocking with sizes of
// 1 to 65535 samples, 4 to 32 bits, 1 to 8 channels; full-scale squares
// (33-bit side channels, verbatim subframes), noise, wasted bits, silence.
INSTANTIATE_TEST_SUITE_P(
    Streams, FlacFrameEncoderStreamTest,
    testing::Values(
        StreamCase{"stereo_16", Signal::SINE_AND_NOISE, 2, 16, 44100, {4096, 4096, 4096, 4096, 1000}, false,
                   true},
        StreamCase{"stereo_32_squares", Signal::SQUARE, 2, 32, 96000, {4096, 4096, 4096, 17}, false, false},
        StreamCase{"stereo_32_noise", Signal::NOISE, 2, 32, 44100, {1152, 1152, 1152}, false, false},
        StreamCase{"stereo_32_sines", Signal::SINE_AND_NOISE, 2, 32, 192000, {4608, 4608, 4608}, false,
                   false},
        StreamCase{"eight_channels_24_blocks_of_16", Signal::SINE_AND_NOISE, 8, 24, 48000,
                   std::vector<uint32_t>(40, 16), false, true},
        StreamCase{"mono_4_bits", Signal::SINE_AND_NOISE, 1, 4, 8000, {576, 576, 576, 100}, false, true},
        StreamCase{"mono_8_bits", Signal::SINE_AND_NOISE, 1, 8, 11025, {1152, 1152, 300}, false, true},
        StreamCase{"mono_12_bits", Signal::SINE, 1, 12, 22050, {192, 192, 192, 192, 5}, false, true},
        StreamCase{"five_channels_20_bits", Signal::SINE_AND_NOISE, 5, 20, 32000, {4608, 4608, 100}, false,
                   true},
        StreamCase{"variable_blocking_1_to_65535", Signal::SINE_AND_NOISE, 2, 16, 44100,
                   {1152, 4096, 577, 16, 65535, 1}, true, true},
        StreamCase{"last_frame_of_one_sample", Signal::SINE, 2, 24, 44100, {4096, 4096, 1}, false, true},
        StreamCase{"wasted_bits_24", Signal::COARSE_NOISE, 2, 24, 48000, {4096, 4096}, false, true},
        StreamCase{"silence_16", Signal::SILENCE, 2, 16, 44100, {4096, 4096, 4096}, false, true}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

}  // namespace
