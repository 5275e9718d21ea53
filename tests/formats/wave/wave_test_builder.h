// Builds WAVE files and their chunks byte by byte for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// A chunk: id, the declared size, then the body as given (no pad byte).
inline Bytes Chunk(const char* id, const Bytes& body, uint32_t declared_size) {
  Bytes out;
  AppendBytes(out, id);
  AppendU32LE(out, declared_size);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes Chunk(const char* id, const Bytes& body) {
  return Chunk(id, body, uint32_t(body.size()));
}

// An odd-sized chunk with its pad byte (not counted in its size).
inline Bytes PaddedChunk(const char* id, const Bytes& body) {
  Bytes chunk = Chunk(id, body);
  chunk.push_back(0);
  return chunk;
}

// IMA ADPCM's extension: cbSize 2, samples per block.
inline Bytes ImaExtension(uint16_t samples_per_block) {
  Bytes ext;
  AppendU16LE(ext, 2);
  AppendU16LE(ext, samples_per_block);
  return ext;
}

inline Bytes U32LE(uint32_t v) {
  Bytes b;
  AppendU32LE(b, v);
  return b;
}

inline void AppendU64LE(Bytes& out, uint64_t v) {
  AppendU32LE(out, uint32_t(v));
  AppendU32LE(out, uint32_t(v >> 32));
}

// A ds64 chunk body without a table: the RIFF size, the data size, the
// sample count, and a table length of 0.
inline Bytes Ds64Body(uint64_t riff_size, uint64_t data_size, uint64_t sample_count) {
  Bytes body;
  AppendU64LE(body, riff_size);
  AppendU64LE(body, data_size);
  AppendU64LE(body, sample_count);
  AppendU32LE(body, 0);
  return body;
}

// Bytes that differ from their neighbours, so a shifted copy shows.
inline Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 7 + i / 251) & 0xFF);
  return b;
}

// `form` ("RIFF", "RF64", "BW64"), the size of the rest (or `riff_size` when
// not 0), "WAVE", then the chunks.
inline Bytes WaveForm(const char* form, const std::vector<Bytes>& chunks, uint32_t riff_size = 0) {
  Bytes body;
  for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  Bytes out;
  AppendBytes(out, form);
  AppendU32LE(out, riff_size ? riff_size : uint32_t(body.size() + 4));
  AppendBytes(out, "WAVE");
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// "RIFF", the size of the rest, "WAVE", then the chunks.
inline Bytes Wave(const std::vector<Bytes>& chunks, uint32_t riff_size = 0) {
  return WaveForm("RIFF", chunks, riff_size);
}

}  // namespace test
