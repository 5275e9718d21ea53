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
// Room of "[hh.mm.ss@hh.mm.ss]", terminator included.
constexpr size_t kSuffixChars = 24;

// The slice suffix, or "!" in its place where the suffix would make the
// path reach the longest path or the name longer than the file system
// allows.
std::wstring SuffixThatFits(const std::wstring& suffix, size_t other_path_chars,
                            const std::wstring& name, const std::wstring& extension) {
  const bool fits = suffix.size() + other_path_chars < platform::kLongestPathChars &&
                    platform::FileNameFitsSystem(name + suffix + extension);
  return fits ? suffix : L"!";
}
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
    parts.name += SuffixThatFits(suffix, source_path.size(), source.name, source.extension);
    return platform::JoinPath(parts);
  }
  const std::wstring store = store_path;
  platform::PathParts parts = platform::SplitPath(store);
  if (!parts.name.empty()) return store;
  // The store path names a directory: the source's name goes into it.
  const size_t other_chars = store.size() + source.name.size() + source.extension.size();
  parts.name = source.name + SuffixThatFits(suffix, other_chars, source.name, source.extension);
  parts.extension = source.extension;
  return platform::JoinPath(parts);
}
