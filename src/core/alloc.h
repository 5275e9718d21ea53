// Zero-filled allocation with the core's out-of-memory line.
#pragma once

#include <cstddef>

// A zero-filled block of n bytes, freed with FreeZeroed; none for n = 0 or
// n above 0x7FFFFFFE (silently). A failed allocation prints
// "Memory not enough[0x%x]!\n" on the error stream and gives none.
void* AllocZeroed(size_t n);
void FreeZeroed(void* block);
