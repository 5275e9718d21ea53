// The view of a file: mmap and a SIGBUS handler on POSIX, a file mapping on
// Windows.
#ifndef _WIN32
#define _FILE_OFFSET_BITS 64
#endif

#include "platform/file_map.h"

#include <atomic>
#include <cstdio>

#include "platform/file.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// The largest view: a quarter of the address space, so that a 32-bit
// process keeps room for everything else (the caller reads instead).
constexpr uint64_t kLargestViewBytes = uint64_t(SIZE_MAX / 4);

}  // namespace

#ifdef _WIN32

bool FileMap::Map(const File& file, uint64_t size) {
  Unmap();
  if (!file.IsOpen() || size == 0 || size > kLargestViewBytes) return false;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(static_cast<FILE*>(file.handle_))));
  HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return false;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size_t(size));
  if (view == nullptr) {
    CloseHandle(mapping);
    return false;
  }
  mapping_ = mapping;
  data_ = static_cast<const uint8_t*>(view);
  size_ = size;
  return true;
}

void FileMap::Unmap() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (mapping_ != nullptr) CloseHandle(static_cast<HANDLE>(mapping_));
  data_ = nullptr;
  mapping_ = nullptr;
  size_ = 0;
}

void FileMap::Release(uint64_t, uint64_t) {}

void FileMap::WillRead(uint64_t, uint64_t) {}

bool FileMap::Faulted() const { return false; }

#else  // POSIX

namespace {

// The views the SIGBUS handler knows: their address ranges and whether a
// look at one faulted. A slot is taken by storing its end last and given
// back by clearing its end first, so the handler never sees half an entry.
constexpr int kSlots = 16;
struct Slot {
  std::atomic<uintptr_t> start{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> faulted{false};
  std::atomic<bool> taken{false};
};
Slot slots[kSlots];
struct sigaction previous_action;
std::atomic<bool> handler_installed{false};

uintptr_t PageSize() {
  static const uintptr_t size = uintptr_t(sysconf(_SC_PAGESIZE));
  return size;
}

// A fault outside every view is passed on to the handler that was there
// before (or the default action, which ends the process).
void PassOn(int signal_number, siginfo_t* info, void* context) {
  if (previous_action.sa_flags & SA_SIGINFO) {
    if (previous_action.sa_sigaction != nullptr) {
      previous_action.sa_sigaction(signal_number, info, context);
      return;
    }
  } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(signal_number);
    return;
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// NOTE: runs in the signal handler; mmap is a plain system call here.
void OnBusError(int signal_number, siginfo_t* info, void* context) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& slot : slots) {
    const uintptr_t end = slot.end.load();
    const uintptr_t start = slot.start.load();
    if (end == 0 || address < start || address >= end) continue;
    const uintptr_t page = address & ~(PageSize() - 1);
    void* zeros = mmap(reinterpret_cast<void*>(page), size_t(end - page), PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    slot.faulted.store(true);
    return;
  }
  PassOn(signal_number, info, context);
}

void InstallHandler() {
  if (handler_installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_action);
}

int TakeSlot(uintptr_t start, uintptr_t end) {
  for (int i = 0; i < kSlots; ++i) {
    bool free_slot = false;
    if (!slots[i].taken.compare_exchange_strong(free_slot, true)) continue;
    slots[i].faulted.store(false);
    slots[i].start.store(start);
    slots[i].end.store(end);
    return i;
  }
  return -1;
}

}  // namespace

bool FileMap::Map(const File& file, uint64_t size) {
  Unmap();
  if (!file.IsOpen() || size == 0 || size > kLargestViewBytes) return false;
  InstallHandler();
  void* view = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE,
                    fileno(static_cast<FILE*>(file.handle_)), 0);
  if (view == MAP_FAILED) return false;
  const uintptr_t start = reinterpret_cast<uintptr_t>(view);
  // Without a slot a fault could not be caught: the caller reads instead.
  slot_ = TakeSlot(start, start + uintptr_t(size));
  if (slot_ < 0) {
    munmap(view, size_t(size));
    return false;
  }
  data_ = static_cast<const uint8_t*>(view);
  size_ = size;
  return true;
}

void FileMap::Unmap() {
  if (data_ == nullptr) return;
  slots[slot_].end.store(0);
  munmap(const_cast<uint8_t*>(data_), size_t(size_));
  slots[slot_].taken.store(false);
  data_ = nullptr;
  size_ = 0;
  slot_ = -1;
}

void FileMap::Release(uint64_t from, uint64_t to) {
  if (data_ == nullptr || to > size_) return;
  const uintptr_t page = PageSize();
  const uintptr_t first = (reinterpret_cast<uintptr_t>(data_) + uintptr_t(from) + page - 1) & ~(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(data_) + uintptr_t(to)) & ~(page - 1);
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), size_t(last - first), MADV_DONTNEED);
}

// A page past the end of a file cut short makes the call fail rather than
// raise SIGBUS; the look that reaches it is caught as usual.
void FileMap::WillRead(uint64_t from, uint64_t to) {
#ifdef MADV_POPULATE_READ
  if (data_ == nullptr || to > size_ || from >= to) return;
  const uintptr_t page = PageSize();
  const uintptr_t first = (reinterpret_cast<uintptr_t>(data_) + uintptr_t(from)) & ~(page - 1);
  const uintptr_t last = reinterpret_cast<uintptr_t>(data_) + uintptr_t(to);
  (void)madvise(reinterpret_cast<void*>(first), size_t(last - first), MADV_POPULATE_READ);
#else
  (void)from, (void)to;
#endif
}

bool FileMap::Faulted() const { return data_ != nullptr && slots[slot_].faulted.load(); }

#endif

}  // namespace platform
