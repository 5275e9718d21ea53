// Zero-filled allocation with the core's out-of-memory line.
#include "core/alloc.h"

#include <cstdlib>

#include "core/console_log.h"

namespace {
// Larger requests are refused without a message, as a size gone wrong.
constexpr size_t kLargestBlockBytes = 0x7FFFFFFE;
}  // namespace

void* AllocZeroed(size_t n) {
  if (n == 0 || n > kLargestBlockBytes) return nullptr;
  void* block = std::calloc(1, n);
  if (!block) ReportOutOfMemory(n);
  return block;
}

void FreeZeroed(void* block) { std::free(block); }

void ReportOutOfMemory(uint64_t bytes) {
  ConsoleLog::Error(L"Memory not enough[0x%x]!\n", unsigned(uint32_t(bytes)));
}
