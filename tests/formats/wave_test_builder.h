// Builds the bodies of WAVE format chunks for the tests.
#pragma once

#include <cstdint>

#include "support/test_support.h"

namespace test {

// A format chunk body: WAVEFORMATEX (16 bytes), then the extension bytes.
inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align,
                        uint16_t bits, const Bytes& extension = {}) {
  Bytes body;
  AppendU16LE(body, tag);
  AppendU16LE(body, channels);
  AppendU32LE(body, rate);
  AppendU32LE(body, rate * block_align);  // average bytes per second
  AppendU16LE(body, block_align);
  AppendU16LE(body, bits);
  body.insert(body.end(), extension.begin(), extension.end());
  return body;
}

}  // namespace test
