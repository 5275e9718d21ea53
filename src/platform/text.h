// Wide text and its conversions. wchar_t is UTF-16 on Windows and UTF-32 on
// POSIX; this header is the only place that knows.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Each Decode* converts `count` bytes into out (room characters, terminator
// included), sets *length to the characters written (terminator excluded)
// and gives true; it gives false, writing only a terminator when room > 0,
// when the text does not fit. Conversion stops at the first zero byte or
// zero code unit of the input.
//
// UTF-8: malformed sequences become U+FFFD.
bool DecodeUtf8(const uint8_t* bytes, size_t count, wchar_t* out, size_t room, size_t* length);
// The system's ANSI code page: CP_ACP on Windows, Windows-1252 elsewhere.
bool DecodeAnsi(const uint8_t* bytes, size_t count, wchar_t* out, size_t room, size_t* length);
// The text in the system's ANSI code page (as DecodeAnsi reads it); false
// when a character has no byte of its own there.
bool EncodeAnsi(const std::wstring& text, std::string* bytes);
// The text in the ANSI code page where every character has a byte there,
// else in UTF-8 (tag texts that say nothing of their encoding); `*ansi`,
// when given, tells which.
std::string EncodeAnsiOrUtf8(const std::wstring& text, bool* ansi = nullptr);
// UTF-16LE code units as they stand (a byte-order mark stays a character);
// on POSIX surrogate pairs are combined into one UTF-32 character.
bool DecodeUtf16Le(const uint8_t* bytes, size_t count, wchar_t* out, size_t room, size_t* length);

// Wide formatted printing that never writes past `room` characters (the
// terminator included): gives the characters written; output that does not
// fit is cut. `args` is left untouched (it is copied for each attempt).
size_t FormatWideV(wchar_t* out, size_t room, const wchar_t* format, va_list args);
// The whole formatted text (empty when the format cannot be rendered).
std::wstring FormatWideV(const wchar_t* format, va_list args);

std::string WideToUtf8(const std::wstring& text);
// UTF-16 code units (a character past U+FFFF as its surrogate pair).
std::u16string WideToUtf16(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// POSIX file names are bytes, not text. A name is held as wide text that
// keeps every byte: valid UTF-8 becomes its characters, and each byte
// 0x80-0xFF that is not part of a valid sequence becomes the lone code point
// U+DC80-U+DCFF (which UTF-8 itself never yields), so that
// FileNameToBytes(FileNameFromBytes(b)) == b for every byte string b.
std::wstring FileNameFromBytes(const std::string& bytes);
std::string FileNameToBytes(const std::wstring& name);
// UTF-8 for printing: as WideToUtf8, but a character that stands for an
// undecodable file-name byte is shown as the four characters \xNN.
std::string WideToUtf8Escaped(const std::wstring& text);

// A letter, digit, punctuation mark or blank (the C library's printable
// classification, without locale surprises for ASCII).
bool IsPrintableWide(wchar_t c);
wchar_t ToLowerWide(wchar_t c);
std::wstring ToLowerWide(const std::wstring& text);

}  // namespace platform
