/*
 * Builds the pieces of text that tag lines show: joined non-empty parts, "description: value", a
 * test that every byte prints as ISO-8859-1, and a byte count.
 */
#include "tags/tag_value_text.h"

#include "platform/text.h"

namespace tag_text {

std::wstring JoinNonEmpty(std::initializer_list<std::wstring> parts, const wchar_t* separator) {
  std::wstring joined;
  for (const std::wstring& part : parts) {
    if (part.empty()) continue;
    // The separator goes only between kept parts, so {"a", "", "b"} with ", " gives "a, b".
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

std::wstring Described(const std::wstring& description, const std::wstring& value) {
  return description.empty() ? value : description + L": " + value;
}

bool AllPrintable(const uint8_t* bytes, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (!platform::IsPrintableWide(wchar_t(bytes[i]))) return false;
  }
  return true;
}

std::wstring DataSize(uint64_t bytes) { return std::to_wstring(bytes) + L" bytes"; }

}  // namespace tag_text
