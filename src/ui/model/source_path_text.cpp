/*
 * Strips spaces and tabs around a source path, then one enclosing pair of double quotes and the
 * blanks inside them.
 */
#include "ui/model/source_path_text.h"

namespace {

constexpr wchar_t kBlanks[] = L" \t";

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::wstring UnquotedSourcePath(const std::wstring& text) {
  const std::wstring trimmed = Trimmed(text);
  // A lone `"` stays as it is; `""` becomes the empty string.
  if (trimmed.size() >= 2 && trimmed.front() == L'"' && trimmed.back() == L'"') {
    return Trimmed(trimmed.substr(1, trimmed.size() - 2));
  }
  return trimmed;
}
