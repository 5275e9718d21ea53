// Files over the C run time's streams with 64-bit positions: _wfopen and
// _fseeki64 on Windows; the path's bytes and fseeko with a 64-bit off_t
// elsewhere. The file-system services are in file_system.cpp.
#ifndef _WIN32
#define _FILE_OFFSET_BITS 64
#endif

#include "platform/file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/file_internal.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sendfile.h>
#endif
static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");
#endif

namespace platform {
namespace {

FILE* Stream(void* handle) { return static_cast<FILE*>(handle); }

// The injected write fault of the tests, if any.
bool write_fault_set = false;
WriteFault write_fault;

bool IsWriteMode(FileMode mode) { return mode != FileMode::READ; }

// What CopyBySystem gives when the system cannot copy between these files.
constexpr uint64_t kNoSystemCopy = ~uint64_t(0);

int Whence(SeekOrigin origin) {
  switch (origin) {
    case SeekOrigin::FROM_START: return SEEK_SET;
    case SeekOrigin::FROM_CURRENT: return SEEK_CUR;
    case SeekOrigin::FROM_END: return SEEK_END;
  }
  return SEEK_SET;
}

#ifdef _WIN32

// A stream over a Win32 handle; the handle is closed on failure.
FILE* StreamOverHandle(HANDLE handle, int flags, const char* mode) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* stream = _fdopen(fd, mode);
  if (!stream) _close(fd);
  return stream;
}

FILE* OpenRegularForReading(const std::wstring& path) {
  FILE* stream = _wfopen(path.c_str(), L"rb");
  if (!stream) return nullptr;
  // A device name (CON, NUL, COM1) opens as a character device.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    std::fclose(stream);
    errno = EINVAL;
    return nullptr;
  }
  return stream;
}

FILE* CreateNew(const std::wstring& path) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    internal::SetErrnoFromLastError();
    return nullptr;
  }
  return StreamOverHandle(handle, _O_WRONLY, "wb");
}

FILE* OpenStream(const std::wstring& path, FileMode mode) {
  switch (mode) {
    case FileMode::READ: return OpenRegularForReading(path);
    case FileMode::WRITE_TRUNCATE: return _wfopen(path.c_str(), L"wb");
    case FileMode::READ_WRITE: return _wfopen(path.c_str(), L"r+b");
    case FileMode::CREATE_EXCLUSIVE: return CreateNew(path);
  }
  return nullptr;
}

#else  // POSIX

// A stream over a descriptor; the descriptor is closed on failure.
FILE* StreamOverDescriptor(int fd, const char* mode) {
  FILE* stream = fdopen(fd, mode);
  if (!stream) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return stream;
}

// NOTE: opened without waiting (a FIFO with no writer would block a plain
// open for ever), then checked on the open descriptor, so that a path
// swapped between a look and the open cannot slip through.
FILE* OpenRegularForReading(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    const int error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return StreamOverDescriptor(fd, "rb");
}

FILE* CreateNew(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return StreamOverDescriptor(fd, "wb");
}

FILE* OpenStream(const std::wstring& wide_path, FileMode mode) {
  const std::string path = internal::NativePath(wide_path);
  switch (mode) {
    case FileMode::READ: return OpenRegularForReading(path);
    case FileMode::WRITE_TRUNCATE: return std::fopen(path.c_str(), "wb");
    case FileMode::READ_WRITE: return std::fopen(path.c_str(), "r+b");
    case FileMode::CREATE_EXCLUSIVE: return CreateNew(path);
  }
  return nullptr;
}

#endif

}  // namespace

void InjectWriteFault(const WriteFault& fault) {
  write_fault = fault;
  write_fault_set = true;
}

void ClearWriteFault() { write_fault_set = false; }

File::~File() { Close(); }

bool File::Fail() {
  error_number_ = errno != 0 ? errno : EIO;
  return false;
}

bool File::Open(const std::wstring& path, FileMode mode) {
  Close();
  error_number_ = 0;
  bytes_written_ = 0;
  errno = 0;
  handle_ = OpenStream(path, mode);
  if (handle_ == nullptr) return Fail();
  if (IsWriteMode(mode)) {
    writable_ = true;
    // Without the memory the stream keeps its own buffer.
    write_buffer_ = static_cast<char*>(std::malloc(kWriteBufferBytes));
    if (write_buffer_ != nullptr &&
        std::setvbuf(Stream(handle_), write_buffer_, _IOFBF, kWriteBufferBytes) != 0) {
      std::free(write_buffer_);
      write_buffer_ = nullptr;
    }
  }
  return true;
}

size_t File::Read(void* buffer, size_t count) {
  if (!handle_ || count == 0) return 0;
  return std::fread(buffer, 1, count, Stream(handle_));
}

// An injected fault lets through the bytes up to its limit.
bool File::WriteFaultHit(size_t count, size_t* allowed) {
  if (!write_fault_set || bytes_written_ + count <= write_fault.accepted_bytes) return false;
  const uint64_t limit = write_fault.accepted_bytes;
  *allowed = bytes_written_ < limit ? size_t(limit - bytes_written_) : 0;
  return true;
}

size_t File::Write(const void* buffer, size_t count) {
  if (!handle_ || count == 0) return 0;
  size_t allowed = count;
  const bool fault = WriteFaultHit(count, &allowed);
  errno = 0;
  size_t written = allowed > 0 ? std::fwrite(buffer, 1, allowed, Stream(handle_)) : 0;
  bytes_written_ += written;
  if (fault) errno = write_fault.error_number;
  if (written < count) Fail();
  return written;
}

bool File::Seek(int64_t offset, SeekOrigin origin) {
  if (!handle_) return false;
#ifdef _WIN32
  if (_fseeki64(Stream(handle_), offset, Whence(origin)) != 0) return Fail();
#else
  if (fseeko(Stream(handle_), static_cast<off_t>(offset), Whence(origin)) != 0) return Fail();
#endif
  return true;
}

int64_t File::Tell() {
  if (!handle_) return -1;
#ifdef _WIN32
  return _ftelli64(Stream(handle_));
#else
  return static_cast<int64_t>(ftello(Stream(handle_)));
#endif
}

bool File::Flush() {
  if (!handle_) return false;
  if (writable_ && write_fault_set && write_fault.fail_flush) {
    errno = write_fault.error_number;
    return Fail();
  }
  errno = 0;
  if (std::fflush(Stream(handle_)) != 0) return Fail();
  return true;
}

#ifdef _WIN32

// NOTE: the stream's position is put back, so that a reader of the same
// stream goes on where it was.
size_t File::ReadAt(uint64_t offset, void* buffer, size_t count) {
  if (!handle_ || count == 0 || offset > uint64_t(INT64_MAX)) return 0;
  FILE* stream = Stream(handle_);
  const int64_t resume = _ftelli64(stream);
  if (resume < 0 || _fseeki64(stream, int64_t(offset), SEEK_SET) != 0) return 0;
  const size_t got = std::fread(buffer, 1, count, stream);
  const bool had_error = std::ferror(stream) != 0;
  (void)_fseeki64(stream, resume, SEEK_SET);  // clears the end-of-file indicator
  if (had_error) errno = EIO;
  return got;
}

uint64_t File::CopyBySystem(File&, uint64_t, uint64_t) { return kNoSystemCopy; }

#else

size_t File::ReadAt(uint64_t offset, void* buffer, size_t count) {
  if (!handle_ || count == 0 || offset > uint64_t(INT64_MAX)) return 0;
  const int fd = fileno(Stream(handle_));
  size_t got = 0;
  while (got < count) {
    const ssize_t n = pread(fd, static_cast<char*>(buffer) + got, count - got,
                            off_t(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  return got;
}

// copy_file_range where the kernel copies between the two files (the same
// file system), else sendfile (any regular files): the bytes go from the
// source's pages to the clip's without passing through this process.
uint64_t File::CopyBySystem(File& source, uint64_t offset, uint64_t count) {
#ifdef __linux__
  const int in = fileno(Stream(source.handle_));
  const int out = fileno(Stream(handle_));
  constexpr size_t kLargestCall = size_t(1) << 30;
  bool use_sendfile = copy_range_refused_from_ == source.handle_;
  off_t from = off_t(offset);
  uint64_t done = 0;
  while (done < count) {
    const size_t piece = size_t(count - done < kLargestCall ? count - done : kLargestCall);
    ssize_t n = use_sendfile ? sendfile(out, in, &from, piece)
                             : copy_file_range(in, &from, out, nullptr, piece, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && done == 0 && !use_sendfile &&
        (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
         errno == EBADF)) {
      use_sendfile = true;
      copy_range_refused_from_ = source.handle_;
      continue;
    }
    if (n < 0 && done == 0 && use_sendfile && (errno == EINVAL || errno == ENOSYS)) {
      return kNoSystemCopy;
    }
    if (n < 0) {
      Fail();
      break;
    }
    if (n == 0) break;  // the source ends here
    done += uint64_t(n);
  }
  // The stream keeps its own idea of the file position: it learns the new one.
  const off_t end = lseek(out, 0, SEEK_CUR);
  if (end < 0 || fseeko(Stream(handle_), end, SEEK_SET) != 0) Fail();
  return done;
#else
  (void)source;
  (void)offset;
  (void)count;
  return kNoSystemCopy;
#endif
}

#endif

uint64_t File::CopyByReading(File& source, uint64_t offset, uint64_t count) {
  char* piece = static_cast<char*>(std::malloc(kCopyPieceBytes));
  if (piece == nullptr) {
    errno = ENOMEM;
    Fail();
    return 0;
  }
  uint64_t done = 0;
  while (done < count) {
    const size_t want = size_t(count - done < kCopyPieceBytes ? count - done : kCopyPieceBytes);
    const size_t got = source.ReadAt(offset + done, piece, want);
    errno = 0;
    const size_t written = got > 0 ? std::fwrite(piece, 1, got, Stream(handle_)) : 0;
    done += written;
    if (written < got) Fail();
    if (written < got || got < want) break;
  }
  std::free(piece);
  return done;
}

bool File::FaultWithin(uint64_t count) const {
  return write_fault_set && bytes_written_ + count > write_fault.accepted_bytes;
}

uint64_t File::CopyRangeFrom(File& source, uint64_t offset, uint64_t count) {
  if (!handle_ || !source.handle_ || count == 0) return 0;
  error_number_ = 0;
  size_t allowed = size_t(count);
  const bool fault = WriteFaultHit(size_t(count), &allowed);
  // The bytes that Write buffered go first.
  errno = 0;
  if (std::fflush(Stream(handle_)) != 0) {
    Fail();
    return 0;
  }
  uint64_t copied = allowed > 0 ? CopyBySystem(source, offset, allowed) : 0;
  if (copied == kNoSystemCopy) copied = CopyByReading(source, offset, allowed);
  bytes_written_ += copied;
  if (fault && error_number_ == 0) {
    errno = write_fault.error_number;
    Fail();
  }
  return copied;
}

bool File::HasError() const { return handle_ && std::ferror(Stream(handle_)) != 0; }

bool File::Close() {
  if (!handle_) return true;
  errno = 0;
  const bool closed = std::fclose(Stream(handle_)) == 0;
  handle_ = nullptr;
  writable_ = false;
  copy_range_refused_from_ = nullptr;
  std::free(write_buffer_);  // after the close has written it out
  write_buffer_ = nullptr;
  return closed || Fail();
}

FileIdentity File::Identity() const {
  FileIdentity identity;
  if (!handle_) return identity;
#ifdef _WIN32
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(Stream(handle_))));
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return identity;
  identity.device = info.dwVolumeSerialNumber;
  identity.index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
#else
  struct stat info;
  if (fstat(fileno(Stream(handle_)), &info) != 0) return identity;
  identity.device = uint64_t(info.st_dev);
  identity.index = uint64_t(info.st_ino);
#endif
  identity.known = true;
  return identity;
}

FileStamp File::Stamp() const {
  FileStamp stamp;
  if (!handle_) return stamp;
#ifdef _WIN32
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(Stream(handle_))));
  return internal::StampOfHandle(handle);
#else
  struct stat info;
  if (fstat(fileno(Stream(handle_)), &info) != 0) return stamp;
  return internal::StampOfStat(info);
#endif
}

}  // namespace platform
