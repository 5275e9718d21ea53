// FileMap: a read-only view of a whole open file in memory (POSIX mmap with
// MAP_PRIVATE; a file mapping view on Windows), so that a reader can look at
// a few bytes anywhere in the file without reading the bytes around them.
//
// A file cut short while it is mapped would make a look past its new end
// fault (SIGBUS on POSIX). The map catches that fault: the pages from the
// faulting one to the end of the view are replaced by zero pages, the look
// goes on and sees zeros, and Faulted() tells the owner that the file
// changed. (Windows refuses to cut a file that has a view, so no look can
// fault there.)
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class File;

class FileMap {
 public:
  FileMap() = default;
  ~FileMap() { Unmap(); }
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;

  // Maps the first `size` bytes of the open `file` (closing a view already
  // open). False, with nothing mapped, when the file is empty, cannot be
  // mapped, or `size` does not fit the address space comfortably (a 32-bit
  // process maps at most a quarter of it): the caller reads instead.
  [[nodiscard]] bool Map(const File& file, uint64_t size);
  void Unmap();
  bool IsMapped() const { return data_ != nullptr; }
  const uint8_t* Data() const { return data_; }
  uint64_t Size() const { return size_; }

  // Lets the system drop the pages of [from, to) from this process's memory
  // (they come back from the file when looked at again), so that a walk over
  // a long file keeps few of its pages resident. Only whole pages inside the
  // range go. Nothing on Windows, where the working set is trimmed by the
  // system.
  void Release(uint64_t from, uint64_t to);

  // Asks the system to map the pages of [from, to) into this process now,
  // in one call, where a walk would otherwise fault them in a few at a time.
  // Only a hint: it changes nothing a look sees, and does nothing where the
  // system has no such call (Windows, older kernels).
  void WillRead(uint64_t from, uint64_t to);

  // True once a look at the view found the file cut short (and saw zeros).
  bool Faulted() const;

 private:
  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
  int slot_ = -1;              // POSIX: this view's entry in the fault table
  void* mapping_ = nullptr;    // Windows: the file mapping object
};

}  // namespace platform
