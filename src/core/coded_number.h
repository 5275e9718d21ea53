// FLAC's UTF-8-like coding of frame and sample numbers in frame headers.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a coded number from its first byte: 1 if bit 7 is clear, else 2
// plus the run of set bits from bit 5 downwards (0xC0.. gives 2, 0xFF gives 8).
unsigned Utf8SequenceLength(uint8_t first_byte);

// The largest frame number (fixed blocking: 31 bits, up to 6 bytes) and
// sample number (variable blocking: 36 bits, up to 7 bytes) a header codes.
constexpr uint64_t kMaxCodedFrameNumber = 0x7FFFFFFF;
constexpr uint64_t kMaxCodedSampleNumber = 0xFFFFFFFFF;

// Writes the coded form of value into out (room bytes) and gives its length,
// or -1 when the value is 0x80000000 or more or the coding needs more room.
int EncodeUtf8(uint8_t* out, size_t room, uint64_t value);
// The same for values up to `max_value` (one of the two above): -1 when the
// value is larger or the coding needs more room.
int EncodeCodedNumber(uint8_t* out, size_t room, uint64_t value, uint64_t max_value);
