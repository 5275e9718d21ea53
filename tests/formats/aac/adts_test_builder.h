// Builds ADTS frame headers (and whole frames) field by field for the tests;
// the frames a slice takes and the ID3v1 tag that the unit tests and the
// encoder round trips share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/tag_bytes.h"

namespace test {

// The fields of an ADTS header, in stream order. The defaults are the first
// header of ffmpeg's AAC encoder at 44100 Hz stereo.
struct AdtsFields {
  uint32_t id = 0;
  uint32_t layer = 0;
  uint32_t protection_absent = 1;
  uint32_t profile = 1;  // AAC LC
  uint32_t sampling_frequency_index = 4;
  uint32_t channel_configuration = 2;
  uint32_t frame_length = 345;
  uint32_t buffer_fullness = 0x7FF;
  uint32_t raw_data_blocks_minus_1 = 0;
};

// Packs the fields MSB first into 7 bytes (9 with a zero CRC).
inline std::vector<uint8_t> BuildAdtsHeader(const AdtsFields& f) {
  const std::pair<uint32_t, unsigned> fields[] = {
      {0xFFF, 12}, {f.id, 1}, {f.layer, 2}, {f.protection_absent, 1}, {f.profile, 2},
      {f.sampling_frequency_index, 4}, {0, 1}, {f.channel_configuration, 3}, {0, 4},
      {f.frame_length, 13}, {f.buffer_fullness, 11}, {f.raw_data_blocks_minus_1, 2}};
  std::vector<uint8_t> bytes(f.protection_absent ? 7 : 9, 0);
  unsigned bit = 0;
  for (const auto& field : fields) {
    for (unsigned i = field.second; i-- > 0; ++bit) {
      if ((field.first >> i) & 1) bytes[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }
  }
  return bytes;
}

// A whole frame of f.frame_length bytes (at least the header): the header,
// then filler that differs per seed.
inline std::vector<uint8_t> BuildAdtsFrame(const AdtsFields& f, uint8_t seed) {
  std::vector<uint8_t> frame = BuildAdtsHeader(f);
  for (size_t i = frame.size(); i < f.frame_length; ++i) frame.push_back(uint8_t(seed + i * 31));
  return frame;
}

// The frames [first, end) of `count` frames of `samples` each at `rate` Hz
// whose start times lie in [start_ms, end_ms): frame k starts at k x samples
// / rate, compared as k x samples x 1000 against ms x rate.
inline std::pair<size_t, size_t> FramesInSlice(size_t count, uint64_t samples, uint64_t rate,
                                               uint32_t start_ms, uint32_t end_ms) {
  size_t first = count, end = count;
  for (size_t k = 0; k < count; ++k) {
    const uint64_t scaled = k * samples * 1000;
    if (scaled >= end_ms * rate) {
      end = k;
      break;
    }
    if (first == count && scaled >= start_ms * rate) first = k;
  }
  return {first, end};
}


// An ID3v1 tag without a genre.
inline std::vector<uint8_t> AdtsId3v1Tag() { return Id3v1TitleTag(0xFF); }

}  // namespace test
