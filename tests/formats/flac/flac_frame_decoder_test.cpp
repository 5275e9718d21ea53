// FlacFrameDecoder on frames built field by field: what our encoder never
// writes (LPC, Rice-2, negative predictions, 33-bit side channels), each
// fault of the format with its error, and damaged frames. Whole files of
// the reference encoder and ffmpeg are decoded in
// flac_frame_decoder_encoder_test.cpp.
#include "formats/flac/flac_frame_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "flac_codec_test_support.h"
#include "formats/flac/flac_frame_encoder.h"
#include "formats/flac/flac_subframe_header.h"
#include "io/bit_stream_writer.h"

namespace {

using flac_codec_test::DecodeExactly;
using test::Bytes;
using Samples = std::vector<int32_t>;

constexpr uint32_t kRate = 44100;

// A frame written field by field: a header from FlacFrameHeader::Write,
// whatever the test writes, then the padding and the CRC-16.
class HandFrame {
 public:
  HandFrame(uint32_t block_size, uint32_t bits, uint32_t assignment) : writer_(&bytes_) {
    FlacFrameHeader::Fields fields;
    fields.block_size = block_size;
    fields.sample_rate = kRate;
    fields.bits_per_sample = bits;
    fields.channel_assignment = assignment;
    EXPECT_TRUE(FlacFrameHeader::Write(fields, {kRate, bits}, &bytes_));
  }

  io::BitStreamWriter& Bits() { return writer_; }

  // A subframe header.
  HandFrame& Subframe(FlacSubframeHeader::Kind kind, uint32_t order = 0, uint32_t wasted = 0) {
    FlacSubframeHeader header;
    header.kind = kind;
    header.order = order;
    header.wasted_bits = wasted;
    header.Write(&writer_);
    return *this;
  }
  HandFrame& Signed(int64_t value, uint32_t bits) {
    writer_.WriteSigned(value, bits);
    return *this;
  }
  HandFrame& Unsigned(uint32_t value, uint32_t bits) {
    writer_.Write(value, bits);
    return *this;
  }
  HandFrame& Verbatim(const std::vector<int64_t>& values, uint32_t bits) {
    for (int64_t v : values) writer_.WriteSigned(v, bits);
    return *this;
  }
  // A residual's method and partition order.
  HandFrame& Residual(uint32_t method, uint32_t partition_order) {
    writer_.Write(method, 2);
    writer_.Write(partition_order, 4);
    return *this;
  }
  // Rice codes of `parameter` for the values (the parameter field first,
  // in `parameter_bits` bits).
  HandFrame& Rice(const std::vector<int64_t>& values, uint32_t parameter, uint32_t parameter_bits) {
    writer_.Write(parameter, parameter_bits);
    for (int64_t v : values) {
      const uint64_t folded = v >= 0 ? uint64_t(v) * 2 : uint64_t(-v) * 2 - 1;
      writer_.WriteUnary(folded >> parameter);
      writer_.Write(uint32_t(folded & ((uint64_t(1) << parameter) - 1)), parameter);
    }
    return *this;
  }

  Bytes Finish() {
    writer_.AlignToByte();
    test::AppendU16BE(bytes_, Crc16(bytes_.data(), uint32_t(bytes_.size())));
    return bytes_;
  }

 private:
  Bytes bytes_;
  io::BitStreamWriter writer_;
};

// The decoded channels of a frame that must decode.
std::vector<Samples> Decode(const Bytes& frame, uint32_t stream_bits) {
  FlacFrameDecoder decoder;
  const FlacDecodeError error = DecodeExactly(frame, {kRate, stream_bits}, &decoder);
  EXPECT_EQ(FlacDecodeError::NONE, error) << FlacDecodeErrorName(error);
  if (error != FlacDecodeError::NONE) return {};
  EXPECT_EQ(frame.size(), decoder.FrameBytes());
  std::vector<Samples> channels;
  for (uint32_t c = 0; c < decoder.Channels(); ++c)
    channels.emplace_back(decoder.Samples(c), decoder.Samples(c) + decoder.BlockSize());
  return channels;
}

// Rounds toward minus infinity, as the predictor's shift does.
int64_t FloorDivide(int64_t value, int64_t divisor) {
  const int64_t q = value / divisor;
  return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

TEST(FlacFrameDecoderTest, LpcShiftRoundsDown) {
  // Order 1, coefficient 1 (precision 2), shift 1: each sample is half the
  // one before it, rounded down, plus a zero residual.
  HandFrame frame(16, 16, 0);
  frame.Subframe(FlacSubframeHeader::LPC, 1).Signed(-5, 16);
  frame.Unsigned(2 - 1, 4).Signed(1, 5).Signed(1, 2);  // precision, shift, coefficient
  frame.Residual(0, 0).Rice(std::vector<int64_t>(15, 0), 0, 4);
  Samples want = {-5};
  while (want.size() < 16) want.push_back(int32_t(FloorDivide(want.back(), 2)));
  EXPECT_EQ(want, Decode(frame.Finish(), 16)[0]);  // -5 -3 -2 -1 -1 ...
}

// Order 32 with 15-bit coefficients on 24-bit samples: each of the first two
// products passes 32 bits, their sum does not (the prediction is about
// s[i-1] - s[i-2]).
TEST(FlacFrameDecoderTest, LpcOrder32WithWideSums) {
  const uint32_t block = 64, order = 32;
  std::vector<int64_t> coefficients(order, 0);
  coefficients[0] = 16383;  // the largest 15-bit coefficient
  coefficients[1] = -16384;  // the smallest
  coefficients[31] = 5;
  std::vector<int64_t> warm_up(order), residual(block - order);
  std::mt19937 random(3);
  for (auto& s : warm_up) s = int64_t(random() % 6000000) - 3000000;
  for (auto& r : residual) r = int64_t(random() % 2001) - 1000;
  std::vector<int64_t> want(warm_up);
  for (uint32_t i = order; i < block; ++i) {
    int64_t sum = 0;
    for (uint32_t j = 0; j < order; ++j) sum += coefficients[j] * want[i - 1 - j];
    want.push_back(FloorDivide(sum, 1 << 14) + residual[i - order]);
  }
  ASSERT_TRUE(*std::max_element(want.begin(), want.end()) < (1 << 23) &&
              *std::min_element(want.begin(), want.end()) >= -(1 << 23))
      << "the test's samples fit in 24 bits";

  HandFrame frame(block, 24, 0);
  frame.Subframe(FlacSubframeHeader::LPC, order).Verbatim(warm_up, 24);
  frame.Unsigned(15 - 1, 4).Signed(14, 5).Verbatim(coefficients, 15);
  // Rice-2, two partitions of 32: the first holds no residual (32 - order).
  frame.Residual(1, 1).Rice({}, 20, 5).Rice(residual, 20, 5);
  const Samples got = Decode(frame.Finish(), 24)[0];
  EXPECT_EQ(Samples(want.begin(), want.end()), got);
}

// A FIXED order 2 residual of a 32-bit frame in four partitions: Rice,
// escapes of 0 and 31 bits, a Rice-2 parameter above 14.
TEST(FlacFrameDecoderTest, EscapedAndRice2Partitions) {
  const std::vector<int64_t> warm_up = {100, 90};
  const std::vector<int64_t> first = {1, -1};  // 4 - order
  const std::vector<int64_t> zeros = {0, 0, 0, 0};
  const std::vector<int64_t> wide = {-1073741824, 1073741823, -1, 0};  // 31 bits
  const std::vector<int64_t> large = {300000, -300000, 7, -7};
  HandFrame frame(16, 32, 0);
  frame.Subframe(FlacSubframeHeader::FIXED, 2).Verbatim(warm_up, 32);
  frame.Residual(1, 2).Rice(first, 0, 5);
  frame.Unsigned(31, 5).Unsigned(0, 5);  // escape, 0 bits: all zero
  frame.Unsigned(31, 5).Unsigned(31, 5).Verbatim(wide, 31);
  frame.Rice(large, 17, 5);
  std::vector<int64_t> residual = first;
  for (const auto* part : {&zeros, &wide, &large})
    residual.insert(residual.end(), part->begin(), part->end());
  std::vector<int64_t> want = warm_up;
  for (int64_t r : residual) want.push_back(2 * want.back() - want[want.size() - 2] + r);
  for (int64_t s : want) ASSERT_TRUE(s >= INT32_MIN && s <= INT32_MAX) << "the test's samples fit";
  EXPECT_EQ(Samples(want.begin(), want.end()), Decode(frame.Finish(), 32)[0]);
}

// Left and right of each stereo assignment, from verbatim subframes; the
// values need every bit: full scale, the side's 17th bit, mid's lost bit.
TEST(FlacFrameDecoderTest, StereoAssignments) {
  const Samples left = {1000, -7, 32767, -32768, 5, 0};
  const Samples right = {-1000, 8, -32768, 32767, 5, -1};
  std::vector<int64_t> l(left.begin(), left.end()), r(right.begin(), right.end()), side, mid;
  for (size_t i = 0; i < left.size(); ++i) {
    side.push_back(l[i] - r[i]);
    mid.push_back(FloorDivide(l[i] + r[i], 2));
  }
  struct Case {
    uint32_t assignment;
    const std::vector<int64_t>* first;
    uint32_t first_bits;
    const std::vector<int64_t>* second;
    uint32_t second_bits;
  } cases[] = {
      {FlacFrameHeader::LEFT_SIDE, &l, 16, &side, 17},
      {FlacFrameHeader::SIDE_RIGHT, &side, 17, &r, 16},
      {FlacFrameHeader::MID_SIDE, &mid, 16, &side, 17},
  };
  for (const Case& c : cases) {
    HandFrame frame(uint32_t(left.size()), 16, c.assignment);
    frame.Subframe(FlacSubframeHeader::VERBATIM).Verbatim(*c.first, c.first_bits);
    frame.Subframe(FlacSubframeHeader::VERBATIM).Verbatim(*c.second, c.second_bits);
    const auto got = Decode(frame.Finish(), 16);
    ASSERT_EQ(2u, got.size()) << c.assignment;
    EXPECT_EQ(left, got[0]) << c.assignment;
    EXPECT_EQ(right, got[1]) << c.assignment;
  }
}

// 32 bits per sample: the side channel takes 33, here with wasted bits too.
TEST(FlacFrameDecoderTest, ThirtyTwoBitSideChannel) {
  const Samples left = {INT32_MAX, INT32_MIN, 0, -2};
  const Samples right = {INT32_MIN, INT32_MAX, -2, 0};
  HandFrame frame(4, 32, FlacFrameHeader::SIDE_RIGHT);
  // The side, up to 2^32 - 1, in 33 bits.
  frame.Subframe(FlacSubframeHeader::VERBATIM)
      .Verbatim({int64_t(INT32_MAX) - INT32_MIN, int64_t(INT32_MIN) - INT32_MAX, 2, -2}, 33);
  frame.Subframe(FlacSubframeHeader::VERBATIM).Verbatim({INT32_MIN, INT32_MAX, -2, 0}, 32);
  const auto got = Decode(frame.Finish(), 32);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(left, got[0]);
  EXPECT_EQ(right, got[1]);

  // A side channel of multiples of 2^20, 2^31 the largest (past 32 bits):
  // 13 bits coded, 20 wasted. Left is 0, so right is minus the side.
  HandFrame wasted(4, 32, FlacFrameHeader::LEFT_SIDE);
  wasted.Subframe(FlacSubframeHeader::VERBATIM).Verbatim({0, 0, 0, 0}, 32);
  wasted.Subframe(FlacSubframeHeader::VERBATIM, 0, 20).Verbatim({2048, -2047, 1, -1}, 13);
  const auto shifted = Decode(wasted.Finish(), 32);
  ASSERT_EQ(2u, shifted.size());
  EXPECT_EQ((Samples{INT32_MIN, 2047 << 20, -(1 << 20), 1 << 20}), shifted[1]);
}

TEST(FlacFrameDecoderTest, ConstantAndWastedBits) {
  HandFrame frame(20, 4, 1);  // 4 bits: only STREAMINFO codes it
  frame.Subframe(FlacSubframeHeader::CONSTANT).Signed(-8, 4);
  frame.Subframe(FlacSubframeHeader::FIXED, 1, 2).Signed(1, 2);  // 4 in 2 bits after 2 wasted
  frame.Residual(0, 0).Rice(std::vector<int64_t>(19, 0), 0, 4);
  const auto got = Decode(frame.Finish(), 4);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(Samples(20, -8), got[0]);
  EXPECT_EQ(Samples(20, 4), got[1]);
}

// One fault each, and the error it must give.
struct Fault {
  const char* name;
  FlacDecodeError error;
  std::function<Bytes()> frame;
  uint32_t stream_bits = 16;
};
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// A mono 16-bit frame of 16 samples with a fixed order 1 subframe whose
// fields the fault changes.
Bytes Fixed1(uint32_t method, uint32_t partition_order, uint32_t parameter, int64_t warm_up,
             int64_t first_residual) {
  HandFrame frame(16, 16, 0);
  frame.Subframe(FlacSubframeHeader::FIXED, 1).Signed(warm_up, 16);
  std::vector<int64_t> residual(15, 0);
  residual[0] = first_residual;
  frame.Residual(method, partition_order);
  if (partition_order == 0) frame.Rice(residual, parameter, method == 0 ? 4 : 5);
  return frame.Finish();
}

Bytes WithByte(Bytes frame, size_t at, uint8_t value) {
  frame[at] = value;
  return frame;
}

Bytes GoodFrame() { return Fixed1(0, 0, 2, 100, 3); }

Bytes Prefix(Bytes frame, size_t length) {
  frame.resize(length);
  return frame;
}

class FlacFrameDecoderFaultTest : public testing::TestWithParam<Fault> {};

TEST_P(FlacFrameDecoderFaultTest, GivesItsError) {
  const Fault& fault = GetParam();
  FlacFrameDecoder decoder;
  const FlacDecodeError error = DecodeExactly(fault.frame(), {kRate, fault.stream_bits}, &decoder);
  EXPECT_EQ(fault.error, error) << FlacDecodeErrorName(error);
  if (error != FlacDecodeError::NONE) {
    EXPECT_EQ(0u, decoder.BlockSize()) << "nothing to read after an error";
  }
}

Bytes LpcFields(uint32_t order, uint32_t precision_code, int64_t shift) {
  HandFrame frame(16, 16, 0);
  frame.Subframe(FlacSubframeHeader::LPC, order).Verbatim(std::vector<int64_t>(order, 0), 16);
  frame.Unsigned(precision_code, 4).Signed(shift, 5).Verbatim(std::vector<int64_t>(order, 0), 2);
  frame.Residual(0, 0).Rice(std::vector<int64_t>(16 - order, 0), 0, 4);
  return frame.Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FlacFrameDecoderFaultTest,
    testing::Values(
        Fault{"good", FlacDecodeError::NONE, GoodFrame},
        Fault{"empty", FlacDecodeError::TRUNCATED, [] { return Bytes(); }},
        Fault{"three bytes", FlacDecodeError::TRUNCATED, [] { return Prefix(GoodFrame(), 3); }},
        Fault{"no CRC-16", FlacDecodeError::TRUNCATED,
              [] { return Prefix(GoodFrame(), GoodFrame().size() - 2); }},
        Fault{"sync", FlacDecodeError::HEADER_INVALID, [] { return WithByte(GoodFrame(), 1, 0xF0); }},
        Fault{"header CRC-8", FlacDecodeError::HEADER_CRC, [] { Bytes f = GoodFrame(); f[4] ^= 1; return f; }},
        Fault{"frame CRC-16", FlacDecodeError::FRAME_CRC, [] { Bytes f = GoodFrame(); f.back() ^= 1; return f; }},
        Fault{"65536 samples", FlacDecodeError::BLOCK_SIZE_INVALID, [] {
          // 16-bit block size field 0xFFFF, the CRC-8 made right.
          Bytes f = {0xFF, 0xF8, 0x70, 0x08, 0x00, 0xFF, 0xFF};
          f.push_back(Crc8(f.data(), uint32_t(f.size())));
          f.resize(f.size() + 64, 0);
          return f;
        }},
        Fault{"STREAMINFO bits 0", FlacDecodeError::BITS_PER_SAMPLE_INVALID, GoodFrame, 0},
        Fault{"STREAMINFO bits 33", FlacDecodeError::BITS_PER_SAMPLE_INVALID, GoodFrame, 33},
        Fault{"subframe padding", FlacDecodeError::SUBFRAME_PADDING, [] {
          HandFrame f(16, 16, 0);
          f.Unsigned(0x80, 8).Signed(0, 16);
          return f.Finish();
        }},
        Fault{"subframe type 2", FlacDecodeError::SUBFRAME_TYPE_RESERVED, [] {
          HandFrame f(16, 16, 0);
          f.Unsigned(2 << 1, 8).Signed(0, 16);
          return f.Finish();
        }},
        Fault{"subframe type 13", FlacDecodeError::SUBFRAME_TYPE_RESERVED, [] {
          HandFrame f(16, 16, 0);
          f.Unsigned(13 << 1, 8).Signed(0, 16);
          return f.Finish();
        }},
        Fault{"subframe type 31", FlacDecodeError::SUBFRAME_TYPE_RESERVED, [] {
          HandFrame f(16, 16, 0);
          f.Unsigned(31 << 1, 8).Signed(0, 16);
          return f.Finish();
        }},
        Fault{"16 wasted bits of 16", FlacDecodeError::WASTED_BITS_INVALID, [] {
          HandFrame f(16, 16, 0);
          f.Subframe(FlacSubframeHeader::CONSTANT, 0, 16);
          return f.Finish();
        }},
        Fault{"LPC order 32 in 16 samples", FlacDecodeError::ORDER_PAST_BLOCK, [] {
          HandFrame f(16, 16, 0);
          f.Subframe(FlacSubframeHeader::LPC, 32).Verbatim(std::vector<int64_t>(16, 0), 16);
          return f.Finish();
        }},
        Fault{"LPC precision code 15", FlacDecodeError::LPC_PRECISION_INVALID, [] { return LpcFields(2, 15, 0); }},
        Fault{"LPC shift -1", FlacDecodeError::LPC_SHIFT_NEGATIVE, [] { return LpcFields(2, 1, -1); }},
        Fault{"LPC shift 15, precision 2", FlacDecodeError::NONE, [] { return LpcFields(2, 1, 15); }},
        Fault{"residual method 2", FlacDecodeError::RESIDUAL_METHOD_RESERVED, [] { return Fixed1(2, 0, 0, 0, 0); }},
        Fault{"8 partitions of 2 after 1 warm-up", FlacDecodeError::NONE, [] {
          HandFrame f(16, 16, 0);
          f.Subframe(FlacSubframeHeader::FIXED, 1).Signed(7, 16).Residual(0, 3);
          f.Rice({0}, 0, 4);
          for (int p = 1; p < 8; ++p) f.Rice({0, 0}, 0, 4);
          return f.Finish();
        }},
        Fault{"16 partitions of 1 after 2 warm-ups", FlacDecodeError::PARTITION_ORDER_INVALID, [] {
          HandFrame f(16, 16, 0);
          f.Subframe(FlacSubframeHeader::FIXED, 2).Verbatim({0, 0}, 16).Residual(0, 4);
          return f.Finish();
        }},
        Fault{"partitions that do not split 20 samples", FlacDecodeError::PARTITION_ORDER_INVALID, [] {
          HandFrame f(20, 16, 0);
          f.Subframe(FlacSubframeHeader::FIXED, 0).Residual(0, 3);
          return f.Finish();
        }},
        Fault{"Rice value past 32 bits", FlacDecodeError::RESIDUAL_TOO_LARGE, [] {
          // Parameter 30 leaves quotients up to 3; this one is 4.
          HandFrame f(16, 16, 0);
          f.Subframe(FlacSubframeHeader::FIXED, 0).Residual(1, 0).Unsigned(30, 5);
          f.Bits().WriteUnary(4);
          f.Unsigned(0, 30);
          return f.Finish();
        }},
        Fault{"prediction past 16 bits", FlacDecodeError::SAMPLE_OUT_OF_RANGE, [] { return Fixed1(0, 0, 2, 32767, 1); }},
        Fault{"left minus side past 16 bits", FlacDecodeError::SAMPLE_OUT_OF_RANGE, [] {
          HandFrame f(1, 16, FlacFrameHeader::LEFT_SIDE);
          f.Subframe(FlacSubframeHeader::VERBATIM).Signed(32767, 16);
          f.Subframe(FlacSubframeHeader::VERBATIM).Signed(-1, 17);
          return f.Finish();
        }}),
    [](const testing::TestParamInfo<Fault>& info) {
      std::string name;
      for (const char* c = info.param.name; *c; ++c) name += std::isalnum((unsigned char)*c) ? *c : '_';
      return name;
    });

// Frames that decode, damaged every way ExpectDamageFailsCleanly knows.
TEST(FlacFrameDecoderTest, DamagedFramesFailCleanly) {
  std::vector<std::pair<Bytes, uint32_t>> frames;  // and their STREAMINFO bits
  // Our encoder's: fixed predictors, a side channel, escapes and Rice codes.
  std::mt19937 random(9);
  for (uint32_t bits : {16u, 32u}) {
    std::vector<int32_t> left(64), right(64);
    for (size_t i = 0; i < left.size(); ++i) {
      left[i] = int32_t(std::lround(std::sin(i * 0.3) * double((int64_t(1) << (bits - 2)))));
      right[i] = left[i] / 2 + int32_t(random() % 64) - 32;
    }
    const int32_t* channels[] = {left.data(), right.data()};
    FlacFrameEncoder::Block block;
    block.channels = channels;
    block.channel_count = 2;
    block.block_size = 64;
    block.bits_per_sample = bits;
    block.sample_rate = kRate;
    Bytes frame;
    FlacFrameEncoder encoder;
    ASSERT_TRUE(encoder.Encode(block, {kRate, bits}, &frame));
    frames.push_back({frame, bits});
  }
  // LPC, wasted bits and Rice-2 of the tests above.
  HandFrame lpc(16, 16, 0);
  lpc.Subframe(FlacSubframeHeader::LPC, 2, 1).Verbatim({-300, 200}, 15);
  lpc.Unsigned(3, 4).Signed(2, 5).Verbatim({7, -3}, 4);
  lpc.Residual(1, 1).Rice({5, -5, 9, 0, 1, -1}, 3, 5).Rice({1, 2, 3, 4, -4, -3, -2, -1}, 2, 5);
  frames.push_back({lpc.Finish(), 16});
  for (const auto& [frame, bits] : frames) {
    SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(frame.size()) + " bytes");
    flac_codec_test::ExpectDamageFailsCleanly(frame, {kRate, bits});
  }
}

// Random bytes after valid headers of every channel assignment and sample
// size: whatever they say, the decoder ends cleanly, within the bytes.
TEST(FlacFrameDecoderTest, RandomBodiesEndCleanly) {
  std::mt19937 random(21);
  FlacFrameDecoder decoder;
  for (int round = 0; round < 3000; ++round) {
    const uint32_t assignment = random() % 11;
    const uint32_t bits = std::vector<uint32_t>{8, 12, 16, 20, 24, 32}[random() % 6];
    const uint32_t block_size = 1 + random() % (round % 10 == 0 ? 65535 : 300);
    HandFrame frame(block_size, bits, assignment);
    const uint32_t body = random() % 400;
    for (uint32_t i = 0; i < body; ++i) frame.Unsigned(random() % 256, 8);
    Bytes bytes = frame.Finish();
    if (round % 2) bytes = flac_codec_test::RepairCrcs(bytes);
    if (DecodeExactly(bytes, {kRate, bits}, &decoder) == FlacDecodeError::NONE) {
      EXPECT_LE(decoder.FrameBytes(), bytes.size());
    }
  }
}

}  // namespace
