// The dialogs' tooltip help.
#include "ui/tip_help.h"

#include <commctrl.h>
#include <windowsx.h>

#include "ui/model/page_tables.h"
#include "ui/model/resource_text_pool.h"
#include "ui/window/dialog.h"

namespace {

bool IsGroupBox(HWND control) {
  wchar_t class_name[8] = {};
  GetClassNameW(control, class_name, 8);
  return _wcsicmp(class_name, L"Button") == 0 &&
         (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The visible, disabled control of the dialog under the point (client
// coordinates of the dialog), or null. Group boxes around controls do not
// count.
HWND DisabledControlAt(HWND dialog, POINT at) {
  POINT screen = at;
  ClientToScreen(dialog, &screen);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || IsWindowEnabled(child) || IsGroupBox(child)) continue;
    RECT rect;
    GetWindowRect(child, &rect);
    if (PtInRect(&rect, screen)) return child;
  }
  return nullptr;
}

}  // namespace

bool TipHelp::Create(HWND dialog) {
  Destroy();
  dialog_ = dialog;
  // "&" in a text shows as it is.
  tips_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_NOPREFIX | TTS_BALLOON, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                          ModuleInstance(), nullptr);
  if (!tips_) return false;
  hook_.dialog = dialog;
  hook_.Attach(tips_);
  return true;
}

MessageResult TipHelp::TipWindow::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  if (message != TTM_WINDOWFROMPOINT || !lparam) return NotHandled();
  auto under = reinterpret_cast<HWND>(CallPrevious(window, message, wparam, lparam));
  if (under != dialog) return Handled(reinterpret_cast<LRESULT>(under));
  POINT at = *reinterpret_cast<const POINT*>(lparam);
  ScreenToClient(dialog, &at);
  HWND control = DisabledControlAt(dialog, at);
  return Handled(reinterpret_cast<LRESULT>(control ? control : under));
}

void TipHelp::AddTips(unsigned dialog_id, ResourceTextPool& texts) {
  if (!tips_) return;
  for (const TipRow& row : kTipTable) {
    if (row.dialog_id != dialog_id) continue;
    HWND control = GetDlgItem(dialog_, static_cast<int>(row.control_id));
    if (!control) continue;
    ResourceTextPool::Scope scope(texts);
    // The tooltip keeps its own copy of the text.
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.hinst = ModuleInstance();
    tool.lpszText = const_cast<wchar_t*>(scope.Load(row.string_id));
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  SendMessageW(tips_, TTM_ACTIVATE, TRUE, 0);
}

// NOTE: a message over a disabled control is relayed as the control's own
// (its window and its client point): the tooltip finds a control's tool by
// the message's window, and the dialog's own window has no tool.
void TipHelp::Relay(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!tips_) return;
  MSG record = {};
  record.hwnd = dialog;
  record.message = message;
  record.wParam = wparam;
  record.lParam = lparam;
  record.time = static_cast<DWORD>(GetMessageTime());
  DWORD position = GetMessagePos();
  record.pt = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  POINT at = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (HWND child = DisabledControlAt(dialog, at)) {
    MapWindowPoints(dialog, child, &at, 1);
    record.hwnd = child;
    record.lParam = MAKELPARAM(at.x, at.y);
  }
  SendMessageW(tips_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&record));
}

void TipHelp::Destroy() {
  if (tips_) DestroyWindow(tips_);
  tips_ = nullptr;
}
