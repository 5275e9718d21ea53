// Files opened by wide path, raw bytes, with 64-bit positions on every target,
// and the file-system services around them (identity, kinds of paths,
// temporary files, replacing one file by another, directories).
//
// POSIX file names are bytes: a wide path is turned back into the bytes it
// was made from (FileNameToBytes), so that no name is lost to a conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class FileMode {
  READ,              // an existing regular file; anything else (a FIFO, a
                     // device, a socket, a directory) is refused at once
  WRITE_TRUNCATE,    // created or truncated, through links
  READ_WRITE,        // an existing file
  CREATE_EXCLUSIVE,  // a new file: fails when the path exists, even as a link
};
enum class SeekOrigin { FROM_START, FROM_CURRENT, FROM_END };

// Which file a path or handle reaches: device and inode on POSIX, volume
// serial and file index on Windows. Two known identities that are equal name
// the same file, whatever the spelling or the links that led there.
struct FileIdentity {
  bool known = false;
  uint64_t device = 0;
  uint64_t index = 0;
};
inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.index == b.index;
}

// What a change to a file shows from outside: its size and the time of its
// last write (in the system's own unit). Two known stamps that differ tell
// that the file was written, cut or replaced in between.
struct FileStamp {
  bool known = false;
  uint64_t size = 0;
  int64_t modified = 0;
};
inline bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.known && b.known && a.size == b.size && a.modified == b.modified;
}
inline bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // A stream opened for writing gets a buffer of this size, so that the many
  // small writes of a frame-by-frame copy reach the system in large pieces
  // (the default stream buffer is a few KiB); a larger one saves no time
  // that shows, and costs a fresh mapping of memory at every open where the
  // allocator maps large blocks on their own (AddressSanitizer's does).
  static constexpr size_t kWriteBufferBytes = 65536;

  // Opens the path in `mode`. On failure the system's error number is kept in
  // errno and in ErrorNumber().
  [[nodiscard]] bool Open(const std::wstring& path, FileMode mode);
  bool IsOpen() const { return handle_ != nullptr; }

  size_t Read(void* buffer, size_t count);
  // Gives the bytes accepted; fewer than `count` is a failure (ErrorNumber).
  size_t Write(const void* buffer, size_t count);
  [[nodiscard]] bool Seek(int64_t offset, SeekOrigin origin);
  // Current position, or -1 on failure.
  int64_t Tell();
  // Hands the buffered bytes to the system.
  [[nodiscard]] bool Flush();
  // The stream's error indicator.
  bool HasError() const;
  // Closes the file; false when the close reported an error.
  bool Close();
  // The identity of the open file (unknown when closed).
  FileIdentity Identity() const;
  // The size and last write time of the open file (unknown when closed).
  FileStamp Stamp() const;
  // The system's error number of the last failed operation, 0 when none.
  int ErrorNumber() const { return error_number_; }

  // Reads up to `count` bytes at `offset` without moving the stream's
  // position (nor using its buffer); gives the bytes read, fewer at the end
  // of the file or on an error (HasError stays as it was).
  size_t ReadAt(uint64_t offset, void* buffer, size_t count);
  // Appends the `count` bytes of `source` at `offset` to this file, written
  // after whatever Write has buffered, by the system's file-to-file copy
  // where both files allow it (copy_file_range, else sendfile, on Linux),
  // else by ReadAt and Write in pieces of kCopyPieceBytes. Gives the bytes
  // copied: fewer when the source ends first (no error) or when a write
  // fails (ErrorNumber; an injected write fault counts as on Write).
  uint64_t CopyRangeFrom(File& source, uint64_t offset, uint64_t count);
  static constexpr size_t kCopyPieceBytes = 1048576;
  // For tests: whether an injected write fault (InjectWriteFault) stops
  // the next `count` bytes handed to this file.
  bool FaultWithin(uint64_t count) const;

 private:
  friend class FileMap;  // maps the open file
  bool Fail();
  uint64_t CopyBySystem(File& source, uint64_t offset, uint64_t count);
  uint64_t CopyByReading(File& source, uint64_t offset, uint64_t count);
  bool WriteFaultHit(size_t count, size_t* allowed);

  void* handle_ = nullptr;        // FILE*
  char* write_buffer_ = nullptr;  // the writing stream's buffer, owned
  // The source (its FILE*) that copy_file_range refused to copy into this
  // file: later copies from it go to sendfile at once.
  const void* copy_range_refused_from_ = nullptr;
  bool writable_ = false;
  uint64_t bytes_written_ = 0;
  int error_number_ = 0;
};

// For tests: a full disk without filling one. While set, a file accepts at
// most `accepted_bytes` bytes through Write, and with `fail_flush` every
// Flush of a file opened for writing fails; both with
// `error_number` as the system's reason.
struct WriteFault {
  uint64_t accepted_bytes = UINT64_MAX;
  bool fail_flush = false;
  int error_number = 0;
};
void InjectWriteFault(const WriteFault& fault);
void ClearWriteFault();

enum class PathKind { MISSING, REGULAR, DIRECTORY, SYMBOLIC_LINK, OTHER };
// What the path reaches, links followed (never SYMBOLIC_LINK).
PathKind KindOf(const std::wstring& path);
// The directory entry itself: SYMBOLIC_LINK for a link, whatever it points at.
PathKind EntryKindOf(const std::wstring& path);

// The identity of the file the path reaches, links followed.
FileIdentity IdentityOf(const std::wstring& path);
// The size and last write time of the file the path reaches, links followed.
FileStamp StampOf(const std::wstring& path);
// The identity of the directory entry itself: a link's own, not its target's.
FileIdentity EntryIdentityOf(const std::wstring& path);

bool PathExists(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// True when both paths exist and reach the same file.
bool IsSameFile(const std::wstring& a, const std::wstring& b);
bool RemoveFile(const std::wstring& path);
// A second name for an existing file (tests of file identity).
bool MakeHardLink(const std::wstring& existing, const std::wstring& link);
// A symbolic link at `link` to `target` (tests); false where links cannot
// be made.
bool MakeSymbolicLink(const std::wstring& target, const std::wstring& link);
// A named pipe (FIFO) at `path` (tests); false where there are none.
bool MakeFifo(const std::wstring& path);
// A character device node at `path` that works as the null device (tests);
// false where there are none or the process may not make one.
bool MakeNullDeviceNode(const std::wstring& path);

// Creates a new file (CREATE_EXCLUSIVE) under an unpredictable name in the
// directory of `path`, opens it in `file` and gives its name in *temp_path.
// False (errno set) when no such file can be created.
bool CreateTemporaryBeside(const std::wstring& path, File* file, std::wstring* temp_path);

// Marks a temporary file as in use by this process until Release (or the
// lock's end), so that RemoveLeftOverTemporaryFiles of another run leaves it
// alone. POSIX: an exclusive advisory lock (flock) on a descriptor of its
// own, which outlives the closing of the written stream until the rename.
// Windows: nothing to hold; a file that its writer keeps open cannot be
// removed there.
class TemporaryFileLock {
 public:
  TemporaryFileLock() = default;
  ~TemporaryFileLock() { Release(); }
  TemporaryFileLock(const TemporaryFileLock&) = delete;
  TemporaryFileLock& operator=(const TemporaryFileLock&) = delete;

  // False when the lock cannot be taken (the file is then treated as
  // unlocked: a later run may remove it once it is old enough).
  bool Hold(const std::wstring& path);
  void Release();

 private:
  int descriptor_ = -1;
};

// Removes the temporary files that an earlier run left in `folder` (a
// process killed while it wrote a clip): the names that
// CreateTemporaryBeside makes, regular files that no living process holds
// (see TemporaryFileLock) and that were last written at least
// `min_age_seconds` ago. Gives the paths removed.
std::vector<std::wstring> RemoveLeftOverTemporaryFiles(const std::wstring& folder,
                                                       int64_t min_age_seconds);
// Puts the file `from` in the place of `to` in one step: whatever `to` was
// (a file, a link) is replaced, never written through. False (errno set)
// when it cannot be done; both stay as they were.
bool RenameOver(const std::wstring& from, const std::wstring& to);

// The run time's error number of the last failed call, and its system text.
int LastErrorNumber();
std::wstring ErrorText(int error_number);

// Creates one directory (its parent must exist).
bool MakeDirectory(const std::wstring& path);
// A new empty directory for scratch files (tests, benchmarks).
std::wstring MakeTempDirectory();
// Removes a directory and everything below it.
bool RemoveTree(const std::wstring& path);
// The names in a directory, "." and ".." left out, in no set order.
std::vector<std::wstring> ListDirectory(const std::wstring& path);

}  // namespace platform
