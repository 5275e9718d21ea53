// The format list drop-down.
#include "ui/format_list_drop_down.h"

#include "ui/model/resource_text_pool.h"

bool FormatListDropDown::AttachDropDown(HWND combo) {
  if (!Attach(combo)) return false;
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(combo, &info) && info.hwndItem) {
    edit_ = info.hwndItem;
    AttachPart(edit_);
    SendMessageW(edit_, EM_SETREADONLY, TRUE, 0);
  }
  return tree_.Create(combo);
}

void FormatListDropDown::AddItem(unsigned string_id, const wchar_t* extension,
                                 ResourceTextPool& texts) {
  ResourceTextPool::Scope scope(texts);
  tree_.AddItem(scope.Load(string_id), extension);
}

void FormatListDropDown::ClearAll() {
  SetWindowTextW(Window(), L"");
  tree_.ClearAll();
}

// NOTE: a click on the box closes the tree with the text set from the ticks,
// as every other close does, so the job never gets a list the tree does not
// show.
void FormatListDropDown::PostToggle() {
  if (open_) {
    PostMessageW(Window(), DDM_CLOSE, reinterpret_cast<WPARAM>(Window()), CLOSE_TAKING_TICKS);
  } else {
    PostMessageW(Window(), DDM_OPEN, 0, 0);
  }
}

// Below the box, or above it where the work area ends below.
void FormatListDropDown::Open() {
  HWND tree = tree_.Window();
  if (!tree || open_ || !IsWindowEnabled(Window())) return;
  tree_.FitToItems();
  ticks_at_open_ = tree_.Ticks();
  RECT box, size, area;
  GetWindowRect(Window(), &box);
  GetWindowRect(tree, &size);
  int height = size.bottom - size.top;
  int top = box.bottom;
  HMONITOR monitor = MonitorFromWindow(Window(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    area = info.rcWork;
    if (top + height > area.bottom && box.top - height >= area.top) top = box.top - height;
  }
  SetWindowPos(tree, HWND_TOP, box.left, top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  open_ = true;
  SetFocus(tree);
}

// The flag goes first: hiding the tree takes its focus, and the close that
// the focus loss asks for then finds the tree closed. NOTE: the focus moves
// only while the tree still has it: a click on another control has put the
// focus where the user wants it.
void FormatListDropDown::Close(HWND focus, LPARAM how) {
  if (!open_) return;
  open_ = false;
  if (how == CLOSE_RESTORING_TICKS) tree_.SetTicks(ticks_at_open_);
  if (how != CLOSE_KEEPING_TEXT) SetWindowTextW(Window(), tree_.TickedExtensions().c_str());
  HWND now = GetFocus();
  if (focus && IsWindow(focus) && (!now || now == tree_.Window())) SetFocus(focus);
  ShowWindow(tree_.Window(), SW_HIDE);
}

MessageResult FormatListDropDown::HandleEdit(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE:
      return Handled(DLGC_WANTARROWS);
    case WM_SYSKEYDOWN: {
      bool alt = (lparam & (1 << 29)) != 0;
      if (!alt || (wparam != VK_UP && wparam != VK_DOWN)) return NotHandled();
      PostToggle();
      return Handled(0);
    }
    case WM_KEYDOWN:
      // F4 would show the combo box's own (empty) list.
      if (wparam != VK_F4) return NotHandled();
      PostToggle();
      return Handled(0);
    default:
      return NotHandled();
  }
}

MessageResult FormatListDropDown::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  if (window == edit_) return HandleEdit(message, wparam, lparam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      PostToggle();
      return Handled(0);
    case DDM_OPEN:
      Open();
      return Handled(0);
    case DDM_CLOSE:
      Close(reinterpret_cast<HWND>(wparam), lparam);
      return Handled(0);
    case WM_DESTROY:
      if (HWND tree = tree_.Window()) DestroyWindow(tree);
      open_ = false;
      return NotHandled();
    default:
      return NotHandled();
  }
}
