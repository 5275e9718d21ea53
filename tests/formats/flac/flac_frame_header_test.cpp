/*
 * Checks FlacFrameHeader against raw frame-header bytes: it parses real headers from the reference
 * encoder and headers built here with a computed CRC-8, refuses reserved or code-less fields,
 * renumbers headers with Rewrite, and chooses codes with Write. Parse must run first, because
 * HeaderBytes, CrcMatches, Number and Rewrite all read what it found. Most inputs are padded with
 * zeros to FlacFrameHeader::kLookBytes. Crc8 from io/crc.h both builds the inputs and checks the
 * outputs: a header with a correct CRC-8 byte has a Crc8 of 0 over all its bytes.
 */
#include "formats/flac/flac_frame_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "io/crc.h"

namespace {

// Frame 0 of a stereo 16-bit 44.1 kHz stream made by the reference encoder
// at its default settings, with the first subframe header behind it.
const uint8_t kFrame4096[] = {
    0xFF, 0xF8,  // sync, reserved 0, fixed blocking
    0xC9,        // block size code 12 (4096), sample rate code 9 (44100)
    0xA8,        // channels 10 (mid/side), sample size code 4 (16 bits), 0
    0x00,        // frame number 0
    0x8D,        // CRC-8
    0x18,        // subframe: 0, type 12 (fixed predictor, order 4), 0
};

// Frame 1 of a mono stream encoded with --blocksize=1000: the block size
// is in a 16-bit extra field.
const uint8_t kFrame1000[] = {
    0xFF, 0xF8,  // sync, fixed blocking
    0x79,        // block size code 7 (16 bits follow), rate code 9 (44100)
    0x08,        // channels 0 (mono), sample size code 4
    0x01,        // frame number 1
    0x03, 0xE7,  // block size - 1 = 999
    0x8E,        // CRC-8
    0x46,        // subframe: 0, type 35 (LPC), 0
};

// Keeps the first n bytes and zero-fills up to kLookBytes, so Parse gets a buffer of the length it
// looks at and every byte after the header is 0.
std::vector<uint8_t> Padded(const uint8_t* bytes, size_t n) {
  std::vector<uint8_t> out(bytes, bytes + n);
  out.resize(FlacFrameHeader::kLookBytes, 0);
  return out;
}

// A header with the given bytes 2 and 3, the coded number and the extra
// bytes, ended by its CRC-8.
std::vector<uint8_t> MakeHeader(uint8_t byte1, uint8_t byte2, uint8_t byte3,
                                const std::vector<uint8_t>& tail) {
  // Byte 0 is the first sync byte, 0xFF. byte1 carries the rest of the sync, the reserved bit and
  // the blocking flag (0xF8 fixed, 0xF9 variable).
  std::vector<uint8_t> h = {0xFF, byte1, byte2, byte3};
  for (uint8_t b : tail) h.push_back(b);
  // The CRC-8 covers every byte before it, so a Parse of the result passes CrcMatches whatever
  // codes the caller chose.
  h.push_back(Crc8(h.data(), uint32_t(h.size())));
  return h;
}

// The header is 6 bytes: two sync bytes, two code bytes, a one-byte number and the CRC. SampleRate
// is given 48000 as the stream's rate, so a result of 44100 must come from rate code 9 and not
// from that default.
TEST(FlacFrameHeaderTest, ReadsARealFixedSizeHeader) {
  auto bytes = Padded(kFrame4096, sizeof(kFrame4096));
  FlacFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  EXPECT_FALSE(header.IsVariableBlocking());
  EXPECT_EQ(4096u, header.BlockSize());
  // The size came from the table code, so the table size matches it; with an extra field it is 0,
  // as the next test shows.
  EXPECT_EQ(4096u, header.TableBlockSize());
  EXPECT_EQ(44100u, header.SampleRate(48000));
  EXPECT_EQ(0u, header.Number());
  EXPECT_EQ(1u, header.NumberBytes());
  EXPECT_EQ(6u, header.HeaderBytes());
  EXPECT_TRUE(header.CrcMatches(bytes.data()));
  // The byte at HeaderBytes is the first subframe header (0x18), which checks that Parse measured
  // the length exactly.
  EXPECT_TRUE(FlacFrameHeader::IsSubframeHeader(bytes[header.HeaderBytes()]));
  EXPECT_EQ(0, std::memcmp(header.SyncBytes(), kFrame4096, 2));
}

// 6 bytes plus the 16-bit extra field make 8; the field holds 0x03E7 = 999, and adding one gives
// 1000.
TEST(FlacFrameHeaderTest, ReadsTheBlockSizeFromTheExtraBytes) {
  auto bytes = Padded(kFrame1000, sizeof(kFrame1000));
  FlacFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(1000u, header.BlockSize());
  EXPECT_EQ(0u, header.TableBlockSize());
  EXPECT_EQ(1u, header.Number());
  EXPECT_EQ(8u, header.HeaderBytes());
  EXPECT_TRUE(header.CrcMatches(bytes.data()));
}

// The unpadded arrays are cut just before and just at the CRC byte: a length equal to HeaderBytes
// parses, and one byte less fails.
TEST(FlacFrameHeaderTest, OneByteShortFails) {
  FlacFrameHeader header;
  EXPECT_FALSE(header.Parse(kFrame4096, 5));
  EXPECT_TRUE(header.Parse(kFrame4096, 6));
  EXPECT_FALSE(header.Parse(kFrame1000, 7));
  EXPECT_TRUE(header.Parse(kFrame1000, 8));
}

// Parse itself does not check the CRC-8: it still succeeds, and only CrcMatches sees the change.
TEST(FlacFrameHeaderTest, AChangedByteFailsTheCrc) {
  auto bytes = Padded(kFrame4096, sizeof(kFrame4096));
  bytes[4] = 0x01;  // frame number 1 under frame 0's CRC-8
  FlacFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  EXPECT_FALSE(header.CrcMatches(bytes.data()));
}

struct FieldCase {
  const char* name;
  size_t index;
  uint8_t value;
  bool valid;
};

class FlacFrameHeaderFieldTest : public testing::TestWithParam<FieldCase> {};

// The CRC is left as it was, so `valid` reflects only Parse's field checks, which as above never
// look at the CRC.
TEST_P(FlacFrameHeaderFieldTest, HeaderTest) {
  auto bytes = Padded(kFrame4096, sizeof(kFrame4096));
  bytes[GetParam().index] = GetParam().value;
  FlacFrameHeader header;
  EXPECT_EQ(GetParam().valid, header.Parse(bytes.data(), bytes.size())) << GetParam().name;
}

// Each case replaces one byte of kFrame4096. For example, "7 channels" writes 0x68: channel nibble
// 6 with sample size code 4 kept from 0xA8's low nibble, and "variable blocking" sets the flag bit
// (0xF9), which Parse accepts.
INSTANTIATE_TEST_SUITE_P(
    Fields, FlacFrameHeaderFieldTest,
    testing::Values(FieldCase{"sync low bits", 1, 0xF0, false},
                    FieldCase{"first byte", 0, 0xFE, false},
                    FieldCase{"reserved bit 14", 1, 0xFA, false},
                    FieldCase{"variable blocking", 1, 0xF9, true},
                    FieldCase{"block size code 0", 2, 0x09, false},
                    FieldCase{"sample rate code 15", 2, 0xCF, false},
                    FieldCase{"sample rate code 1", 2, 0xC1, true},
                    FieldCase{"7 channels", 3, 0x68, true},
                    FieldCase{"8 channels", 3, 0x78, true},
                    FieldCase{"channel assignment 11", 3, 0xB8, false},
                    FieldCase{"channel assignment 15", 3, 0xF8, false},
                    FieldCase{"sample size code 3", 3, 0xA6, false},
                    FieldCase{"sample size code 7 (32 bits)", 3, 0xAE, true},
                    FieldCase{"reserved bit 31", 3, 0xA9, false},
                    FieldCase{"number lead byte 0xFF", 4, 0xFF, false}),
    [](const testing::TestParamInfo<FieldCase>& info) {
      // Test names may hold only letters, digits and '_', so spaces and parentheses become '_';
      // the cast to unsigned char keeps isalnum defined for bytes above 127.
      std::string name;
      for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Each header is fixed-blocking (0xF8), puts the size code in the high nibble of byte 2 with rate
// code 9, is mono 16-bit (0x08) and has frame number 0 before any extra bytes. Code 6 reads one
// byte plus one (0xFF gives 256), code 7 two bytes plus one (0xFFFE gives 65535), and both report
// a table size of 0.
TEST(FlacFrameHeaderTest, BlockSizeCodes) {
  struct {
    uint8_t code;
    std::vector<uint8_t> extra;
    uint32_t size;
    uint32_t table;
  } cases[] = {
      {1, {}, 192, 192},         {2, {}, 576, 576},         {3, {}, 1152, 1152},
      {4, {}, 2304, 2304},       {5, {}, 4608, 4608},       {6, {0xFF}, 256, 0},
      {7, {0xFF, 0xFE}, 65535, 0}, {8, {}, 256, 256},       {9, {}, 512, 512},
      {10, {}, 1024, 1024},      {11, {}, 2048, 2048},      {12, {}, 4096, 4096},
      {13, {}, 8192, 8192},      {14, {}, 16384, 16384},    {15, {}, 32768, 32768},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> tail = {0x00};
    tail.insert(tail.end(), c.extra.begin(), c.extra.end());
    auto bytes = MakeHeader(0xF8, uint8_t(c.code << 4 | 9), 0x08, tail);
    // The length before padding, which HeaderBytes must match with the extra bytes counted.
    const size_t length = bytes.size();
    bytes.resize(FlacFrameHeader::kLookBytes, 0);
    FlacFrameHeader header;
    ASSERT_TRUE(header.Parse(bytes.data(), bytes.size())) << int(c.code);
    EXPECT_EQ(c.size, header.BlockSize()) << int(c.code);
    EXPECT_EQ(c.table, header.TableBlockSize()) << int(c.code);
    EXPECT_EQ(length, header.HeaderBytes()) << int(c.code);
    EXPECT_TRUE(header.CrcMatches(bytes.data()));
  }
}

// Code 0 returns the default passed to SampleRate, 12345 here. Code 12 reads kHz (48), code 13 Hz
// (0xAC44 = 44100), and code 14 tens of Hz (0x113A = 4410, giving 44100).
TEST(FlacFrameHeaderTest, SampleRateCodes) {
  struct {
    uint8_t code;
    std::vector<uint8_t> extra;
    uint32_t rate;
  } cases[] = {
      {0, {}, 12345},  // the STREAMINFO rate
      {1, {}, 88200},  {2, {}, 176400}, {3, {}, 192000}, {4, {}, 8000},
      {5, {}, 16000},  {6, {}, 22050},  {7, {}, 24000},  {8, {}, 32000},
      {9, {}, 44100},  {10, {}, 48000}, {11, {}, 96000},
      {12, {48}, 48000},               // kHz
      {13, {0xAC, 0x44}, 44100},       // Hz
      {14, {0x11, 0x3A}, 44100},       // tens of Hz
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> tail = {0x00};
    tail.insert(tail.end(), c.extra.begin(), c.extra.end());
    auto bytes = MakeHeader(0xF8, uint8_t(0xC0 | c.code), 0x08, tail);
    const size_t length = bytes.size();
    bytes.resize(FlacFrameHeader::kLookBytes, 0);
    FlacFrameHeader header;
    ASSERT_TRUE(header.Parse(bytes.data(), bytes.size())) << int(c.code);
    EXPECT_EQ(c.rate, header.SampleRate(12345)) << int(c.code);
    EXPECT_EQ(length, header.HeaderBytes()) << int(c.code);
  }
}

// The headers are variable-blocking (0xF9), so the number is a sample number and may pass 31 bits.
// The lead byte gives the byte count: 0xC2 0x80 is two bytes, the five bits 00010 then the six
// bits 000000, which make 0x80.
TEST(FlacFrameHeaderTest, CodedNumbers) {
  struct {
    std::vector<uint8_t> coded;
    uint64_t value;
  } cases[] = {
      {{0x7F}, 0x7F},
      {{0xC2, 0x80}, 0x80},
      {{0xDF, 0xBF}, 0x7FF},
      {{0xE0, 0xA0, 0x80}, 0x800},
      {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 0x7FFFFFFF},
      {{0xFE, 0x84, 0x80, 0x80, 0x80, 0x80, 0x80}, 0x100000000},  // 36-bit sample number
  };
  for (const auto& c : cases) {
    auto bytes = MakeHeader(0xF9, 0xC9, 0x08, c.coded);
    bytes.resize(FlacFrameHeader::kLookBytes, 0);
    FlacFrameHeader header;
    ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(c.value, header.Number());
    EXPECT_EQ(c.coded.size(), header.NumberBytes());
  }
}

// Number 0 fits the one byte that frame 1 used, so the length stays 8: byte 4 becomes 0x00, the
// extra bytes 0x03 0xE7 are copied, and the CRC is recomputed.
TEST(FlacFrameHeaderTest, RewriteKeepsTheExtraBytesAndRecomputesTheCrc) {
  auto bytes = Padded(kFrame1000, sizeof(kFrame1000));
  FlacFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  uint8_t out[FlacFrameHeader::kMaxHeaderBytes] = {};
  ASSERT_EQ(8, header.Rewrite(bytes.data(), 0, out));
  const uint8_t expected[] = {0xFF, 0xF8, 0x79, 0x08, 0x00, 0x03, 0xE7};
  EXPECT_EQ(0, std::memcmp(expected, out, sizeof(expected)));
  EXPECT_EQ(Crc8(out, 7), out[7]);
  EXPECT_EQ(0, Crc8(out, 8));
}

// Rewrite returns the new length: 0xC3 0x88 is 00011 then 001000, which is 200 in two bytes.
// Number 5 fits in one byte, so 7 bytes become 6, and 0x7FF, the largest two-byte value, keeps 7.
TEST(FlacFrameHeaderTest, RewriteShortensTheNumber) {
  // Frame 200 (two bytes C3 88) becomes frame 5 (one byte).
  auto bytes = MakeHeader(0xF8, 0xC9, 0xA8, {0xC3, 0x88});
  bytes.resize(FlacFrameHeader::kLookBytes, 0);
  FlacFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  ASSERT_EQ(200u, header.Number());
  uint8_t out[FlacFrameHeader::kMaxHeaderBytes] = {};
  ASSERT_EQ(6, header.Rewrite(bytes.data(), 5, out));
  EXPECT_EQ(0x05, out[4]);
  EXPECT_EQ(0, Crc8(out, 6));
  EXPECT_EQ(7, header.Rewrite(bytes.data(), 0x7FF, out));  // still two bytes
}

// Rewrite fails with -1 rather than grow the header: 0x800 needs three bytes where the source has
// two, and 0x80000000 is past the 31 bits of a frame number.
TEST(FlacFrameHeaderTest, RewriteRefusesALongerNumber) {
  auto bytes = MakeHeader(0xF8, 0xC9, 0xA8, {0xC3, 0x88});
  bytes.resize(FlacFrameHeader::kLookBytes, 0);
  FlacFrameHeader header;
  ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
  uint8_t out[FlacFrameHeader::kMaxHeaderBytes] = {};
  EXPECT_EQ(-1, header.Rewrite(bytes.data(), 0x800, out));        // needs three bytes
  EXPECT_EQ(-1, header.Rewrite(bytes.data(), 0x80000000, out));   // cannot be coded
}

// Headers written from fields and parsed back: the codes Write chooses
// (byte 2 holds the block size and sample rate codes, byte 3 the channel
// assignment and sample size code) and the values they give.
TEST(FlacFrameHeaderTest, WriteChoosesTheCodes) {
  // Fields whose rate and size equal these defaults take code 0: the first case has byte 2 0xC0
  // (size code 12, rate code 0) and byte 3 0x10 (assignment 1, size code 0). The "48 kHz" case
  // gets 0x3A (size code 3 for 1152, rate code 10) and 0xA0 (assignment 10, stream size). The
  // header is 11 bytes for 0x7FFFFFFF, a six-byte number plus five other bytes.
  const FlacFrameHeader::StreamDefaults stream{44100, 16};
  struct Case {
    const char* name;
    FlacFrameHeader::Fields fields;
    uint8_t byte2, byte3;
    size_t bytes;
  } cases[] = {
      {"stream rate and size: codes 0", {false, 0, 4096, 44100, 16, 1}, 0xC0, 0x10, 6},
      {"one sample: 8-bit extra", {false, 3, 1, 44100, 16, 0}, 0x60, 0x00, 7},
      {"256: table", {false, 0, 256, 44100, 16, 0}, 0x80, 0x00, 6},
      {"257: 16-bit extra", {false, 0, 257, 44100, 16, 0}, 0x70, 0x00, 8},
      {"65535: 16-bit extra", {false, 0, 65535, 44100, 16, 0}, 0x70, 0x00, 8},
      {"48 kHz: table", {false, 0, 1152, 48000, 16, 10}, 0x3A, 0xA0, 6},
      {"100 kHz: kHz extra", {false, 0, 192, 100000, 16, 8}, 0x1C, 0x80, 7},
      {"11025 Hz: Hz extra", {false, 0, 192, 11025, 16, 9}, 0x1D, 0x90, 8},
      {"655350 Hz: tens extra", {false, 0, 192, 655350, 16, 7}, 0x1E, 0x70, 8},
      {"0 Hz, not the stream's: kHz extra", {false, 0, 192, 0, 16, 0}, 0x1C, 0x00, 7},
      {"24 bits: code 6", {false, 0, 4608, 44100, 24, 0}, 0x50, 0x0C, 6},
      {"32 bits: code 7", {false, 0, 4608, 44100, 32, 0}, 0x50, 0x0E, 6},
      {"largest frame number", {false, 0x7FFFFFFF, 4096, 44100, 16, 0}, 0xC0, 0x00, 11},
      {"36-bit sample number", {true, 0xFFFFFFFFF, 4096, 44100, 16, 0}, 0xC0, 0x00, 12},
  };
  // The leading 0xAA checks that Write appends after existing bytes, so the header starts at index
  // 1.
  for (const Case& c : cases) {
    std::vector<uint8_t> out = {0xAA};  // appended after what is there
    ASSERT_TRUE(FlacFrameHeader::Write(c.fields, stream, &out)) << c.name;
    ASSERT_EQ(1 + c.bytes, out.size()) << c.name;
    EXPECT_EQ(c.byte2, out[1 + 2]) << c.name;
    EXPECT_EQ(c.byte3, out[1 + 3]) << c.name;
    out.resize(1 + FlacFrameHeader::kLookBytes, 0);
    FlacFrameHeader header;
    ASSERT_TRUE(header.Parse(out.data() + 1, out.size() - 1)) << c.name;
    EXPECT_TRUE(header.CrcMatches(out.data() + 1)) << c.name;
    EXPECT_EQ(c.bytes, header.HeaderBytes()) << c.name;
    EXPECT_EQ(c.fields.variable_blocking, header.IsVariableBlocking()) << c.name;
    EXPECT_EQ(c.fields.number, header.Number()) << c.name;
    EXPECT_EQ(c.fields.block_size, header.BlockSize()) << c.name;
    EXPECT_EQ(c.fields.sample_rate, header.SampleRate(stream.sample_rate)) << c.name;
    EXPECT_EQ(c.fields.bits_per_sample, header.BitsPerSample(stream.bits_per_sample)) << c.name;
    EXPECT_EQ(c.fields.channel_assignment, header.Assignment()) << c.name;
    // Assignments 0 to 7 are independent channels, assignment + 1 of them; 8 to 10 are the stereo
    // modes with two channels.
    EXPECT_EQ(c.fields.channel_assignment < 8 ? c.fields.channel_assignment + 1 : 2,
              header.Channels()) << c.name;
  }
}

// Each refused case must leave `out` empty, so a failed Write never leaves a partial header
// behind.
TEST(FlacFrameHeaderTest, WriteRefusesFieldsWithoutACode) {
  const FlacFrameHeader::StreamDefaults stream{44100, 16};
  struct Case {
    const char* name;
    FlacFrameHeader::Fields fields;
  } cases[] = {
      {"no samples", {false, 0, 0, 44100, 16, 0}},
      {"65536 samples", {false, 0, 65536, 44100, 16, 0}},
      {"rate past tens of Hz", {false, 0, 4096, 655360, 16, 0}},
      {"rate of no code", {false, 0, 4096, 70001, 16, 0}},
      {"18 bits, not the stream's", {false, 0, 4096, 44100, 18, 0}},
      {"frame number of 32 bits", {false, 0x80000000, 4096, 44100, 16, 0}},
      {"sample number of 37 bits", {true, 0x1000000000, 4096, 44100, 16, 0}},
      {"assignment 11", {false, 0, 4096, 44100, 16, 11}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(FlacFrameHeader::Write(c.fields, stream, &out)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
  }
  // Sizes and rates that only the stream's values code.
  std::vector<uint8_t> out;
  // 70001 Hz and 18 bits have no header code of their own, but when they equal the stream's values
  // code 0 carries them.
  EXPECT_TRUE(FlacFrameHeader::Write({false, 0, 4096, 70001, 18, 0}, {70001, 18}, &out));
}

// The byte is checked as padding bit, six type bits and the wasted-bits flag. For example, 0x18
// has type 12, which is fixed order 4, and 0x7F has type 63, which is LPC order 32, with the flag
// set.
TEST(FlacFrameHeaderTest, SubframeTypes) {
  struct {
    uint8_t byte;
    bool valid;
  } cases[] = {
      {0x00, true},   // constant
      {0x02, true},   // verbatim
      {0x04, false},  // type 2 reserved
      {0x0E, false},  // type 7 reserved
      {0x10, true},   // fixed, order 0
      {0x18, true},   // fixed, order 4
      {0x1A, false},  // type 13 reserved
      {0x3E, false},  // type 31 reserved
      {0x40, true},   // LPC, order 1
      {0x7F, true},   // LPC, order 32, wasted bits
      {0x80, false},  // padding bit set
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, FlacFrameHeader::IsSubframeHeader(c.byte)) << int(c.byte);
}

}  // namespace
