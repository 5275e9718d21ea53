// Wide text conversions. wchar_t holds UTF-16 code units on Windows and UTF-32
// characters elsewhere; the helpers below are the only code that cares.
#include "platform/text.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character of a UTF-16 surrogate pair.
char32_t CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Calls put(unit) for each wide code unit of one character: a character
// above U+FFFF takes a surrogate pair where wchar_t is UTF-16.
template <typename Put>
void PutWide(char32_t c, Put put) {
  if (kWideIsUtf16 && c > 0xFFFF) {
    c -= 0x10000;
    put(0xD800 + (c >> 10));
    put(0xDC00 + (c & 0x3FF));
    return;
  }
  put(c);
}

// Collects decoded characters into caller storage; remembers an overflow.
class WideSink {
 public:
  WideSink(wchar_t* out, size_t room) : out_(out), room_(room) {}

  void Put(char32_t c) {
    PutWide(c, [this](char32_t unit) { PutUnit(unit); });
  }
  bool Finish(size_t* length) {
    if (overflow_ || length_ >= room_) {
      if (room_ > 0) out_[0] = 0;
      if (length) *length = 0;
      return false;
    }
    out_[length_] = 0;
    if (length) *length = length_;
    return true;
  }

 private:
  void PutUnit(char32_t unit) {
    // One place is always kept for the terminator.
    if (length_ + 1 >= room_) {
      overflow_ = true;
      return;
    }
    out_[length_++] = static_cast<wchar_t>(unit);
  }

  wchar_t* out_;
  size_t room_;
  size_t length_ = 0;
  bool overflow_ = false;
};

// Decodes one UTF-8 sequence at bytes[*i] into *value and gives true.
// Malformed input (a bad lead, a missing continuation, an overlong form, a
// surrogate, a value past U+10FFFF) gives false and consumes one byte.
bool DecodeUtf8Sequence(const uint8_t* bytes, size_t count, size_t* i, char32_t* value) {
  const uint8_t lead = bytes[*i];
  ++*i;
  if (lead < 0x80) {
    *value = lead;
    return true;
  }
  size_t extra;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, *value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, *value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, *value = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (count - *i < extra) return false;
  for (size_t k = 0; k < extra; ++k) {
    const uint8_t next = bytes[*i + k];
    if ((next & 0xC0) != 0x80) return false;
    *value = (*value << 6) | (next & 0x3F);
  }
  if (*value < minimum || *value > 0x10FFFF || IsHighSurrogate(*value) ||
      IsLowSurrogate(*value)) {
    return false;
  }
  *i += extra;
  return true;
}

// One UTF-8 sequence; malformed input gives U+FFFD and consumes one byte.
char32_t NextUtf8(const uint8_t* bytes, size_t count, size_t* i) {
  char32_t value;
  return DecodeUtf8Sequence(bytes, count, i, &value) ? value : kReplacement;
}

// The code points that stand for the undecodable bytes 0x80-0xFF of a file
// name: lone low surrogates, which no valid UTF-8 decodes to.
constexpr char32_t kRawByteBase = 0xDC00;
bool IsRawByte(char32_t c) { return c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// What the UTF-8 encoders do with a code point that stands for a raw byte.
enum class RawBytes { REPLACE, KEEP, ESCAPE };

std::string EncodeUtf8(const std::wstring& text, RawBytes raw_bytes) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    if (kWideIsUtf16) c &= 0xFFFF;
    const char32_t next = i + 1 < text.size() ? static_cast<char32_t>(text[i + 1]) & 0xFFFF : 0;
    if (IsRawByte(c) && raw_bytes == RawBytes::KEEP) {
      out.push_back(static_cast<char>(c - kRawByteBase));
      continue;
    }
    if (IsRawByte(c) && raw_bytes == RawBytes::ESCAPE) {
      static const char kHex[] = "0123456789ABCDEF";
      const unsigned byte = static_cast<unsigned>(c - kRawByteBase);
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
      continue;
    }
    if (kWideIsUtf16 && IsHighSurrogate(c) && IsLowSurrogate(next)) {
      c = CombineSurrogates(c, next);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) {
      c = kReplacement;  // a lone surrogate has no UTF-8 form
    }
    AppendUtf8(out, c);
  }
  return out;
}

#ifndef _WIN32
// Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes map to the C1
// control of the same value, as the Windows conversion does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};
#endif

}  // namespace

bool DecodeUtf8(const uint8_t* bytes, size_t count, wchar_t* out, size_t room, size_t* length) {
  WideSink sink(out, room);
  size_t i = 0;
  while (i < count && bytes[i] != 0) sink.Put(NextUtf8(bytes, count, &i));
  return sink.Finish(length);
}

bool DecodeAnsi(const uint8_t* bytes, size_t count, wchar_t* out, size_t room, size_t* length) {
  size_t n = 0;
  while (n < count && bytes[n] != 0) ++n;
#ifdef _WIN32
  if (n == 0) return WideSink(out, room).Finish(length);
  // The ANSI code page may use two bytes per character: ask for the size first.
  int chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes),
                                  static_cast<int>(n), nullptr, 0);
  if (chars <= 0 || static_cast<size_t>(chars) + 1 > room) {
    if (room > 0) out[0] = 0;
    if (length) *length = 0;
    return false;
  }
  MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), static_cast<int>(n), out,
                      chars);
  out[chars] = 0;
  if (length) *length = static_cast<size_t>(chars);
  return true;
#else
  WideSink sink(out, room);
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    sink.Put(b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : b);
  }
  return sink.Finish(length);
#endif
}

bool EncodeAnsi(const std::wstring& text, std::string* bytes) {
  bytes->clear();
  if (text.empty()) return true;
#ifdef _WIN32
  // No best-fit letters ("e" for "\u0113"): a character without its own byte
  // makes the text not fit.
  BOOL defaulted = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                       static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       &defaulted);
  if (size <= 0 || defaulted) return false;
  bytes->resize(static_cast<size_t>(size));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                      &(*bytes)[0], size, nullptr, &defaulted);
  return !defaulted;
#else
  for (wchar_t unit : text) {
    const char32_t c = static_cast<char32_t>(unit);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      bytes->push_back(static_cast<char>(c));
      continue;
    }
    const char16_t* high = std::find(kWindows1252High, kWindows1252High + 32, char16_t(c));
    if (c > 0xFFFF || high == kWindows1252High + 32) return false;
    bytes->push_back(static_cast<char>(0x80 + (high - kWindows1252High)));
  }
  return true;
#endif
}

bool DecodeUtf16Le(const uint8_t* bytes, size_t count, wchar_t* out, size_t room, size_t* length) {
  WideSink sink(out, room);
  const size_t units = count / 2;
  // Code unit k, least significant byte first.
  auto unit_at = [bytes](size_t k) {
    return char32_t(bytes[2 * k]) | char32_t(bytes[2 * k + 1]) << 8;
  };
  for (size_t i = 0; i < units; ++i) {
    const char32_t unit = unit_at(i);
    if (unit == 0) break;
    if (!kWideIsUtf16 && IsHighSurrogate(unit) && i + 1 < units) {
      const char32_t low = unit_at(i + 1);
      if (IsLowSurrogate(low)) {
        sink.Put(CombineSurrogates(unit, low));
        ++i;
        continue;
      }
    }
    sink.Put(unit);
  }
  return sink.Finish(length);
}

// Longest formatted text we build; longer output is cut to it.
constexpr size_t kMaxFormatChars = size_t(1) << 20;

std::wstring FormatWideV(const wchar_t* format, va_list args) {
  wchar_t small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vswprintf(small, 512, format, copy);
  va_end(copy);
  if (n >= 0 && n < 512) return std::wstring(small, static_cast<size_t>(n));
  // Some run times give -1 on overflow, some the length needed: grow either way.
  size_t size = n > 0 ? static_cast<size_t>(n) + 1 : 2048;
  while (size <= kMaxFormatChars) {
    std::wstring text(size, L'\0');
    va_copy(copy, args);
    n = std::vswprintf(&text[0], size, format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < size) {
      text.resize(static_cast<size_t>(n));
      return text;
    }
    size *= 2;
  }
  return std::wstring();
}

size_t FormatWideV(wchar_t* out, size_t room, const wchar_t* format, va_list args) {
  if (room == 0) return 0;
  va_list copy;
  va_copy(copy, args);
  int n = std::vswprintf(out, room, format, copy);
  va_end(copy);
  if (n >= 0 && static_cast<size_t>(n) < room) return static_cast<size_t>(n);
  // It did not fit (what the run time left in `out` is unspecified): format
  // the whole text and keep what fits.
  std::wstring text = FormatWideV(format, args);
  size_t length = std::min(text.size(), room - 1);
  std::wmemcpy(out, text.data(), length);
  out[length] = 0;
  return length;
}

std::string WideToUtf8(const std::wstring& text) { return EncodeUtf8(text, RawBytes::REPLACE); }

std::string EncodeAnsiOrUtf8(const std::wstring& text, bool* ansi) {
  std::string bytes;
  const bool fits = EncodeAnsi(text, &bytes);
  if (ansi != nullptr) *ansi = fits;
  return fits ? bytes : WideToUtf8(text);
}

std::u16string WideToUtf16(const std::wstring& text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t unit : text) {
    const char32_t c = static_cast<char32_t>(unit);
    if (sizeof(wchar_t) > 2 && c > 0xFFFF) {
      out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

std::string WideToUtf8Escaped(const std::wstring& text) {
  return EncodeUtf8(text, RawBytes::ESCAPE);
}

std::string FileNameToBytes(const std::wstring& name) { return EncodeUtf8(name, RawBytes::KEEP); }

std::wstring FileNameFromBytes(const std::string& bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t start = i;
    char32_t c;
    if (!DecodeUtf8Sequence(data, bytes.size(), &i, &c)) c = kRawByteBase + data[start];
    PutWide(c, [&out](char32_t unit) { out.push_back(static_cast<wchar_t>(unit)); });
  }
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  // Every byte gives at most two code units; zero bytes are kept.
  std::wstring out;
  out.reserve(text.size());
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    PutWide(NextUtf8(bytes, text.size(), &i),
            [&out](char32_t unit) { out.push_back(static_cast<wchar_t>(unit)); });
  }
  return out;
}

bool IsPrintableWide(wchar_t c) {
  // ASCII and Latin-1 are decided here, the same on every platform and in
  // every locale; above Latin-1 every character but a control counts.
  auto u = static_cast<char32_t>(c);
  if (u == 0x09) return true;
  if (u < 0x20) return false;
  if (u < 0x7F) return true;
  if (u < 0xA0) return false;
  return u != 0xFFFE && u != 0xFFFF;
}

wchar_t ToLowerWide(wchar_t c) {
  auto u = static_cast<char32_t>(c);
  if (u >= L'A' && u <= L'Z') return static_cast<wchar_t>(u + 0x20);
  if (u < 0x80) return c;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<wchar_t>(u + 0x20);
  return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

std::wstring ToLowerWide(const std::wstring& text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = ToLowerWide(c);
  return out;
}

}  // namespace platform
