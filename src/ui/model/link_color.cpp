// The link colour values.
#include "ui/model/link_color.h"

#include <cwchar>
#include <string>

namespace {

// As the C library reads a long: blanks, a sign, digits; 0 when there are
// no digits, the nearest long when the number does not fit.
long ReadNumber(std::wstring_view part) {
  std::wstring text(part);
  return std::wcstol(text.c_str(), nullptr, 10);
}

}  // namespace

std::optional<LinkColor> ParseLinkColor(std::wstring_view text) {
  size_t first = text.find(L',');
  if (first == std::wstring_view::npos) return std::nullopt;
  size_t second = text.find(L',', first + 1);
  if (second == std::wstring_view::npos || second + 1 == text.size()) return std::nullopt;
  long parts[3] = {ReadNumber(text.substr(0, first)),
                   ReadNumber(text.substr(first + 1, second - first - 1)),
                   ReadNumber(text.substr(second + 1))};
  for (long part : parts) {
    if (part == -1) return std::nullopt;
  }
  // Modulo 256 in two's complement: -2 gives 254.
  return MakeLinkColor(static_cast<unsigned>(parts[0]), static_cast<unsigned>(parts[1]),
                       static_cast<unsigned>(parts[2]));
}

std::optional<LinkColor> LinkColorFromValue(bool text_type, const wchar_t* data,
                                            std::size_t bytes) {
  if (!text_type || !data || bytes == 0 || bytes % sizeof(wchar_t) != 0) return std::nullopt;
  size_t characters = bytes / sizeof(wchar_t);
  if (characters > kLinkColorValueCharacters || data[characters - 1] != L'\0') {
    return std::nullopt;
  }
  return ParseLinkColor(std::wstring_view(data, characters - 1));
}
