#include "formats/realaudio/real_audio_header.h"

#include <algorithm>

#include "io/byte_order.h"

namespace {

constexpr uint8_t kSignature[RealAudioHeader::kSignatureBytes] = {0x2E, 0x72, 0x61, 0xFD};

// Version 3 audio is RealAudio 1.0 (14.4K): 20-byte frames at 8000 bit/s.
constexpr uint32_t kV3BitRate = 8000;
constexpr uint64_t kV3BlockBytes = 20;
constexpr uint32_t k28_8BitRate = 15200;
// sipr bit rate by codec flavor:   0     1     2      3
constexpr uint32_t kSiprBitRate[] = {6500, 8500, 5000, 16000};
static_assert(sizeof kSiprBitRate / sizeof kSiprBitRate[0] == RealAudioHeader::kV4FlavorCount,
              "one sipr bit rate per flavor");

// The version 3 trailer: the fourcc length 4, "lpcJ" and one further byte.
// NOTE: public descriptions of the format put that further byte first, before
// the fourcc length, so both orders are accepted.
constexpr uint8_t kTrailerLengthFirst[] = {4, 'l', 'p', 'c', 'J'};

bool Matches(const uint8_t* bytes, const uint8_t* pattern, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i)
    if (bytes[i] != pattern[i]) return false;
  return true;
}

}  // namespace

bool RealAudioHeader::HasSignature(const uint8_t* bytes, uint64_t count) {
  return count >= kSignatureBytes && Matches(bytes + kSignatureOffsetBytes, kSignature, kSignatureBytes);
}

uint16_t RealAudioHeader::ReadVersion(const uint8_t* bytes, uint64_t count) {
  return count >= kVersionOffsetBytes + 2 ? io::LoadU16BE(bytes + kVersionOffsetBytes) : 0;
}

bool RealAudioHeader::Parse(const uint8_t* bytes, uint64_t count) {
  *this = RealAudioHeader();
  version_ = ReadVersion(bytes, count);
  if (version_ == 3 && count >= kV3TextsOffsetBytes) return ParseV3(bytes, count);
  if (version_ == 4 && count >= kV4TextsOffsetBytes) return ParseV4(bytes, count);
  return false;
}

bool RealAudioHeader::ParseV3(const uint8_t* bytes, uint64_t count) {
  const uint16_t header_length = io::LoadU16BE(bytes + kV3HeaderLengthOffsetBytes);
  if (header_length < kV3MinHeaderLengthBytes) return false;
  data_size_ = io::LoadU32BE(bytes + kV3DataSizeOffsetBytes);
  if (data_size_ == 0 || data_size_ >= kDataSizeLimit) return false;

  budget_ = int64_t(header_length) - int64_t(kV3FixedLengthBytes);
  if (!ParseTexts(bytes, count, kV3TextsOffsetBytes, false)) return false;
  const Text& comment = texts_[COMMENT];
  const uint64_t end = comment.offset + kTextLengthBytes + comment.length;
  if (budget_ == int64_t(kV3TrailerBytes)) {
    if (!HasV3Trailer(bytes, count, end)) return false;
    has_trailer_ = true;
  } else if (budget_ != 0) {
    return false;
  }
  media_start_ = kV3HeaderLengthBaseBytes + header_length;
  media_size_ = data_size_;
  return true;
}

bool RealAudioHeader::HasV3Trailer(const uint8_t* bytes, uint64_t count, uint64_t offset) const {
  if (offset + kV3TrailerBytes > count) return false;
  const uint8_t* p = bytes + offset;
  return Matches(p, kTrailerLengthFirst, sizeof kTrailerLengthFirst) ||
         Matches(p + 1, kTrailerLengthFirst, sizeof kTrailerLengthFirst);
}

bool RealAudioHeader::ParseV4(const uint8_t* bytes, uint64_t count) {
  if (!io::HasTag(bytes + kV4TagOffsetBytes, ".ra4")) return false;
  if (io::LoadU16BE(bytes + kV4VersionAgainOffsetBytes) != 4) return false;
  data_size_ = io::LoadU32BE(bytes + kV4DataSizeOffsetBytes);
  if (data_size_ == 0 || data_size_ >= kDataSizeLimit) return false;
  header_size_ = io::LoadU32BE(bytes + kV4HeaderSizeOffsetBytes);
  // NOTE: a header size above the data size would wrap the subtraction
  // below and let any audio size pass; such a header is refused.
  if (header_size_ == 0 || header_size_ > data_size_) return false;
  // The data size counts the audio and the padding before a footer: 1 to 4
  // bytes in files of RealAudio writers, 0 to 3 in our clips, none where a
  // writer leaves the padding out. A count a little below the audio size,
  // inside its last 4-byte unit, passes too.
  audio_size_ = io::LoadU32BE(bytes + kV4AudioSizeOffsetBytes);
  const uint64_t counted = data_size_ - header_size_;
  if (counted < (audio_size_ & ~3u) || counted > uint64_t(audio_size_) + kMaxPaddingBytes)
    return false;

  flavor_ = io::LoadU16BE(bytes + kV4FlavorOffsetBytes);
  if (flavor_ >= kV4FlavorCount) return false;
  coded_frame_size_ = io::LoadU32BE(bytes + kV4CodedFrameSizeOffsetBytes);
  sub_packet_count_ = io::LoadU16BE(bytes + kV4SubPacketCountOffsetBytes);
  frame_size_ = io::LoadU16BE(bytes + kV4FrameSizeOffsetBytes);
  if (coded_frame_size_ == 0 || sub_packet_count_ == 0 || frame_size_ == 0) return false;
  if (bytes[kV4InterleaverLengthOffsetBytes] != kV4FourccLengthBytes) return false;
  if (bytes[kV4CodecLengthOffsetBytes] != kV4FourccLengthBytes) return false;
  sample_rate_ = io::LoadU16BE(bytes + kV4SampleRateOffsetBytes);
  sample_size_ = io::LoadU16BE(bytes + kV4SampleSizeOffsetBytes);
  channels_ = io::LoadU16BE(bytes + kV4ChannelsOffsetBytes);
  codec_ = io::LoadU32BE(bytes + kV4CodecOffsetBytes);

  budget_ = int64_t(header_size_) - int64_t(kV4FixedSizeBytes);
  if (!ParseTexts(bytes, count, kV4TextsOffsetBytes, true)) return false;
  if (budget_ != 0) return false;
  media_start_ = kV4SizeBaseBytes + header_size_;
  media_size_ = audio_size_;
  return true;
}

// Title, author and copyright must each leave room for at least one more
// length byte; the comment may take the rest of the budget (version 4: must
// take exactly the rest).
bool RealAudioHeader::ParseTexts(const uint8_t* bytes, uint64_t count, uint64_t offset,
                                 bool exact_comment) {
  for (unsigned i = 0; i < kTextCount; ++i) {
    if (offset + kTextLengthBytes > count) return false;
    const uint8_t length = bytes[offset];
    const int64_t room = budget_ - int64_t(kTextLengthBytes);
    if (i != COMMENT) {
      if (!(int64_t(length) < room)) return false;
    } else if (exact_comment ? int64_t(length) != room : int64_t(length) > room) {
      return false;
    }
    if (offset + kTextLengthBytes + length > count) return false;
    texts_[i] = {offset, length};
    offset += kTextLengthBytes + length;
    budget_ -= int64_t(kTextLengthBytes + length);
  }
  return true;
}

// Both version 4 codecs interleave their audio in blocks of sub-packet count
// x frame size bytes (28_8: 12 rows of 228 bytes); a cut inside a block would
// leave its rows scrambled, so the audio is cut on that grid.
bool RealAudioHeader::StreamProperties(uint32_t* bit_rate, uint64_t* block_bytes) const {
  if (version_ == 3) {
    *bit_rate = kV3BitRate;
    *block_bytes = kV3BlockBytes;
    return true;
  }
  *block_bytes = uint64_t(frame_size_) * sub_packet_count_;
  if (codec_ == kCodec28_8) {
    *bit_rate = k28_8BitRate;
    return true;
  }
  if (codec_ == kCodecSipr && flavor_ < kV4FlavorCount) {
    *bit_rate = kSiprBitRate[flavor_];
    return true;
  }
  return false;
}

RealAudioHeader::Texts RealAudioHeader::TextsOf(const uint8_t* bytes) const {
  Texts texts;
  for (unsigned i = 0; i < kTextCount; ++i) {
    const char* text = reinterpret_cast<const char*>(bytes + texts_[i].offset + kTextLengthBytes);
    texts[i].assign(text, texts_[i].length);
  }
  return texts;
}

std::vector<uint8_t> RealAudioHeader::WithTexts(const uint8_t* bytes, const Texts& texts) const {
  const uint64_t texts_start = texts_[TITLE].offset;
  const uint64_t texts_end = texts_[COMMENT].offset + kTextLengthBytes + texts_[COMMENT].length;
  std::vector<uint8_t> header(bytes, bytes + texts_start);
  for (const std::string& text : texts) {
    const size_t length = std::min<size_t>(text.size(), kMaxTextBytes);
    header.push_back(uint8_t(length));
    header.insert(header.end(), text.begin(), text.begin() + length);
  }
  header.insert(header.end(), bytes + texts_end, bytes + media_start_);
  if (version_ == 3) {
    io::StoreU16BE(header.data() + kV3HeaderLengthOffsetBytes,
                   uint16_t(header.size() - kV3HeaderLengthBaseBytes));
  } else {
    io::StoreU32BE(header.data() + kV4HeaderSizeOffsetBytes,
                   uint32_t(header.size() - kV4SizeBaseBytes));
  }
  return header;
}
