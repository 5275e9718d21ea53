// Sources for the reader tests: files whose byte at every offset is known.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace test {

// A byte that differs from its neighbours in no periodic way.
inline uint8_t PatternByte(uint64_t offset) {
  return uint8_t((uint32_t(offset) * 2654435761u) >> 24);
}

inline Bytes PatternBytes(uint64_t start, uint64_t count) {
  Bytes bytes(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) bytes[size_t(i)] = PatternByte(start + i);
  return bytes;
}

// A file of `size` pattern bytes named `name` inside `dir`.
inline std::wstring WritePatternFile(const TempDir& dir, const std::wstring& name, uint64_t size) {
  std::wstring path = dir.File(name);
  WriteFileBytes(path, PatternBytes(0, size));
  return path;
}

}  // namespace test
