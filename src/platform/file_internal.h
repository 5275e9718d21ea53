// Helpers shared by the platform's file sources; not for use outside
// src/platform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace platform {
namespace internal {

#ifdef _WIN32
// Sets errno from the thread's last Windows error, so that a failed Win32
// call reports through LastErrorNumber and ErrorText like a run time call.
void SetErrnoFromLastError();
// The size and last write time of an open handle.
FileStamp StampOfHandle(HANDLE handle);
#else
// The bytes of a POSIX path (see FileNameToBytes).
std::string NativePath(const std::wstring& path);
// The size and last write time (nanoseconds) of what stat or fstat found.
FileStamp StampOfStat(const struct stat& info);
#endif

// Removes the file at `path` when it is a regular file last written at
// least `min_age_seconds` ago that no process holds (TemporaryFileLock).
bool RemoveIfUnheld(const std::wstring& path, int64_t min_age_seconds);

}  // namespace internal
}  // namespace platform
