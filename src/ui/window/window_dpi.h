// The DPI a window is shown at, and sizes scaled to it from their 96-DPI
// values. The program is per-monitor DPI aware (its manifest), so a window
// on a 144-DPI monitor takes pictures of 1.5 times the size; the system
// tells a move to another monitor with WM_DPICHANGED.
#pragma once

#include <windows.h>

namespace ui_dpi {

constexpr int kBaseDpi = 96;

// The window's DPI: GetDpiForWindow where the system has it (Windows 10
// 1607 on), else the screen's.
int WindowDpi(HWND window);
// `size` at 96 DPI, at `dpi`.
inline int Scale(int size, int dpi) { return MulDiv(size, dpi, kBaseDpi); }

}  // namespace ui_dpi
