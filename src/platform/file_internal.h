// Helpers shared by the platform's file sources; not for use outside
// src/platform.
#pragma once

#include <string>

namespace platform {
namespace internal {

#ifdef _WIN32
// Sets errno from the thread's last Windows error, so that a failed Win32
// call reports through LastErrorNumber and ErrorText like a run time call.
void SetErrnoFromLastError();
#else
// The bytes of a POSIX path (see FileNameToBytes).
std::string NativePath(const std::wstring& path);
#endif

}  // namespace internal
}  // namespace platform
