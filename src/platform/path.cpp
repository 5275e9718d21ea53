// Path splitting and joining. Windows accepts both separators and a drive
// letter; POSIX knows only '/'.
#include "platform/path.h"

#include <cwchar>

#include "platform/text.h"

namespace platform {

#ifdef _WIN32
const wchar_t kPathSeparator = L'\\';
static bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
#else
const wchar_t kPathSeparator = L'/';
static bool IsSeparator(wchar_t c) { return c == L'/'; }
#endif

// On Windows a colon in the second character makes the first two characters the drive. The
// directory runs up to and including the last separator. For example, C:\a\b.tar.gz gives C:, \a\,
// b.tar and .gz.
PathParts SplitPath(const std::wstring& path) {
  PathParts parts;
  size_t start = 0;
#ifdef _WIN32
  if (path.size() >= 2 && path[1] == L':') {
    parts.drive = path.substr(0, 2);
    start = 2;
  }
#endif
  size_t name_start = start;
  for (size_t i = start; i < path.size(); ++i) {
    if (IsSeparator(path[i])) name_start = i + 1;
  }
  parts.directory = path.substr(start, name_start - start);
  std::wstring file = path.substr(name_start);
  // The extension starts at the last dot of the file name, the dot included.
  size_t dot = file.rfind(L'.');
  // A leading-dot name such as .profile gets an empty name and the extension .profile.
  if (dot == std::wstring::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.extension = file.substr(dot);
  }
  return parts;
}

std::wstring JoinPath(const PathParts& parts) {
  std::wstring path;
#ifdef _WIN32
  path = parts.drive;
#endif
  path += parts.directory;
  // A separator is added only after a non-empty directory that lacks one, so both d and d/ join
  // with x as d/x.
  if (!parts.directory.empty() && !IsSeparator(parts.directory.back())) path += kPathSeparator;
  path += parts.name;
  // An extension without its dot gets one, so mp4 joins as .mp4.
  if (!parts.extension.empty() && parts.extension[0] != L'.') path += L'.';
  path += parts.extension;
  return path;
}

bool IsPlainFileName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  const PathParts parts = SplitPath(name);
  // Any separator or leading drive in the name disqualifies it.
  return parts.drive.empty() && parts.directory.empty();
}

#ifdef _WIN32
namespace {
bool IsDeviceName(const std::wstring& name) {
  // Only the part before the first dot counts, compared in lower case, so Nul.txt is refused like
  // nul.
  const std::wstring base = ToLowerWide(name.substr(0, name.find(L'.')));
  for (const wchar_t* device : {L"con", L"prn", L"aux", L"nul"}) {
    if (base == device) return true;
  }
  if (base.size() == 4 && (base.compare(0, 3, L"com") == 0 || base.compare(0, 3, L"lpt") == 0)) {
    // COM1 to COM9 and LPT1 to LPT9 are devices; COM0 is allowed.
    return base[3] >= L'1' && base[3] <= L'9';
  }
  return false;
}
}  // namespace

bool IsAllowedFileName(const std::wstring& name) {
  if (name.empty() || name.back() == L'.' || name.back() == L' ') return false;
  for (wchar_t c : name) {
    if (c < 0x20 || std::wcschr(L"<>:\"/\\|?*", c) != nullptr) return false;
  }
  return !IsDeviceName(name);
}
#else
bool IsAllowedFileName(const std::wstring& name) {
  // The two-character set holds '/' and the null character.
  return !name.empty() && name.find_first_of(std::wstring(L"/\0", 2)) == std::wstring::npos;
}
#endif

bool FileNameFitsSystem(const std::wstring& name) {
  constexpr size_t kLongestName = 255;
#ifdef _WIN32
  return name.size() <= kLongestName;
#else
  // Counts bytes of the converted name, so multibyte characters reach the limit sooner. Windows
  // counts wchar_t units.
  return FileNameToBytes(name).size() <= kLongestName;
#endif
}

std::wstring FileNameKey(const std::wstring& name) {
#ifdef _WIN32
  // Windows compares names without case, so keys are lower-cased. POSIX keys are the names as
  // given.
  return ToLowerWide(name);
#else
  return name;
#endif
}

}  // namespace platform
