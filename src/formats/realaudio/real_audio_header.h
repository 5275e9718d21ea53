// RealAudioHeader: the file header of a RealAudio file (.ra), versions 3
// (RealAudio 1.0, 14.4K) and 4 (RealAudio 2.0: 28_8 and sipr). All fields are
// big-endian.
//
// Version 3                                Version 4
//   0  4  ".ra" 0xFD                         0  4  ".ra" 0xFD
//   4  2  version, 3                         4  2  version, 4
//   6  2  header length, from offset 8       8  4  ".ra4"
//  18  4  data size (the audio bytes)       12  4  data size, from offset 16
//  22  .. title, author, copyright,         16  2  version again, 4
//         comment: a length byte and        18  4  header size, from offset 16
//         the text                          22  2  codec flavor
//  ..  6  optional trailer: the fourcc      24  4  coded frame size
//         length 4, "lpcJ" and one byte     28  4  audio size
//                                           40  2  sub-packet count
//                                           42  2  frame size
//                                           48  2  sample rate
//                                           52  2  sample size, bits
//                                           54  2  channels
//                                           56  1  interleaver id length, 4
//                                           61  1  codec length, 4
//                                           62  4  codec: "28_8" or "sipr"
//                                           69  .. title, author, copyright,
//                                                  comment as in version 3
//
// The texts must fill the header exactly: each length byte is checked against
// the bytes the header has left for it (its budget), as signed numbers, so a
// header length smaller than its fixed fields never passes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "io/header_fields.h"

class RealAudioHeader {
 public:
  // --- Both versions ------------------------------------------------------
  static constexpr uint64_t kSignatureOffsetBytes = 0;
  static constexpr uint64_t kSignatureBytes = 4;
  static constexpr uint64_t kVersionOffsetBytes = 4;

  // --- Version 3 ----------------------------------------------------------
  static constexpr uint64_t kV3HeaderLengthOffsetBytes = 6;
  // The header length counts from this offset.
  static constexpr uint64_t kV3HeaderLengthBaseBytes = 8;
  static constexpr uint64_t kV3DataSizeOffsetBytes = 18;
  static constexpr uint64_t kV3TextsOffsetBytes = 22;
  // Header length up to the texts.
  static constexpr uint64_t kV3FixedLengthBytes = kV3TextsOffsetBytes - kV3HeaderLengthBaseBytes;
  static constexpr uint64_t kV3MinHeaderLengthBytes = 18;
  static constexpr uint64_t kV3TrailerBytes = 6;

  // --- Version 4 ----------------------------------------------------------
  static constexpr uint64_t kV4TagOffsetBytes = 8;
  static constexpr uint64_t kV4DataSizeOffsetBytes = 12;
  // The data size, the second version and the header size count from here.
  static constexpr uint64_t kV4SizeBaseBytes = 16;
  static constexpr uint64_t kV4VersionAgainOffsetBytes = 16;
  static constexpr uint64_t kV4HeaderSizeOffsetBytes = 18;
  static constexpr uint64_t kV4FlavorOffsetBytes = 22;
  static constexpr uint64_t kV4CodedFrameSizeOffsetBytes = 24;
  static constexpr uint64_t kV4AudioSizeOffsetBytes = 28;
  // The sizes a clip's header gets patched in.
  static constexpr HeaderField kV3DataSizeField{kV3DataSizeOffsetBytes, 4, ByteOrder::BIG_ENDIAN_FIRST};
  static constexpr HeaderField kV4DataSizeField{kV4DataSizeOffsetBytes, 4, ByteOrder::BIG_ENDIAN_FIRST};
  static constexpr HeaderField kV4AudioSizeField{kV4AudioSizeOffsetBytes, 4, ByteOrder::BIG_ENDIAN_FIRST};
  static constexpr uint64_t kV4SubPacketCountOffsetBytes = 40;
  static constexpr uint64_t kV4FrameSizeOffsetBytes = 42;
  static constexpr uint64_t kV4SampleRateOffsetBytes = 48;
  static constexpr uint64_t kV4SampleSizeOffsetBytes = 52;
  static constexpr uint64_t kV4ChannelsOffsetBytes = 54;
  static constexpr uint64_t kV4InterleaverLengthOffsetBytes = 56;
  static constexpr uint64_t kV4CodecLengthOffsetBytes = 61;
  static constexpr uint64_t kV4CodecOffsetBytes = 62;
  static constexpr uint64_t kV4TextsOffsetBytes = 69;
  // Header size up to the texts.
  static constexpr uint64_t kV4FixedSizeBytes = kV4TextsOffsetBytes - kV4SizeBaseBytes;
  static constexpr uint64_t kV4FourccLengthBytes = 4;
  static constexpr uint32_t kV4FlavorCount = 4;

  // Data sizes from this value on are refused.
  static constexpr uint32_t kDataSizeLimit = 0x7F000000;
  // The most padding bytes before the footer that the data size may count
  // beyond the audio size.
  static constexpr uint32_t kMaxPaddingBytes = 4;
  static constexpr unsigned kTextCount = 4;
  static constexpr uint64_t kTextLengthBytes = 1;
  static constexpr uint64_t kMaxTextBytes = 255;
  // The most bytes Parse looks at: the version 4 fixed fields, four texts of
  // up to 255 characters, and the version 3 trailer.
  static constexpr uint64_t kLookBytes =
      kV4TextsOffsetBytes + kTextCount * (kTextLengthBytes + 255) + kV3TrailerBytes;

  static constexpr uint32_t kCodec28_8 = 0x32385F38;  // "28_8"
  static constexpr uint32_t kCodecSipr = 0x73697072;  // "sipr"

  // Names of the texts in header order, as printed.
  enum TextIndex : unsigned { TITLE = 0, AUTHOR = 1, COPYRIGHT = 2, COMMENT = 3 };
  struct Text {
    uint64_t offset;  // of the length byte, from the header start
    uint8_t length;   // characters after the length byte
  };

  // True when the first bytes are ".ra" 0xFD. `count` is the bytes readable.
  [[nodiscard]] static bool HasSignature(const uint8_t* bytes, uint64_t count);
  // The 16-bit version at offset 4 (0 when fewer than 6 bytes are readable).
  static uint16_t ReadVersion(const uint8_t* bytes, uint64_t count);

  // Checks a version 3 or 4 header at `bytes` (`count` readable bytes; the
  // reader gives kLookBytes, zeros past the end of the source): the fixed
  // fields and the text budget. False when the header is invalid or its
  // version is neither 3 nor 4. Reads nothing past `count`.
  [[nodiscard]] bool Parse(const uint8_t* bytes, uint64_t count);

  // Bit rate (bits per second) and interleave block (bytes) of the codec.
  // False for a version 4 codec other than 28_8 and sipr. Needs Parse.
  [[nodiscard]] bool StreamProperties(uint32_t* bit_rate, uint64_t* block_bytes) const;

  uint16_t Version() const { return version_; }
  // The header's total length: the first audio byte's offset.
  uint64_t MediaStart() const { return media_start_; }
  // The audio bytes: the data size (version 3) or the audio size (version 4).
  uint64_t MediaSize() const { return media_size_; }
  uint32_t DataSize() const { return data_size_; }
  uint32_t HeaderSize() const { return header_size_; }
  uint32_t AudioSize() const { return audio_size_; }
  uint16_t Flavor() const { return flavor_; }
  uint32_t CodedFrameSize() const { return coded_frame_size_; }
  uint16_t SubPacketCount() const { return sub_packet_count_; }
  uint16_t FrameSize() const { return frame_size_; }
  uint16_t SampleRate() const { return sample_rate_; }
  uint16_t SampleSize() const { return sample_size_; }
  uint16_t Channels() const { return channels_; }
  uint32_t Codec() const { return codec_; }
  // Version 3: the optional "lpcJ" trailer is present.
  bool HasTrailer() const { return has_trailer_; }
  const Text& TextAt(unsigned index) const { return texts_[index]; }

  using Texts = std::array<std::string, kTextCount>;
  // The texts of the header at `bytes` (its MediaStart() bytes). Needs Parse.
  Texts TextsOf(const uint8_t* bytes) const;
  // The header at `bytes` with `texts` in place of its own (each cut to 255
  // bytes): the fixed fields and what follows the texts (the version 3
  // trailer) as they stand, the header length or header size set to the new
  // length. Needs Parse.
  std::vector<uint8_t> WithTexts(const uint8_t* bytes, const Texts& texts) const;

 private:
  bool ParseV3(const uint8_t* bytes, uint64_t count);
  bool ParseV4(const uint8_t* bytes, uint64_t count);
  bool ParseTexts(const uint8_t* bytes, uint64_t count, uint64_t offset, bool exact_comment);
  bool HasV3Trailer(const uint8_t* bytes, uint64_t count, uint64_t offset) const;

  uint16_t version_ = 0;
  uint64_t media_start_ = 0;
  uint64_t media_size_ = 0;
  uint32_t data_size_ = 0;
  uint32_t header_size_ = 0;
  uint32_t audio_size_ = 0;
  uint16_t flavor_ = 0;
  uint32_t coded_frame_size_ = 0;
  uint16_t sub_packet_count_ = 0;
  uint16_t frame_size_ = 0;
  uint16_t sample_rate_ = 0;
  uint16_t sample_size_ = 0;
  uint16_t channels_ = 0;
  uint32_t codec_ = 0;
  bool has_trailer_ = false;
  // Bytes of the header still unclaimed while the texts are read; signed so
  // that a header too short for its fixed fields starts below zero.
  int64_t budget_ = 0;
  Text texts_[kTextCount] = {};
};
