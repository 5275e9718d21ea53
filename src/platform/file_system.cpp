// The file-system services beside the File streams: kinds and identities of
// paths, links, temporary files, replacing a file in one step, directories.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <random>

#include "platform/file.h"
#include "platform/file_internal.h"
#include "platform/path.h"
#include "platform/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Names of temporary files: ".trimlet-" and 12 hexadecimal digits, ".part".
constexpr wchar_t kTemporaryPrefix[] = L".trimlet-";
// The name prefix and this extension give 9 and 5 characters, so every temporary name is 26
// characters long, which IsTemporaryName checks before anything else.
constexpr wchar_t kTemporaryExtension[] = L".part";
// CreateTemporaryBeside tries at most this many names, and only while each failure is EEXIST. Any
// other error ends the loop at once.
constexpr int kTemporaryAttempts = 100;

// 48 bits that another process cannot guess; the clock and a counter only
// where the system offers no random source.
uint64_t UnpredictableBits() {
  // Shifted into bits 40 to 47, so two calls within one clock tick still differ when no random
  // source works. Only the low 8 bits of the count survive the final mask.
  static unsigned counter = 0;
  uint64_t bits = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  (uint64_t(++counter) << 40);
  // Constructing or calling std::random_device can throw when the system has no source. The catch
  // keeps the clock and counter bits alone.
  try {
    // One source for the process: opening one probes the processor, which
    // under a hypervisor costs more than the rest of a short clip.
    static std::mutex guard;
    // The single static source is shared by every thread, so each draw is serialized.
    const std::lock_guard<std::mutex> lock(guard);
    static std::random_device source;
    // source() returns unsigned int. One draw is placed from bit 16 upward and the other in the
    // low bits, and the two overlap before the mask.
    bits ^= (uint64_t(source()) << 16) ^ uint64_t(source());
  } catch (...) {
  }
  // Keeps 48 bits, which %012llx prints as exactly 12 digits. For example, 0xabc prints as
  // 000000000abc.
  return bits & 0xFFFFFFFFFFFFull;
}

// A name that TemporaryNameBeside makes.
bool IsTemporaryName(const std::wstring& name) {
  const std::wstring prefix = kTemporaryPrefix;
  const std::wstring extension = kTemporaryExtension;
  constexpr size_t kDigits = 12;
  // For example, a name with 11 digits is 25 characters long and is rejected here.
  if (name.size() != prefix.size() + kDigits + extension.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(prefix.size() + kDigits, extension.size(), extension) != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + kDigits; ++i) {
    // iswxdigit also accepts upper-case digits, although names made here are lower case.
    if (!std::iswxdigit(name[i])) return false;
  }
  return true;
}

// Keeps the drive and directory of `path` and replaces only its name and extension, so the
// temporary file lands in the same directory. The extension already starts with a dot, so JoinPath
// adds none.
std::wstring TemporaryNameBeside(const std::wstring& path) {
  PathParts parts = SplitPath(path);
  // 16 wide characters hold the 12 digits and the terminator.
  wchar_t digits[16];
  std::swprintf(digits, 16, L"%012llx", static_cast<unsigned long long>(UnpredictableBits()));
  parts.name = std::wstring(kTemporaryPrefix) + digits;
  parts.extension = kTemporaryExtension;
  return JoinPath(parts);
}

}  // namespace

// On success `file` is open on a new file and `temp_path` names it. On failure errno holds the
// File's error number, so LastErrorNumber and ErrorText can report it; after 100 taken names that
// number is EEXIST.
bool CreateTemporaryBeside(const std::wstring& path, File* file, std::wstring* temp_path) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::wstring name = TemporaryNameBeside(path);
    if (file->Open(name, FileMode::CREATE_EXCLUSIVE)) {
      *temp_path = name;
      return true;
    }
    // Only a name that already exists is worth another try. Any other error would repeat with
    // every name.
    if (file->ErrorNumber() != EEXIST) break;
  }
  errno = file->ErrorNumber();
  return false;
}

// Only names matching the temporary pattern exactly are considered, and RemoveIfUnheld decides
// each one. The result lists the paths actually removed; a file that is too young, held, or gone
// is skipped silently.
std::vector<std::wstring> RemoveLeftOverTemporaryFiles(const std::wstring& folder,
                                                       int64_t min_age_seconds) {
  std::vector<std::wstring> removed;
  // With '.' the joined paths read ./name, so the listing and the removal both look in the current
  // directory.
  const std::wstring base = folder.empty() ? std::wstring(L".") : folder;
  for (const std::wstring& name : ListDirectory(base)) {
    if (!IsTemporaryName(name)) continue;
    PathParts parts;
    parts.directory = base;
    parts.name = name;
    const std::wstring path = JoinPath(parts);
    if (internal::RemoveIfUnheld(path, min_age_seconds)) removed.push_back(path);
  }
  return removed;
}

// IdentityOf follows links on both systems, so a link and its target count as the same file.
bool IsSameFile(const std::wstring& a, const std::wstring& b) {
  return IdentityOf(a) == IdentityOf(b);
}

// KindOf follows links, so a link whose target is missing counts as missing.
bool PathExists(const std::wstring& path) { return KindOf(path) != PathKind::MISSING; }

bool IsDirectory(const std::wstring& path) { return KindOf(path) == PathKind::DIRECTORY; }

// Reads errno as left by the last failing call, including values set by SetErrnoFromLastError.
int LastErrorNumber() { return errno; }

#ifdef _WIN32

namespace internal {

// Groups of Win32 codes map to the nearest errno value. Any code not listed, including zero,
// becomes EIO.
void SetErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      errno = ENOENT;
      break;
    // Sharing and lock violations map to EACCES, so a file held open by another process reads as a
    // permission error.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    case ERROR_NOT_SAME_DEVICE:
      errno = EXDEV;
      break;
    default:
      errno = EIO;
      break;
  }
}

// A handle that cannot be queried gives the default stamp, with `known` unset. `modified` is the
// raw FILETIME count of 100-nanosecond ticks, not nanoseconds as on POSIX.
FileStamp StampOfHandle(HANDLE handle) {
  FileStamp stamp;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return stamp;
  stamp.known = true;
  // Joins two 32-bit halves. For example, high 1 and low 0 give 4294967296 bytes.
  stamp.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.modified = int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                           info.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

// NOTE: a file that its writer still has open cannot be deleted (the
// writer shares no delete access), so a successful delete is the test.
bool RemoveIfUnheld(const std::wstring& path, int64_t min_age_seconds) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  // Directories and reparse points, links among them, are left alone.
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
    return false;
  }
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const auto ticks = [](const FILETIME& t) {
    return int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  constexpr int64_t kTicksPerSecond = 10000000;  // FILETIME counts 100 ns
  // For example, a file written 90 seconds ago is 900000000 ticks old. With min_age_seconds 60 the
  // limit is 600000000, so it goes on to the delete.
  if (ticks(now_time) - ticks(data.ftLastWriteTime) < min_age_seconds * kTicksPerSecond) {
    return false;
  }
  return DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace internal

namespace {

// Opens the path for its attributes only (no access rights are needed); with
// `entry`, a link is opened itself instead of its target.
HANDLE OpenForAttributes(const std::wstring& path, bool entry) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a directory. The share flags let the open
  // succeed while others read, write or delete the file.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (entry ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

// The volume serial number and the 64-bit file index stay `unknown` when the path cannot be opened
// or queried.
FileIdentity IdentityOfPath(const std::wstring& path, bool entry) {
  FileIdentity identity;
  HANDLE handle = OpenForAttributes(path, entry);
  if (handle == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info)) {
    identity.known = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  CloseHandle(handle);
  return identity;
}

}  // namespace

// Follows links. A handle that opens but is not a disk file, such as a console or a pipe, counts
// as OTHER.
PathKind KindOf(const std::wstring& path) {
  HANDLE handle = OpenForAttributes(path, false);
  if (handle == INVALID_HANDLE_VALUE) return PathKind::MISSING;
  PathKind kind = PathKind::OTHER;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)) {
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::DIRECTORY
                                                              : PathKind::REGULAR;
  }
  CloseHandle(handle);
  return kind;
}

// Looks at the entry itself: any reparse point counts as a symbolic link. Only an entry that is
// neither a directory nor a device is opened by KindOf to tell a regular file from other kinds.
PathKind EntryKindOf(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::MISSING;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::SYMBOLIC_LINK;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::DIRECTORY;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::OTHER;
  return KindOf(path);
}

FileIdentity IdentityOf(const std::wstring& path) { return IdentityOfPath(path, false); }

FileStamp StampOf(const std::wstring& path) {
  HANDLE handle = OpenForAttributes(path, false);
  if (handle == INVALID_HANDLE_VALUE) return FileStamp();
  const FileStamp stamp = internal::StampOfHandle(handle);
  CloseHandle(handle);
  return stamp;
}

// Holds nothing on Windows, where RemoveIfUnheld relies on the delete failing while a writer keeps
// the file open.
bool TemporaryFileLock::Hold(const std::wstring&) { return true; }

void TemporaryFileLock::Release() {}

FileIdentity EntryIdentityOf(const std::wstring& path) { return IdentityOfPath(path, true); }

bool RemoveFile(const std::wstring& path) { return _wremove(path.c_str()) == 0; }

// CreateHardLinkW takes the new link first and the existing file second.
bool MakeHardLink(const std::wstring& existing, const std::wstring& link_path) {
  return CreateHardLinkW(link_path.c_str(), existing.c_str(), nullptr) != FALSE;
}

bool MakeSymbolicLink(const std::wstring& target, const std::wstring& link_path) {
  // Without developer mode only an administrator may make links.
  constexpr DWORD kAllowUnprivileged = 0x2;
  if (!CreateSymbolicLinkW(link_path.c_str(), target.c_str(), kAllowUnprivileged) &&
      !CreateSymbolicLinkW(link_path.c_str(), target.c_str(), 0)) {
    return false;
  }
  // NOTE: some emulations of Windows make a link that does not lead to its
  // target (or is not seen as a link): that is no link for the tests.
  if (EntryKindOf(link_path) == PathKind::SYMBOLIC_LINK &&
      IdentityOf(link_path) == IdentityOf(target)) {
    return true;
  }
  // Removes the entry just made, since the check above found it unusable.
  DeleteFileW(link_path.c_str());
  return false;
}

// Windows offers neither a FIFO nor a device node here, so this call and MakeNullDeviceNode always
// return false.
bool MakeFifo(const std::wstring&) { return false; }

bool MakeNullDeviceNode(const std::wstring&) { return false; }

bool RenameOver(const std::wstring& from, const std::wstring& to) {
  // MOVEFILE_REPLACE_EXISTING lets the move replace `to`. MOVEFILE_WRITE_THROUGH returns only
  // after the move is flushed to disk.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  internal::SetErrnoFromLastError();
  return false;
}

std::wstring ErrorText(int error_number) {
  const wchar_t* text = _wcserror(error_number);
  return text ? std::wstring(text) : std::wstring();
}

bool MakeDirectory(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

// Names combine the process id, the tick count and a counter. A name already taken moves on to the
// next counter value; any other failure returns an empty string.
std::wstring MakeTempDirectory() {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  // Zero means failure. A result above MAX_PATH is the length the buffer would have needed.
  if (n == 0 || n > MAX_PATH) return std::wstring();
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    wchar_t name[64];
    std::swprintf(name, 64, L"trimlet-%lu-%lu-%u",
                  static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetTickCount()), counter++);
    // GetTempPathW's result ends in a backslash, so the name is appended directly.
    std::wstring path = std::wstring(base) + name;
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::wstring();
}

std::vector<std::wstring> ListDirectory(const std::wstring& path) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  const bool ends_in_separator = !path.empty() && (path.back() == L'\\' || path.back() == L'/');
  HANDLE find = FindFirstFileW((path + (ends_in_separator ? L"*" : L"\\*")).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = data.cFileName;
    // Dropping the dot entries keeps RemoveTree from walking into the directory itself or its
    // parent.
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// Works depth first. Failures on children are ignored, so the result is that of removing `path`
// itself, which fails while any child remains.
bool RemoveTree(const std::wstring& path) {
  if (path.empty()) return false;
  for (const std::wstring& name : ListDirectory(path)) {
    std::wstring child = path + L"\\" + name;
    DWORD attributes = GetFileAttributesW(child.c_str());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      RemoveTree(child);
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveDirectoryW(child.c_str());  // a link to a directory: the link only
    } else {
      // Clears read-only and other attributes that would make DeleteFileW fail.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(child.c_str());
    }
  }
  return RemoveDirectoryW(path.c_str()) != FALSE;
}

#else  // POSIX

namespace internal {

std::string NativePath(const std::wstring& path) { return FileNameToBytes(path); }

FileStamp StampOfStat(const struct stat& info) {
  FileStamp stamp;
  stamp.known = true;
  stamp.size = uint64_t(info.st_size);
  // Nanoseconds since the epoch. For example, 2 s and 5 ns give 2000000005.
  stamp.modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
  return stamp;
}

// NOTE: the lock is taken on a descriptor of our own and the entry is
// checked to be that same file before it goes, so that a file put in its
// place meanwhile is never removed.
bool RemoveIfUnheld(const std::wstring& wide_path, int64_t min_age_seconds) {
  const std::string path = NativePath(wide_path);
  // O_NOFOLLOW makes a link at the path fail to open, so nothing is removed through a link.
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat held;
  struct stat entry;
  bool removed = false;
  // The checks run in order: a regular file, old enough in whole seconds, no flock held by anyone
  // (TemporaryFileLock takes the same lock), and the entry still this file by device and inode.
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      std::time(nullptr) - held.st_mtim.tv_sec >= min_age_seconds &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &entry) == 0 &&
      entry.st_dev == held.st_dev && entry.st_ino == held.st_ino) {
    removed = unlink(path.c_str()) == 0;
  }
  // Closing the descriptor also drops the lock taken above.
  close(fd);
  return removed;
}

}  // namespace internal

namespace {

using internal::NativePath;

// FIFOs, sockets and device nodes all count as OTHER.
PathKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::REGULAR;
  if (S_ISDIR(mode)) return PathKind::DIRECTORY;
  if (S_ISLNK(mode)) return PathKind::SYMBOLIC_LINK;
  return PathKind::OTHER;
}

// Takes the stat result, so a failed call yields the default unknown identity without reading
// `info`.
FileIdentity IdentityOfStat(int result, const struct stat& info) {
  FileIdentity identity;
  if (result != 0) return identity;
  identity.known = true;
  identity.device = uint64_t(info.st_dev);
  identity.index = uint64_t(info.st_ino);
  return identity;
}

}  // namespace

PathKind KindOf(const std::wstring& path) {
  struct stat info;
  return stat(NativePath(path).c_str(), &info) == 0 ? KindOfMode(info.st_mode)
                                                     : PathKind::MISSING;
}

PathKind EntryKindOf(const std::wstring& path) {
  struct stat info;
  return lstat(NativePath(path).c_str(), &info) == 0 ? KindOfMode(info.st_mode)
                                                      : PathKind::MISSING;
}

FileIdentity IdentityOf(const std::wstring& path) {
  struct stat info;
  return IdentityOfStat(stat(NativePath(path).c_str(), &info), info);
}

FileIdentity EntryIdentityOf(const std::wstring& path) {
  struct stat info;
  return IdentityOfStat(lstat(NativePath(path).c_str(), &info), info);
}

FileStamp StampOf(const std::wstring& path) {
  struct stat info;
  if (stat(NativePath(path).c_str(), &info) != 0) return FileStamp();
  return internal::StampOfStat(info);
}

// The exclusive flock lasts while the descriptor stays open, and RemoveIfUnheld in any process
// skips the file meanwhile. If another process holds the lock, this returns false and holds
// nothing.
bool TemporaryFileLock::Hold(const std::wstring& path) {
  Release();
  descriptor_ = open(NativePath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor_ < 0) return false;
  if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return true;
  Release();
  return false;
}

void TemporaryFileLock::Release() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}

// std::remove also removes an empty directory on POSIX.
bool RemoveFile(const std::wstring& path) { return std::remove(NativePath(path).c_str()) == 0; }

bool MakeHardLink(const std::wstring& existing, const std::wstring& link_path) {
  return ::link(NativePath(existing).c_str(), NativePath(link_path).c_str()) == 0;
}

// symlink stores `target` as given, so a relative target resolves from the link's directory.
bool MakeSymbolicLink(const std::wstring& target, const std::wstring& link_path) {
  return ::symlink(NativePath(target).c_str(), NativePath(link_path).c_str()) == 0;
}

// Modes here and in MakeDirectory are narrowed further by the process umask.
bool MakeFifo(const std::wstring& path) { return mkfifo(NativePath(path).c_str(), 0600) == 0; }

bool MakeNullDeviceNode(const std::wstring& path) {
  constexpr unsigned kMemoryMajor = 1;  // Linux: 1,3 is /dev/null
  constexpr unsigned kNullMinor = 3;
  // Creating a device node usually needs privilege. Without it mknod fails and this returns false.
  return mknod(NativePath(path).c_str(), S_IFCHR | 0666, makedev(kMemoryMajor, kNullMinor)) == 0;
}

bool RenameOver(const std::wstring& from, const std::wstring& to) {
  // Replaces `to` in one step within one file system. Across file systems rename fails with EXDEV.
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

std::wstring ErrorText(int error_number) {
  // The system text comes in the locale's multibyte coding.
  const char* text = std::strerror(error_number);
  if (!text) return std::wstring();
  std::mbstate_t state{};
  const char* source = text;
  // The first pass only counts wide characters. A result of (size_t)-1 means the text does not
  // decode in the current locale, so it is read as UTF-8 instead.
  size_t n = std::mbsrtowcs(nullptr, &source, 0, &state);
  if (n == static_cast<size_t>(-1)) return Utf8ToWide(text);
  std::wstring out(n, L'\0');
  // The counting pass advanced the pointer and the shift state, so both restart. `n` excludes the
  // terminator, which std::wstring supplies.
  source = text;
  state = std::mbstate_t{};
  std::mbsrtowcs(&out[0], &source, n, &state);
  return out;
}

bool MakeDirectory(const std::wstring& path) { return mkdir(NativePath(path).c_str(), 0777) == 0; }

std::wstring MakeTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X's and creates the directory with
  // mode 0700.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trimlet-XXXXXX";
  if (!mkdtemp(&pattern[0])) return std::wstring();
  return FileNameFromBytes(pattern);
}

std::vector<std::wstring> ListDirectory(const std::wstring& path) {
  std::vector<std::wstring> names;
  DIR* dir = opendir(NativePath(path).c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(FileNameFromBytes(name));
  }
  closedir(dir);
  return names;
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
      // lstat, not stat: a link to a directory is unlinked itself and never followed.
      if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        RemoveTreeNarrow(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(dir);
  }
  // A directory that cannot be opened is still tried with rmdir, which succeeds only when it is
  // empty.
  return rmdir(path.c_str()) == 0;
}
}  // namespace

bool RemoveTree(const std::wstring& path) {
  // An empty path is refused rather than passed on as an empty name.
  return !path.empty() && RemoveTreeNarrow(NativePath(path));
}

#endif

}  // namespace platform
