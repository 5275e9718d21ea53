// Helpers of the FLAC codec tests (FlacFrameDecoder, FlacFrameEncoder): a
// whole file decoded frame by frame into raw PCM, the damage every frame must
// survive, and the smallest valid file around frames of our own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/flac/flac_frame_decoder.h"
#include "formats/flac/flac_frame_header.h"
#include "formats/flac/flac_stream_info.h"
#include "io/bit_reader.h"
#include "io/byte_order.h"
#include "io/crc.h"
#include "support/test_support.h"

namespace flac_codec_test {

using test::Bytes;

constexpr size_t kMarkerBytes = 4;  // "fLaC"

using Channels = std::vector<std::vector<int32_t>>;

enum class Signal { SILENCE, CONSTANT, RAMP, SQUARE, NOISE, SINE, SAME_SINE, COARSE_NOISE, SINE_AND_NOISE };

// `channels` channels of `count` samples of `bits` bits. Full scale where
// the signal has a scale; each channel differs from the others but in
// SAME_SINE. COARSE_NOISE is 16 bits of noise above 8 zero bits.
inline Channels Make(Signal signal, uint32_t channels, uint32_t count, uint32_t bits) {
  const int64_t max = (int64_t(1) << (bits - 1)) - 1, min = -max - 1;
  std::mt19937_64 random(bits * 1000 + count + channels);
  Channels out(channels, std::vector<int32_t>(count));
  for (uint32_t c = 0; c < channels; ++c) {
    for (uint32_t i = 0; i < count; ++i) {
      const double sine = std::sin(double(i) * (0.01 + 0.003 * c));
      int64_t v = 0;
      switch (signal) {
        case Signal::SILENCE: v = 0; break;
        case Signal::CONSTANT: v = c % 2 ? min : max - c; break;
        case Signal::RAMP: v = min + int64_t((uint64_t(i) * (c + 1) * 7) % uint64_t(max - min)); break;
        case Signal::SQUARE: v = ((i / 16 + c) % 2) ? max : min; break;
        case Signal::NOISE: v = min + int64_t(random() % uint64_t(max - min + 1)); break;
        case Signal::SINE: v = int64_t(std::lround(double(max) * 0.9 * sine)); break;
        case Signal::SAME_SINE: v = int64_t(std::lround(double(max) * 0.5 * std::sin(i * 0.02))); break;
        case Signal::COARSE_NOISE: v = (int64_t(random() % 65536) - 32768) * 256; break;
        case Signal::SINE_AND_NOISE:
          v = int64_t(std::lround(double(max) * 0.6 * sine)) + int64_t(random() % uint64_t(max / 4 + 1)) -
              max / 8;
          break;
      }
      out[c][i] = int32_t(v);
    }
  }
  return out;
}

// What the decoder needs of STREAMINFO and the tests check, read here
// rather than by FlacStreamInfo, which refuses rates the frame header has
// no code for (above 655349 Hz).
struct StreamFields {
  uint32_t sample_rate = 0;
  uint32_t channels = 0;
  uint32_t bits_per_sample = 0;
  uint64_t total_samples = 0;
};

// The fields of the STREAMINFO block at `block` (38 bytes, header included).
inline StreamFields ReadStreamFields(const uint8_t* block) {
  io::BitReader bits(block + FlacStreamInfo::kHeaderBytes, FlacStreamInfo::kBodyBytes);
  StreamFields f;
  uint64_t channels = 0, bits_per_sample = 0, rate = 0;
  EXPECT_TRUE(bits.Skip(2 * FlacStreamInfo::kBlockSizeBits + 2 * FlacStreamInfo::kFrameSizeBits) &&
              bits.Read(FlacStreamInfo::kSampleRateBits, &rate) &&
              bits.Read(FlacStreamInfo::kChannelsBits, &channels) &&
              bits.Read(FlacStreamInfo::kBitsPerSampleBits, &bits_per_sample) &&
              bits.Read(FlacStreamInfo::kTotalSamplesBits, &f.total_samples));
  f.sample_rate = uint32_t(rate);
  f.channels = uint32_t(channels) + 1;
  f.bits_per_sample = uint32_t(bits_per_sample) + 1;
  return f;
}

// A file's frames decoded one after another, from the first frame to the
// end of the file, and its samples as the reference decoder writes raw PCM:
// interleaved, little-endian, signed, (bits + 7) / 8 bytes a sample.
struct DecodedStream {
  std::string error;  // empty when every frame decoded and the file ended with the last
  uint64_t frames = 0;
  uint64_t samples = 0;  // a channel
  StreamFields info;
  Bytes pcm;
};

// Appends the decoder's frame to `pcm` as raw PCM.
inline void AppendPcm(const FlacFrameDecoder& decoder, Bytes* pcm) {
  const uint32_t sample_bytes = (decoder.BitsPerSample() + 7) / 8;
  for (uint32_t i = 0; i < decoder.BlockSize(); ++i) {
    for (uint32_t c = 0; c < decoder.Channels(); ++c) {
      const uint32_t value = uint32_t(decoder.Samples(c)[i]);
      for (uint32_t b = 0; b < sample_bytes; ++b) pcm->push_back(uint8_t(value >> (8 * b)));
    }
  }
}

// Decodes a file that starts with "fLaC" and STREAMINFO (no ID3v2 tag).
inline DecodedStream DecodeStream(const Bytes& file) {
  DecodedStream out;
  if (file.size() < kMarkerBytes + FlacStreamInfo::kBlockBytes) {
    out.error = "no STREAMINFO";
    return out;
  }
  out.info = ReadStreamFields(&file[kMarkerBytes]);
  size_t at = kMarkerBytes;
  for (bool last = false; !last && at + 4 <= file.size();) {
    last = (file[at] & 0x80) != 0;
    at += 4 + io::LoadU24BE(&file[at + 1]);
  }
  const FlacFrameHeader::StreamDefaults stream{out.info.sample_rate, out.info.bits_per_sample};
  FlacFrameDecoder decoder;
  while (at < file.size()) {
    const FlacDecodeError error = decoder.Decode(&file[at], file.size() - at, stream);
    if (error != FlacDecodeError::NONE) {
      out.error = std::string(FlacDecodeErrorName(error)) + " in frame " +
                  std::to_string(out.frames) + " at byte " + std::to_string(at);
      return out;
    }
    if (decoder.Channels() != out.info.channels ||
        decoder.BitsPerSample() != out.info.bits_per_sample ||
        decoder.SampleRate() != out.info.sample_rate) {
      out.error = "frame " + std::to_string(out.frames) + " differs from STREAMINFO";
      return out;
    }
    AppendPcm(decoder, &out.pcm);
    ++out.frames;
    out.samples += decoder.BlockSize();
    at += decoder.FrameBytes();
  }
  return out;
}

// The frame with its CRC-8 and CRC-16 made right again for its bytes.
inline Bytes RepairCrcs(Bytes frame) {
  FlacFrameHeader header;
  Bytes padded = frame;
  padded.resize(std::max(frame.size(), size_t(FlacFrameHeader::kMaxHeaderBytes)), 0);
  if (header.Parse(padded.data(), padded.size()) && header.HeaderBytes() <= frame.size())
    frame[header.HeaderBytes() - 1] = Crc8(frame.data(), header.HeaderBytes() - 1);
  if (frame.size() >= 2)
    io::StoreU16BE(&frame[frame.size() - 2], Crc16(frame.data(), uint32_t(frame.size() - 2)));
  return frame;
}

// Decodes `bytes` from a fresh buffer of exactly their size, so that the
// sanitizers catch a read past them (a vector's spare capacity would hide
// it).
inline FlacDecodeError DecodeExactly(const Bytes& bytes, const FlacFrameHeader::StreamDefaults& stream,
                                     FlacFrameDecoder* decoder) {
  const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
  return decoder->Decode(exact.data(), exact.size(), stream);
}

// The damage a decoder meets in files, on a good frame: it must fail with
// a reason, never crash, read past the bytes or hang.
// - Every prefix is cut short somewhere.
// - Every byte changed (each single bit flipped, 0x00, 0xFF) fails: the
//   CRCs see every change of one byte.
// - The same changes with both CRCs made right again reach the subframes and
//   the residual; whatever they decode to, they end cleanly.
inline void ExpectDamageFailsCleanly(const Bytes& frame, const FlacFrameHeader::StreamDefaults& stream) {
  FlacFrameDecoder decoder;
  ASSERT_EQ(FlacDecodeError::NONE, DecodeExactly(frame, stream, &decoder));
  ASSERT_EQ(frame.size(), decoder.FrameBytes());
  for (size_t length = 0; length < frame.size(); ++length) {
    const Bytes prefix(frame.begin(), frame.begin() + long(length));
    EXPECT_NE(FlacDecodeError::NONE, DecodeExactly(prefix, stream, &decoder)) << length << " bytes";
  }
  for (size_t at = 0; at < frame.size(); ++at) {
    std::vector<uint8_t> values = {0x00, 0xFF};
    for (int bit = 0; bit < 8; ++bit) values.push_back(uint8_t(frame[at] ^ (1 << bit)));
    for (uint8_t value : values) {
      if (value == frame[at]) continue;
      Bytes damaged = frame;
      damaged[at] = value;
      EXPECT_NE(FlacDecodeError::NONE, DecodeExactly(damaged, stream, &decoder))
          << "byte " << at << " = " << int(value);
      const Bytes repaired = RepairCrcs(damaged);
      if (DecodeExactly(repaired, stream, &decoder) == FlacDecodeError::NONE) {
        EXPECT_LE(decoder.FrameBytes(), repaired.size());
      }
    }
  }
}

// "fLaC", a STREAMINFO block (flagged last; total samples and MD5 left 0,
// "unknown") and the frames.
inline Bytes WrapFrames(const std::vector<Bytes>& frames, uint32_t rate, uint32_t channels,
                        uint32_t bits, uint32_t min_block, uint32_t max_block) {
  Bytes file = {'f', 'L', 'a', 'C', 0x80, 0, 0, uint8_t(FlacStreamInfo::kBodyBytes)};
  test::AppendU16BE(file, uint16_t(min_block));
  test::AppendU16BE(file, uint16_t(max_block));
  test::AppendZeros(file, 6);  // smallest and largest frame: unknown
  // 20 bits rate, 3 bits channels - 1, 5 bits bits - 1, 36 bits total samples.
  const uint64_t packed = (uint64_t(rate) << 44) | (uint64_t(channels - 1) << 41) |
                          (uint64_t(bits - 1) << 36);
  for (int shift = 56; shift >= 0; shift -= 8) file.push_back(uint8_t(packed >> shift));
  test::AppendZeros(file, 16);  // MD5: unknown
  for (const Bytes& frame : frames) file.insert(file.end(), frame.begin(), frame.end());
  return file;
}

}  // namespace flac_codec_test
