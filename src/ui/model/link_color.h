// The browser's link colours as the registry keeps them: a text
// "red,green,blue" of decimal numbers ("0,0,255"). Window-free, so that the
// rules are tested on every platform; the HyperLink reads the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// A colour in the window system's layout: 0x00BBGGRR.
using LinkColor = std::uint32_t;

constexpr LinkColor MakeLinkColor(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16;
}

// The built-in colours, used while the registry gives none: blue links,
// purple once opened.
constexpr LinkColor kDefaultLinkColor = MakeLinkColor(0, 0, 255);
constexpr LinkColor kDefaultVisitedColor = MakeLinkColor(128, 0, 128);

// The longest value read, in characters, its end mark included.
constexpr std::size_t kLinkColorValueCharacters = 12;

// Reads "red,green,blue": red is the text before the first comma, green the
// text up to the second, blue the rest, which must not be empty. Each is a
// decimal number with optional leading blanks and sign (text that is no
// number reads as 0), taken modulo 256. Nothing for a missing comma, an
// empty blue, or a part that reads as -1.
std::optional<LinkColor> ParseLinkColor(std::wstring_view text);

// The same for a registry value as it was read: `text_type` when it is a
// string (REG_SZ or REG_EXPAND_SZ), `bytes` its size. Nothing unless it is
// a string of an even number of bytes that ends in its end mark.
std::optional<LinkColor> LinkColorFromValue(bool text_type, const wchar_t* data,
                                            std::size_t bytes);
