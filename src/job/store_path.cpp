// The store path composed from a chosen directory and file name.
#include "job/store_path.h"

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
