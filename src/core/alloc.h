// Zero-filled allocation with the core's out-of-memory line.
#pragma once

#include <cstddef>
#include <cstdint>

// A zero-filled block of n bytes, freed with FreeZeroed; none for n = 0 or
// n above 0x7FFFFFFE (silently). A failed allocation prints the memory line
// (ReportOutOfMemory) and gives none.
void* AllocZeroed(size_t n);
void FreeZeroed(void* block);

// The memory line of every failed allocation of the core,
// "Memory not enough[0x%x]!\n" with the low 32 bits of the request, on the
// error stream.
void ReportOutOfMemory(uint64_t bytes);
