// Texts of windows and of the string table.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The whole text of a window (no length limit), empty for no window.
std::wstring WindowText(HWND window);

// The loader of the ResourceTextPool: copies string `id` of the program's
// string table into out (room characters, end mark included, room >= 1),
// embedded end marks included; 0 for a missing string.
size_t LoadStringResource(unsigned id, wchar_t* out, size_t room);
