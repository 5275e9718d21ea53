// Files dropped on the source path box.
#include "ui/drop_path_edit.h"

#include <string>

#include "ui/window/window_text.h"

namespace {

// The first name that can be read whole; empty when none can.
std::wstring FirstReadableName(HDROP drop) {
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length == 0 || length > kDroppedPathCharacters) continue;
    std::wstring name(length + 1, L'\0');
    if (DragQueryFileW(drop, i, &name[0], length + 1) != length) continue;
    name.resize(length);
    return name;
  }
  return std::wstring();
}

}  // namespace

MessageResult DropPathEdit::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_DROPFILES) return NotHandled();
  OnDrop(window, reinterpret_cast<HDROP>(wparam));
  return Handled(0);
}

// NOTE: every drop is finished, also one outside the box's client area,
// which nothing else would finish.
void DropPathEdit::OnDrop(HWND box, HDROP drop) {
  POINT at = {};
  DragQueryPoint(drop, &at);
  RECT client;
  GetClientRect(box, &client);
  if (!PtInRect(&client, at)) {
    DragFinish(drop);
    return;
  }
  std::wstring path = FirstReadableName(drop);
  DragFinish(drop);
  if (path.empty()) return;
  std::wstring current = WindowText(box).substr(0, kDroppedPathCharacters);
  if (CompareStringOrdinal(current.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL) return;
  SetWindowTextW(box, path.c_str());
}
