// BextChunk: the broadcast extension ("bext") chunk of a WAVE file, as far
// as a cut needs it: the TimeReference, the sample count (per channel) from
// midnight to the file's first sample. A clip that starts later in the
// recording has it advanced by the clip's first sample, so the clip keeps
// its place on the recording's time line. Little-endian.
//
//     0 Description (256)        256 Originator (32)
//   288 OriginatorReference (32) 320 OriginationDate (10)
//   330 OriginationTime (8)      338 TimeReference (8: low word, high word)
//   346 Version (2), then the UMID, loudness values and coding history
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/header_fields.h"

class BextChunk {
 public:
  static constexpr size_t kTimeReferenceOffsetBytes = 338;
  static constexpr size_t kTimeReferenceBytes = 8;
  // The body's field a clip's bext chunk gets patched in.
  static constexpr HeaderField kTimeReferenceField{kTimeReferenceOffsetBytes,
                                                   uint32_t(kTimeReferenceBytes), ByteOrder::LITTLE_ENDIAN_FIRST};
  // The body bytes up to and with the TimeReference: a shorter body has
  // none, and is copied as it stands.
  static constexpr size_t kLookBytes = kTimeReferenceOffsetBytes + kTimeReferenceBytes;

  // Reads the TimeReference from the body (`size` bytes at `data` of a body
  // of `body_size` bytes). False when the body ends before it.
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size, uint64_t body_size);

  uint64_t TimeReference() const { return time_reference_; }

 private:
  uint64_t time_reference_ = 0;
};
