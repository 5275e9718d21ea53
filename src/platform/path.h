// Path splitting and joining. Windows: drive letters, both '\' and '/';
// POSIX: '/' only and never a drive.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct PathParts {
  std::wstring drive;      // "C:" or empty
  std::wstring directory;  // with its trailing separator, or empty
  std::wstring name;       // file name without the extension
  std::wstring extension;  // with its dot, or empty
};

extern const wchar_t kPathSeparator;

// The longest path the programs take, in characters: Windows keeps its
// classic 260 (the programs do not declare themselves long-path aware, and
// the shell's dialogs and many tools stop there); POSIX systems allow 4096
// bytes with the terminator.
#ifdef _WIN32
constexpr size_t kLongestPathChars = 260;
#else
constexpr size_t kLongestPathChars = 4095;
#endif

PathParts SplitPath(const std::wstring& path);
std::wstring JoinPath(const PathParts& parts);

// True for a name without a folder or drive in it (no separator), neither
// "." nor "..": the name of a file in a folder named elsewhere.
bool IsPlainFileName(const std::wstring& name);

// True when this system allows `name` as a file name: Windows refuses the
// characters < > : " / \ | ? * and control characters, a name that ends in
// a dot or a blank, and the device names (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, with any extension); POSIX refuses only '/' and NUL.
bool IsAllowedFileName(const std::wstring& name);

// True when this system can hold a file name this long: 255 bytes of the
// name's own coding on POSIX, 255 UTF-16 units on Windows.
bool FileNameFitsSystem(const std::wstring& name);

// The file name as this system compares names: Windows ignores case, POSIX
// compares bytes. For names of files that do not exist yet; whether two
// existing paths are one file is asked of the files (IsSameFile).
std::wstring FileNameKey(const std::wstring& name);

}  // namespace platform
