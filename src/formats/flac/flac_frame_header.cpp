#include "formats/flac/flac_frame_header.h"

#include <cstring>

#include "core/coded_number.h"
#include "io/bit_reader.h"
#include "io/bit_stream_writer.h"
#include "io/byte_order.h"
#include "io/crc.h"

namespace {

// Block size by code (FLAC format, "Block size bits"): 0 reserved; 6 and 7
// take the size from the extra bytes (stored value + 1).
constexpr uint32_t kBlockSizeTable[16] = {
    0,   192,  576,  1152, 2304, 4608, 0,     0,  //  0- 7
    256, 512, 1024, 2048, 4096, 8192, 16384, 32768,  //  8-15
};
constexpr uint32_t kBlockSizeExtraBytes[16] = {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint32_t kBlockSizeCodeReserved = 0;
constexpr uint32_t kBlockSizeCode8Bit = 6;

// Sample rate in Hz by code (FLAC format, "Sample rate bits"): 0 is the
// STREAMINFO rate; 12 to 14 come from the extra bytes; 15 is invalid.
constexpr uint32_t kSampleRateTable[16] = {
    0,     88200, 176400, 192000, 8000, 16000, 22050, 24000,  //  0- 7
    32000, 44100, 48000,  96000,  0,    0,     0,     0,      //  8-15
};
constexpr uint32_t kSampleRateExtraBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 0};
constexpr uint32_t kSampleRateCodeInvalid = 15;
constexpr uint32_t kSampleRateCodeKiloHertz = 12;
constexpr uint32_t kSampleRateCodeHertz = 13;
constexpr uint32_t kSampleRateCodeTensOfHertz = 14;

// Channel assignment: 0-7 independent channels (1 to 8), 8 left/side,
// 9 side/right, 10 mid/side; 11-15 reserved.
constexpr uint32_t kStereoChannels = 2;

// Bits per sample by sample size code: 0 is the STREAMINFO value; 3 is
// reserved; 7 is 32 bits in the current FLAC format (RFC 9639).
constexpr uint32_t kSampleSizeTable[8] = {0, 8, 12, 0, 16, 20, 24, 32};
constexpr uint32_t kSampleSizeCodeReserved = 3;

constexpr uint32_t kBlockSizeCode16Bit = 7;
constexpr uint32_t kMax8BitExtra = 0xFF;
constexpr uint32_t kMax16BitExtra = 0xFFFF;
constexpr uint32_t kHertzPerKiloHertz = 1000;
constexpr uint32_t kHertzPerTen = 10;

// The first code of `table` (16 or 8 entries) above code 0 that holds
// `value`, or 0; the zero entries (reserved codes, codes with extra fields)
// hold nothing.
template <size_t N>
uint32_t TableCode(const uint32_t (&table)[N], uint32_t value) {
  if (value == 0) return 0;
  for (uint32_t code = 1; code < N; ++code)
    if (table[code] == value) return code;
  return 0;
}

// Subframe types: 0 constant, 1 verbatim, 8-12 fixed predictor of order
// 0-4, 32-63 LPC; everything else is reserved.
bool IsSubframeType(uint32_t type) {
  return type <= 1 || (type >= 8 && type <= 12) || type >= 32;
}

}  // namespace

bool FlacFrameHeader::Parse(const uint8_t* bytes, size_t available) {
  io::BitReader bits(bytes, available);
  uint32_t sync = 0, reserved = 0, blocking = 0, reserved2 = 0;
  if (!bits.Read(kSyncBits, &sync) || sync != kSyncCode) return false;
  if (!bits.Read(kReservedBits, &reserved) || reserved != 0) return false;
  if (!bits.Read(kBlockingBits, &blocking)) return false;
  if (!bits.Read(kBlockSizeCodeBits, &block_size_code_) ||
      block_size_code_ == kBlockSizeCodeReserved)
    return false;
  if (!bits.Read(kSampleRateCodeBits, &sample_rate_code_) ||
      sample_rate_code_ == kSampleRateCodeInvalid)
    return false;
  if (!bits.Read(kChannelBits, &channel_assignment_) || channel_assignment_ > MID_SIDE)
    return false;
  if (!bits.Read(kSampleSizeCodeBits, &sample_size_code_) ||
      sample_size_code_ == kSampleSizeCodeReserved)
    return false;
  if (!bits.Read(kReservedBits, &reserved2) || reserved2 != 0) return false;

  variable_blocking_ = blocking != 0;
  std::memcpy(sync_bytes_, bytes, sizeof(sync_bytes_));
  if (!ReadNumber(bytes, available)) return false;
  extra_bytes_ = kBlockSizeExtraBytes[block_size_code_] + kSampleRateExtraBytes[sample_rate_code_];
  header_bytes_ = uint32_t(kFixedBytes) + number_bytes_ + extra_bytes_ + uint32_t(kCrcBytes);
  if (header_bytes_ > available) return false;
  ReadExtras(bytes + kNumberOffsetBytes + number_bytes_);
  return true;
}

// The coded number: a first byte 0xxxxxxx stands alone; otherwise the run of
// leading one bits gives the length n, the first byte keeps 7 - n value bits
// and each of the n - 1 following bytes (10xxxxxx) six more.
bool FlacFrameHeader::ReadNumber(const uint8_t* bytes, size_t available) {
  if (available <= kNumberOffsetBytes) return false;
  number_bytes_ = Utf8SequenceLength(bytes[kNumberOffsetBytes]);
  if (number_bytes_ > kMaxNumberBytes || kNumberOffsetBytes + number_bytes_ > available) return false;
  io::BitReader bits(bytes + kNumberOffsetBytes, number_bytes_);
  if (number_bytes_ == 1) return bits.Read(8, &number_);
  uint64_t value = 0, six = 0;
  if (!bits.Skip(number_bytes_ + 1) || !bits.Read(8 - number_bytes_ - 1, &value)) return false;
  for (uint32_t i = 1; i < number_bytes_; ++i) {
    if (!bits.Skip(2) || !bits.Read(6, &six)) return false;
    value = value * 64 + six;
  }
  number_ = value;
  return true;
}

void FlacFrameHeader::ReadExtras(const uint8_t* extras) {
  block_size_ = kBlockSizeTable[block_size_code_];
  const uint32_t size_bytes = kBlockSizeExtraBytes[block_size_code_];
  if (size_bytes != 0) {
    block_size_ = (block_size_code_ == kBlockSizeCode8Bit ? extras[0] : io::LoadU16BE(extras)) + 1;
  }
  const uint8_t* rate = extras + size_bytes;
  extra_sample_rate_ = 0;
  switch (sample_rate_code_) {
    case kSampleRateCodeKiloHertz: extra_sample_rate_ = rate[0] * 1000u; break;
    case kSampleRateCodeHertz: extra_sample_rate_ = io::LoadU16BE(rate); break;
    case kSampleRateCodeTensOfHertz: extra_sample_rate_ = io::LoadU16BE(rate) * 10u; break;
    default: break;
  }
}

bool FlacFrameHeader::CrcMatches(const uint8_t* bytes) const {
  const uint32_t covered = header_bytes_ - uint32_t(kCrcBytes);
  return Crc8(bytes, covered) == bytes[covered];
}

bool FlacFrameHeader::IsSubframeHeader(uint8_t byte) {
  io::BitReader bits(&byte, 1);
  uint32_t pad = 1, type = 0;
  return bits.Read(kSubframePadBits, &pad) && pad == 0 && bits.Read(kSubframeTypeBits, &type) &&
         IsSubframeType(type);
}

uint32_t FlacFrameHeader::Channels() const {
  return channel_assignment_ < LEFT_SIDE ? channel_assignment_ + 1 : kStereoChannels;
}

uint32_t FlacFrameHeader::BitsPerSample(uint32_t stream_bits_per_sample) const {
  return sample_size_code_ == 0 ? stream_bits_per_sample : kSampleSizeTable[sample_size_code_];
}

uint32_t FlacFrameHeader::TableBlockSize() const { return kBlockSizeTable[block_size_code_]; }

uint32_t FlacFrameHeader::SampleRate(uint32_t stream_sample_rate) const {
  if (sample_rate_code_ == 0) return stream_sample_rate;
  if (kSampleRateExtraBytes[sample_rate_code_] != 0) return extra_sample_rate_;
  return kSampleRateTable[sample_rate_code_];
}

int FlacFrameHeader::Rewrite(const uint8_t* source, uint64_t number, uint8_t* out) const {
  std::memcpy(out, source, kFixedBytes);
  // The room is the source's number length: a longer coding is refused.
  const int length = EncodeUtf8(out + kNumberOffsetBytes, number_bytes_, number);
  if (length < 0) return -1;
  const uint32_t extras_at = uint32_t(kNumberOffsetBytes) + uint32_t(length);
  std::memcpy(out + extras_at, source + kNumberOffsetBytes + number_bytes_, extra_bytes_);
  const uint32_t covered = extras_at + extra_bytes_;
  out[covered] = Crc8(out, covered);
  return int(covered + kCrcBytes);
}

namespace {

// The header codes of a header to write, and its extra fields.
struct HeaderCodes {
  uint32_t block_size = 0;
  uint32_t sample_rate = 0;
  uint32_t sample_size = 0;
  uint32_t block_size_extra = 0;  // block size - 1, for codes 6 and 7
  uint32_t sample_rate_extra = 0;  // for codes 12 to 14
};

void ChooseBlockSizeCode(uint32_t block_size, HeaderCodes* codes) {
  codes->block_size = TableCode(kBlockSizeTable, block_size);
  if (codes->block_size != 0) return;
  codes->block_size_extra = block_size - 1;
  codes->block_size =
      codes->block_size_extra <= kMax8BitExtra ? kBlockSizeCode8Bit : kBlockSizeCode16Bit;
}

// False when the rate is neither the stream's nor codable. A rate of 0 that
// is not the stream's is written as a frame may say it, in the 8-bit kHz
// extra, so that every frame our decoder takes is written back as it was.
bool ChooseSampleRateCode(uint32_t rate, uint32_t stream_rate, HeaderCodes* codes) {
  if (rate == stream_rate) return true;  // code 0
  codes->sample_rate = TableCode(kSampleRateTable, rate);
  if (codes->sample_rate != 0) return true;
  if (rate % kHertzPerKiloHertz == 0 && rate / kHertzPerKiloHertz <= kMax8BitExtra) {
    codes->sample_rate = kSampleRateCodeKiloHertz;
    codes->sample_rate_extra = rate / kHertzPerKiloHertz;
  } else if (rate <= kMax16BitExtra) {
    codes->sample_rate = kSampleRateCodeHertz;
    codes->sample_rate_extra = rate;
  } else if (rate % kHertzPerTen == 0 && rate / kHertzPerTen <= kMax16BitExtra) {
    codes->sample_rate = kSampleRateCodeTensOfHertz;
    codes->sample_rate_extra = rate / kHertzPerTen;
  }
  return codes->sample_rate != 0;
}

}  // namespace

bool FlacFrameHeader::Write(const Fields& fields, const StreamDefaults& stream,
                            std::vector<uint8_t>* out) {
  HeaderCodes codes;
  if (fields.block_size == 0 || fields.block_size > kMaxBlockSize) return false;
  if (fields.channel_assignment > MID_SIDE) return false;
  ChooseBlockSizeCode(fields.block_size, &codes);
  if (!ChooseSampleRateCode(fields.sample_rate, stream.sample_rate, &codes)) return false;
  if (fields.bits_per_sample != stream.bits_per_sample) {
    codes.sample_size = TableCode(kSampleSizeTable, fields.bits_per_sample);
    if (codes.sample_size == 0) return false;
  }
  uint8_t number[kMaxNumberBytes];
  const int number_bytes =
      EncodeCodedNumber(number, sizeof(number), fields.number,
                        fields.variable_blocking ? kMaxCodedSampleNumber : kMaxCodedFrameNumber);
  if (number_bytes < 0) return false;

  const size_t start = out->size();
  io::BitStreamWriter bits(out);
  bits.Write(kSyncCode, kSyncBits);
  bits.Write(0, kReservedBits);
  bits.Write(fields.variable_blocking ? 1 : 0, kBlockingBits);
  bits.Write(codes.block_size, kBlockSizeCodeBits);
  bits.Write(codes.sample_rate, kSampleRateCodeBits);
  bits.Write(fields.channel_assignment, kChannelBits);
  bits.Write(codes.sample_size, kSampleSizeCodeBits);
  bits.Write(0, kReservedBits);
  for (int i = 0; i < number_bytes; ++i) bits.Write(number[i], 8);
  bits.Write(codes.block_size_extra, 8 * kBlockSizeExtraBytes[codes.block_size]);
  bits.Write(codes.sample_rate_extra, 8 * kSampleRateExtraBytes[codes.sample_rate]);
  out->push_back(Crc8(out->data() + start, uint32_t(out->size() - start)));
  return true;
}
