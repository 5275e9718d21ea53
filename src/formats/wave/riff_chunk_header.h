// RiffChunkHeader: the 8-byte header of every chunk after a WAVE file's
// RIFF header. The size is little-endian and counts the body only; no pad
// byte is assumed after an odd-sized body.
//
//   id (4)  size (4)  then `size` bytes of body
#pragma once

#include <cstddef>
#include <cstdint>

class RiffChunkHeader {
 public:
  static constexpr size_t kIdOffsetBytes = 0;
  static constexpr size_t kSizeOffsetBytes = 4;
  static constexpr size_t kHeaderBytes = 8;
  // Sizes must stay below these: the data chunk's, and every other chunk's
  // (4 MiB).
  static constexpr uint32_t kDataSizeLimit = 0x7F000000;
  static constexpr uint32_t kOtherSizeLimit = 0x400000;

  // Reads the id and the size and tests them: every id byte, read as a
  // Latin-1 character, is a letter, a digit, a punctuation mark or a blank;
  // the size is not 0 and below the limit of its kind. False when the test
  // fails or fewer than 8 bytes are given.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size);

  // True when the id spells `id` (four characters).
  bool Is(const char (&id)[5]) const;
  const uint8_t* Id() const { return id_; }
  uint32_t Size() const { return size_; }
  // Header and body.
  uint64_t TotalBytes() const { return kHeaderBytes + uint64_t(size_); }

 private:
  static bool IsIdCharacter(uint8_t c);

  uint8_t id_[4] = {};
  uint32_t size_ = 0;
};
