// Blocks encoded by FlacFrameEncoder and decoded by FlacFrameDecoder: every
// sample must come back, bit for bit, and the frame must say what the block
// was. The reference decoder reads such frames in
// flac_frame_encoder_encoder_test.cpp.
#include "formats/flac/flac_frame_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flac_codec_test_support.h"
#include "formats/flac/flac_frame_decoder.h"

namespace {

using flac_codec_test::Channels;
using flac_codec_test::Make;
using flac_codec_test::Signal;

struct RoundTrip {
  const char* name;
  Signal signal;
  uint32_t channels;
  uint32_t block_size;
  uint32_t bits;
  uint32_t rate;
  bool variable_blocking;
  uint64_t number;
  // STREAMINFO's; the stream's rate is 44100 Hz. 4 bits have no header code.
  uint32_t stream_bits = 16;
};
void PrintTo(const RoundTrip& round_trip, std::ostream* out) { *out << round_trip.name; }

class FlacFrameEncoderRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(FlacFrameEncoderRoundTrip, DecodesToTheSameSamples) {
  const RoundTrip& c = GetParam();
  const Channels samples = Make(c.signal, c.channels, c.block_size, c.bits);
  std::vector<const int32_t*> pointers;
  for (const auto& channel : samples) pointers.push_back(channel.data());
  FlacFrameEncoder::Block block;
  block.channels = pointers.data();
  block.channel_count = c.channels;
  block.block_size = c.block_size;
  block.bits_per_sample = c.bits;
  block.sample_rate = c.rate;
  block.variable_blocking = c.variable_blocking;
  block.number = c.number;
  // Rates and sizes other than the stream's take the header's own codes.
  const FlacFrameHeader::StreamDefaults stream{44100, c.stream_bits};
  FlacFrameEncoder encoder;
  std::vector<uint8_t> frame = {0x5A};  // appended after what is there
  ASSERT_TRUE(encoder.Encode(block, stream, &frame));
  frame.erase(frame.begin());

  FlacFrameDecoder decoder;
  ASSERT_EQ(FlacDecodeError::NONE, decoder.Decode(frame.data(), frame.size(), stream))
      << FlacDecodeErrorName(decoder.Decode(frame.data(), frame.size(), stream));
  EXPECT_EQ(frame.size(), decoder.FrameBytes());
  EXPECT_EQ(c.block_size, decoder.BlockSize());
  EXPECT_EQ(c.channels, decoder.Channels());
  EXPECT_EQ(c.bits, decoder.BitsPerSample());
  EXPECT_EQ(c.rate, decoder.SampleRate());
  EXPECT_EQ(c.variable_blocking, decoder.Header().IsVariableBlocking());
  EXPECT_EQ(c.number, decoder.Header().Number());
  for (uint32_t ch = 0; ch < c.channels; ++ch) {
    const std::vector<int32_t> decoded(decoder.Samples(ch), decoder.Samples(ch) + c.block_size);
    ASSERT_EQ(samples[ch], decoded) << "channel " << ch;
  }
}

// What each signal is for: SILENCE and CONSTANT the constant subframe, RAMP
// and SINE the fixed predictors (a ramp leaves an all-zero residual: the
// escape with 0 bits), SQUARE full-scale steps whose residuals pass 32 bits
// at 32 bits per sample (verbatim) and whose side channel needs 33 bits,
// NOISE verbatim, SAME_SINE two equal channels (a constant side channel),
// COARSE_NOISE wasted bits.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FlacFrameEncoderRoundTrip,
    testing::Values(
        RoundTrip{"silence_mono_16", Signal::SILENCE, 1, 4096, 16, 44100, false, 0},
        RoundTrip{"constant_stereo_24", Signal::CONSTANT, 2, 1152, 24, 48000, false, 7},
        RoundTrip{"constant_32_one_sample", Signal::CONSTANT, 1, 1, 32, 44100, false, 1},
        RoundTrip{"ramp_mono_16", Signal::RAMP, 1, 4096, 16, 44100, false, 2},
        RoundTrip{"ramp_stereo_32", Signal::RAMP, 2, 4608, 32, 192000, false, 3},
        RoundTrip{"square_stereo_16", Signal::SQUARE, 2, 4096, 16, 44100, false, 4},
        RoundTrip{"square_stereo_32", Signal::SQUARE, 2, 4096, 32, 96000, false, 5},
        RoundTrip{"square_stereo_4", Signal::SQUARE, 2, 300, 4, 8000, false, 6, 4},
        RoundTrip{"noise_stereo_32", Signal::NOISE, 2, 4096, 32, 44100, false, 8},
        RoundTrip{"noise_mono_32_one_sample", Signal::NOISE, 1, 1, 32, 44100, true, 0},
        RoundTrip{"noise_8_channels_16_samples", Signal::NOISE, 8, 16, 24, 44100, false, 9},
        RoundTrip{"noise_4_bits_4_channels", Signal::NOISE, 4, 1000, 4, 22050, false, 10, 4},
        RoundTrip{"noise_stereo_16_two_samples", Signal::NOISE, 2, 2, 16, 44100, false, 11},
        RoundTrip{"sine_stereo_65535", Signal::SINE, 2, 65535, 16, 44100, false, 12},
        RoundTrip{"sine_6_channels_24", Signal::SINE, 6, 4096, 24, 96000, false, 13},
        RoundTrip{"sine_3_channels_20", Signal::SINE, 3, 2000, 20, 32000, false, 14},
        RoundTrip{"sine_mono_12_odd_rate", Signal::SINE, 1, 577, 12, 11025, false, 15},
        RoundTrip{"sine_mono_8_hz_rate", Signal::SINE, 1, 192, 8, 100000, false, 16},
        RoundTrip{"sine_stereo_17_stream_bits", Signal::SINE, 2, 4096, 17, 44100, false, 17, 17},
        RoundTrip{"same_sine_stereo_24", Signal::SAME_SINE, 2, 4096, 24, 44100, false, 18},
        RoundTrip{"coarse_noise_stereo_24", Signal::COARSE_NOISE, 2, 4096, 24, 44100, false, 19},
        RoundTrip{"sine_36_bit_sample_number", Signal::SINE, 2, 4096, 16, 44100, true,
                  0xFFFFFFFFFull},
        RoundTrip{"sine_largest_frame_number", Signal::SINE, 1, 4096, 16, 44100, false,
                  0x7FFFFFFF}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// The frames of signals that predict well are small: what the choices of
// subframe and residual coding are for. Verbatim would take the block's
// bits; the bounds are well above what the frames take.
TEST(FlacFrameEncoderTest, PredictableSignalsMakeSmallFrames) {
  struct Case {
    const char* name;
    Signal signal;
    uint32_t channels;
    uint32_t bits;
    size_t max_bytes;
  } cases[] = {
      {"silence: constant subframes", Signal::SILENCE, 2, 16, 20},
      {"ramp: an all-zero residual", Signal::RAMP, 1, 24, 80},
      {"coarse noise: wasted bits", Signal::COARSE_NOISE, 1, 24, 4096 * 2 + 20},
  };
  for (const Case& c : cases) {
    const Channels samples = Make(c.signal, c.channels, 4096, c.bits);
    std::vector<const int32_t*> pointers;
    for (const auto& channel : samples) pointers.push_back(channel.data());
    FlacFrameEncoder::Block block;
    block.channels = pointers.data();
    block.channel_count = c.channels;
    block.block_size = 4096;
    block.bits_per_sample = c.bits;
    block.sample_rate = 44100;
    std::vector<uint8_t> frame;
    FlacFrameEncoder encoder;
    ASSERT_TRUE(encoder.Encode(block, {44100, c.bits}, &frame)) << c.name;
    EXPECT_LE(frame.size(), c.max_bytes) << c.name;
  }
}

// Two equal channels cost one channel and a constant side channel.
TEST(FlacFrameEncoderTest, EqualChannelsCostOneChannel) {
  size_t bytes[3] = {};
  for (uint32_t channels : {1u, 2u}) {
    const Channels samples = Make(Signal::SAME_SINE, channels, 4096, 16);
    const int32_t* pointers[] = {samples[0].data(), samples.back().data()};
    FlacFrameEncoder::Block block;
    block.channels = pointers;
    block.channel_count = channels;
    block.block_size = 4096;
    block.bits_per_sample = 16;
    block.sample_rate = 44100;
    std::vector<uint8_t> frame;
    FlacFrameEncoder encoder;
    ASSERT_TRUE(encoder.Encode(block, {44100, 16}, &frame));
    bytes[channels] = frame.size();
  }
  EXPECT_GT(bytes[1], 100u);
  EXPECT_LE(bytes[2], bytes[1] + 4) << "a constant subframe of 17 bits";
}

TEST(FlacFrameEncoderTest, RefusesBlocksOutsideTheFormat) {
  const Channels samples = Make(Signal::SINE, 9, 70000, 16);
  std::vector<const int32_t*> pointers;
  for (const auto& channel : samples) pointers.push_back(channel.data());
  std::vector<int32_t> too_loud(4096, 0);
  too_loud[100] = 32768;  // one past 16 bits
  const int32_t* loud[] = {too_loud.data()};
  struct Case {
    const char* name;
    const int32_t* const* channels;
    uint32_t channel_count, block_size, bits, rate;
  } cases[] = {
      {"no channels", pointers.data(), 0, 4096, 16, 44100},
      {"9 channels", pointers.data(), 9, 4096, 16, 44100},
      {"no samples", pointers.data(), 2, 0, 16, 44100},
      {"65536 samples", pointers.data(), 2, 65536, 16, 44100},
      {"3 bits", pointers.data(), 2, 4096, 3, 44100},
      {"33 bits", pointers.data(), 2, 4096, 33, 44100},
      {"a sample past its bits", loud, 1, 4096, 16, 44100},
      {"a rate without a code", pointers.data(), 2, 4096, 16, 700001},
  };
  for (const Case& c : cases) {
    FlacFrameEncoder::Block block;
    block.channels = c.channels;
    block.channel_count = c.channel_count;
    block.block_size = c.block_size;
    block.bits_per_sample = c.bits;
    block.sample_rate = c.rate;
    std::vector<uint8_t> frame = {1, 2, 3};
    FlacFrameEncoder encoder;
    EXPECT_FALSE(encoder.Encode(block, {44100, 16}, &frame)) << c.name;
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), frame) << c.name;
  }
}

}  // namespace
