// Files opened by wide path, raw bytes, with 64-bit positions on every target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class FileMode { READ, WRITE_TRUNCATE, READ_WRITE };
enum class SeekOrigin { FROM_START, FROM_CURRENT, FROM_END };

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // A stream opened WRITE_TRUNCATE gets a buffer of this size, so that the
  // many small writes of a frame-by-frame copy reach the system in large
  // pieces; the default stream buffer is a few KiB.
  static constexpr size_t kWriteBufferBytes = 1048576;

  // Opens (and for WRITE_TRUNCATE creates or truncates) the path.
  // On failure the run time's error number is kept in errno.
  [[nodiscard]] bool Open(const std::wstring& path, FileMode mode);
  bool IsOpen() const { return handle_ != nullptr; }

  size_t Read(void* buffer, size_t count);
  size_t Write(const void* buffer, size_t count);
  [[nodiscard]] bool Seek(int64_t offset, SeekOrigin origin);
  // Current position, or -1 on failure.
  int64_t Tell();
  [[nodiscard]] bool Flush();
  // The stream's error indicator.
  bool HasError() const;
  // Closes the file; false when the close reported an error.
  bool Close();

 private:
  void* handle_ = nullptr;  // FILE*
  char* write_buffer_ = nullptr;  // the WRITE_TRUNCATE stream's buffer, owned
};

bool PathExists(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// True when both paths exist and name the same file (device and inode on
// POSIX, volume serial and file index on Windows).
bool IsSameFile(const std::wstring& a, const std::wstring& b);
bool RemoveFile(const std::wstring& path);
// A second name for an existing file (tests of file identity).
bool MakeHardLink(const std::wstring& existing, const std::wstring& link);

// The run time's error number of the last failed call, and its system text.
int LastErrorNumber();
std::wstring ErrorText(int error_number);

// Creates one directory (its parent must exist).
bool MakeDirectory(const std::wstring& path);
// A new empty directory for scratch files (tests, benchmarks).
std::wstring MakeTempDirectory();
// Removes a directory and everything below it.
bool RemoveTree(const std::wstring& path);

}  // namespace platform
