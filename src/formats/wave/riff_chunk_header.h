// RiffChunkHeader: the 8-byte header of every chunk after a WAVE file's
// RIFF header. The size is little-endian and counts the body only; a pad
// byte follows an odd-sized body in files that keep chunks on even offsets.
//
//   id (4)  size (4)  then `size` bytes of body
//
// The size is any unsigned 32-bit value: whether the body fits in the file
// is for the walk to judge, which knows where the file ends. In RF64 files
// 0xFFFFFFFF stands for a 64-bit size kept in the ds64 chunk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/header_fields.h"

class RiffChunkHeader {
 public:
  static constexpr size_t kIdOffsetBytes = 0;
  static constexpr size_t kSizeOffsetBytes = 4;
  static constexpr size_t kHeaderBytes = 8;
  // The fields a clip's chunk header gets patched in.
  static constexpr HeaderField kIdField{kIdOffsetBytes, 4, ByteOrder::LITTLE_ENDIAN_FIRST};
  static constexpr HeaderField kSizeField{kSizeOffsetBytes, 4, ByteOrder::LITTLE_ENDIAN_FIRST};
  // The size field of a chunk whose size is kept elsewhere (RF64) or was
  // never filled in (a file written to a pipe).
  static constexpr uint32_t kSizeUnknown = 0xFFFFFFFF;

  // Reads the id and the size and tests them: every id byte, read as a
  // Latin-1 character, is a letter, a digit, a punctuation mark or a blank;
  // the size is not 0. False when the test fails or fewer than 8 bytes are
  // given.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size);

  // True when the id spells `id` (four characters).
  bool Is(const char (&id)[5]) const;
  const uint8_t* Id() const { return id_; }
  // The id as a 32-bit number, first byte most significant (for printing).
  uint32_t IdCode() const;
  uint32_t Size() const { return size_; }
  // Header and body.
  uint64_t TotalBytes() const { return kHeaderBytes + uint64_t(size_); }

 private:
  static bool IsIdCharacter(uint8_t c);

  uint8_t id_[4] = {};
  uint32_t size_ = 0;
};
