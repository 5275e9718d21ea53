// Texts of windows and of the string table.
#include "ui/window/window_text.h"

#include "ui/window/dialog.h"

std::wstring WindowText(HWND window) {
  if (!window) return std::wstring();
  int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(window, &text[0], length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

size_t LoadStringResource(unsigned id, wchar_t* out, size_t room) {
  // NOTE: a room of 0 would make LoadStringW write a pointer into out.
  if (room == 0) return 0;
  int length = LoadStringW(ModuleInstance(), id, out, static_cast<int>(room));
  if (length <= 0) {
    out[0] = L'\0';
    return 0;
  }
  return static_cast<size_t>(length);
}
