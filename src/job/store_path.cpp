// The store path composed from a chosen directory and file name.
#include "job/store_path.h"

#include <cwchar>

#include "platform/path.h"

std::wstring ComposeStorePath(const std::wstring& source_path, const std::wstring& directory,
                              const std::wstring& name) {
  std::wstring path = directory;
  if (path.empty()) {
    platform::PathParts source = platform::SplitPath(source_path);
    path = source.drive + source.directory;
    if (path.empty()) path = L".";
  }
  bool ends_in_separator = path.back() == platform::kPathSeparator || path.back() == L'/';
  if (!ends_in_separator) path += platform::kPathSeparator;
  return path + name;
}

namespace {
// A composed clip path stays below this many characters; past it the slice
// suffix gives way to "!".
constexpr size_t kClipPathLimitChars = 260;
// Room of "[hh.mm.ss@hh.mm.ss]", terminator included.
constexpr size_t kSuffixChars = 24;
}  // namespace

std::wstring SliceSuffix(uint32_t start_ms, uint32_t end_ms) {
  const unsigned s = start_ms / 1000u;
  const unsigned e = end_ms / 1000u;
  wchar_t suffix[kSuffixChars];
  std::swprintf(suffix, kSuffixChars, L"[%02u.%02u.%02u@%02u.%02u.%02u]", s / 3600u,
                (s % 3600u) / 60u, s % 60u, e / 3600u, (e % 3600u) / 60u, e % 60u);
  return suffix;
}

std::wstring ComposeClipPath(const std::wstring& source_path, const wchar_t* store_path,
                             const std::wstring& suffix) {
  const platform::PathParts source = platform::SplitPath(source_path);
  if (store_path == nullptr) {
    platform::PathParts parts = source;
    parts.name += suffix.size() + source_path.size() < kClipPathLimitChars ? suffix : L"!";
    return platform::JoinPath(parts);
  }
  const std::wstring store = store_path;
  platform::PathParts parts = platform::SplitPath(store);
  if (!parts.name.empty()) return store;
  // The store path names a directory: the source's name goes into it.
  const size_t total = suffix.size() + store.size() + source.name.size() + source.extension.size();
  parts.name = source.name + (total < kClipPathLimitChars ? suffix : L"!");
  parts.extension = source.extension;
  return platform::JoinPath(parts);
}
