// Builds ADTS frame headers (and whole frames) field by field for the tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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

}  // namespace test
