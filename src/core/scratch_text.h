// Scratch texts: short texts formatted on the fly for printing.
//
// A job borrows them from one process-wide arena of 4096 wide characters
// that Run prepares and releases. A printer opens a ScratchText (a slice of
// the arena, or of storage it provides), formats or converts texts into it,
// prints them and closes the slice, which gives the room back. Slices on the
// arena nest: the last opened is closed first.
#pragma once

#include <cstddef>
#include <cstdint>

class ScratchArena {
 public:
  static constexpr size_t kChars = 4096;
  // The last characters of the arena are never handed out.
  static constexpr size_t kReservedChars = 32;

  // Allocates the arena if needed, clears it and sets the top to 0.
  static bool Prepare();
  static void Release();
  static bool Exists();
  static size_t Top();
};

class ScratchText {
 public:
  // A slice on the arena (shared). The arena must have been prepared.
  ScratchText();
  // A private slice over caller storage of `chars` characters.
  ScratchText(wchar_t* storage, size_t chars);
  ~ScratchText();  // closes the slice
  ScratchText(const ScratchText&) = delete;
  ScratchText& operator=(const ScratchText&) = delete;

  // Closes the slice early; later texts come back empty.
  void Close();

  size_t Capacity() const { return capacity_; }
  size_t Used() const { return used_; }
  bool IsShared() const { return shared_; }

  // Each call gives a terminated text inside the slice, valid until close.
  // Output that does not fit is cut (Format) or comes back empty (Append*).
  const wchar_t* Format(const wchar_t* format, ...);
  const wchar_t* AppendUtf8(const uint8_t* bytes, size_t count);
  const wchar_t* AppendAnsi(const uint8_t* bytes, size_t count);
  const wchar_t* AppendUtf16(const uint8_t* bytes, size_t count);

  // "%02u:%02u:%02u.%03u" of a time in milliseconds; hours are not wrapped.
  const wchar_t* FormatPts(uint32_t ms);
  // "%4u-%02u-%02u %02u:%02u:%02u" of the current local time.
  const wchar_t* FormatLocalTime();
  // The four bytes of `code`, most significant first; bytes that are not
  // printable (0x09, 0x20-0x7E, 0xA0-0xFF) show as '.'.
  const wchar_t* FormatFourcc(uint32_t code);

 private:
  // One of the platform's Decode* conversions.
  using Decoder = bool (*)(const uint8_t* bytes, size_t count, wchar_t* out, size_t room,
                           size_t* length);

  const wchar_t* Commit(size_t length);  // terminates and advances
  const wchar_t* Empty() const;  // the slice's first text, always empty
  // The decoded bytes as the next text, or Empty() when they do not fit.
  const wchar_t* AppendDecoded(Decoder decode, const uint8_t* bytes, size_t count);

  wchar_t* storage_ = nullptr;
  size_t capacity_ = 0;
  size_t used_ = 0;
  bool shared_ = false;
  size_t arena_start_ = 0;
};
