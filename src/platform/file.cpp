// Files over the C run time's streams with 64-bit positions: _wfopen and
// _fseeki64 on Windows; fopen of the UTF-8 path and fseeko with a 64-bit
// off_t elsewhere.
#ifndef _WIN32
#define _FILE_OFFSET_BITS 64
#endif

#include "platform/file.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");
#endif

namespace platform {
namespace {

FILE* Stream(void* handle) { return static_cast<FILE*>(handle); }

#ifdef _WIN32
const wchar_t* ModeText(FileMode mode) {
  switch (mode) {
    case FileMode::READ: return L"rb";
    case FileMode::WRITE_TRUNCATE: return L"wb";
    case FileMode::READ_WRITE: return L"r+b";
  }
  return L"rb";
}
#else
const char* ModeText(FileMode mode) {
  switch (mode) {
    case FileMode::READ: return "rb";
    case FileMode::WRITE_TRUNCATE: return "wb";
    case FileMode::READ_WRITE: return "r+b";
  }
  return "rb";
}
#endif

int Whence(SeekOrigin origin) {
  switch (origin) {
    case SeekOrigin::FROM_START: return SEEK_SET;
    case SeekOrigin::FROM_CURRENT: return SEEK_CUR;
    case SeekOrigin::FROM_END: return SEEK_END;
  }
  return SEEK_SET;
}

}  // namespace

File::~File() { Close(); }

bool File::Open(const std::wstring& path, FileMode mode) {
  Close();
#ifdef _WIN32
  handle_ = _wfopen(path.c_str(), ModeText(mode));
#else
  handle_ = std::fopen(WideToUtf8(path).c_str(), ModeText(mode));
#endif
  if (handle_ != nullptr && mode == FileMode::WRITE_TRUNCATE) {
    // Without the memory the stream keeps its own buffer.
    write_buffer_ = static_cast<char*>(std::malloc(kWriteBufferBytes));
    if (write_buffer_ != nullptr &&
        std::setvbuf(Stream(handle_), write_buffer_, _IOFBF, kWriteBufferBytes) != 0) {
      std::free(write_buffer_);
      write_buffer_ = nullptr;
    }
  }
  return handle_ != nullptr;
}

size_t File::Read(void* buffer, size_t count) {
  if (!handle_ || count == 0) return 0;
  return std::fread(buffer, 1, count, Stream(handle_));
}

size_t File::Write(const void* buffer, size_t count) {
  if (!handle_ || count == 0) return 0;
  return std::fwrite(buffer, 1, count, Stream(handle_));
}

bool File::Seek(int64_t offset, SeekOrigin origin) {
  if (!handle_) return false;
#ifdef _WIN32
  return _fseeki64(Stream(handle_), offset, Whence(origin)) == 0;
#else
  return fseeko(Stream(handle_), static_cast<off_t>(offset), Whence(origin)) == 0;
#endif
}

int64_t File::Tell() {
  if (!handle_) return -1;
#ifdef _WIN32
  return _ftelli64(Stream(handle_));
#else
  return static_cast<int64_t>(ftello(Stream(handle_)));
#endif
}

bool File::Flush() { return handle_ && std::fflush(Stream(handle_)) == 0; }

bool File::HasError() const { return handle_ && std::ferror(Stream(handle_)) != 0; }

bool File::Close() {
  if (!handle_) return true;
  int result = std::fclose(Stream(handle_));
  handle_ = nullptr;
  std::free(write_buffer_);  // after the close has written it out
  write_buffer_ = nullptr;
  return result == 0;
}

#ifdef _WIN32

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access rights are needed to read the identity; share everything so
  // that an open clip or source does not get in the way.
  HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BOOL ok = GetFileInformationByHandle(handle, info);
  CloseHandle(handle);
  return ok != FALSE;
}
}  // namespace

bool IsSameFile(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!FileIdentity(a, &ia) || !FileIdentity(b, &ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool RemoveFile(const std::wstring& path) { return _wremove(path.c_str()) == 0; }

bool MakeHardLink(const std::wstring& existing, const std::wstring& link_path) {
  return CreateHardLinkW(link_path.c_str(), existing.c_str(), nullptr) != FALSE;
}

std::wstring ErrorText(int error_number) {
  const wchar_t* text = _wcserror(error_number);
  return text ? std::wstring(text) : std::wstring();
}

bool MakeDirectory(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

std::wstring MakeTempDirectory() {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) return std::wstring();
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    wchar_t name[64];
    std::swprintf(name, 64, L"trimlet-%lu-%lu-%u",
                  static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetTickCount()), counter++);
    std::wstring path = std::wstring(base) + name;
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::wstring();
}

bool RemoveTree(const std::wstring& path) {
  if (path.empty()) return false;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  return RemoveDirectoryW(path.c_str()) != FALSE;
}

#else  // POSIX

bool PathExists(const std::wstring& path) {
  struct stat info;
  return stat(WideToUtf8(path).c_str(), &info) == 0;
}

bool IsDirectory(const std::wstring& path) {
  struct stat info;
  return stat(WideToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSameFile(const std::wstring& a, const std::wstring& b) {
  struct stat ia, ib;
  if (stat(WideToUtf8(a).c_str(), &ia) != 0 || stat(WideToUtf8(b).c_str(), &ib) != 0) return false;
  return ia.st_dev == ib.st_dev && ia.st_ino == ib.st_ino;
}

bool RemoveFile(const std::wstring& path) { return std::remove(WideToUtf8(path).c_str()) == 0; }

bool MakeHardLink(const std::wstring& existing, const std::wstring& link_path) {
  return ::link(WideToUtf8(existing).c_str(), WideToUtf8(link_path).c_str()) == 0;
}

std::wstring ErrorText(int error_number) {
  // The system text comes in the locale's multibyte coding.
  const char* text = std::strerror(error_number);
  if (!text) return std::wstring();
  std::mbstate_t state{};
  const char* source = text;
  size_t n = std::mbsrtowcs(nullptr, &source, 0, &state);
  if (n == static_cast<size_t>(-1)) return Utf8ToWide(text);
  std::wstring out(n, L'\0');
  source = text;
  state = std::mbstate_t{};
  std::mbsrtowcs(&out[0], &source, n, &state);
  return out;
}

bool MakeDirectory(const std::wstring& path) { return mkdir(WideToUtf8(path).c_str(), 0777) == 0; }

std::wstring MakeTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trimlet-XXXXXX";
  if (!mkdtemp(&pattern[0])) return std::wstring();
  return Utf8ToWide(pattern);
}

namespace {
// Works on the bytes of the names, so that no name is lost to a conversion.
bool RemoveTreeNarrow(const std::string& path) {
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat info;
      if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        RemoveTreeNarrow(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(dir);
  }
  return rmdir(path.c_str()) == 0;
}
}  // namespace

bool RemoveTree(const std::wstring& path) {
  return !path.empty() && RemoveTreeNarrow(WideToUtf8(path));
}

#endif

int LastErrorNumber() { return errno; }

}  // namespace platform
