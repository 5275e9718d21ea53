// The dialogs' tooltip help.
#include "ui/tip_help.h"

#include <commctrl.h>
#include <windowsx.h>

#include "ui/model/page_tables.h"
#include "ui/model/resource_text_pool.h"
#include "ui/window/dialog.h"

bool TipHelp::Create(HWND dialog) {
  Destroy();
  dialog_ = dialog;
  // "&" in a text shows as it is.
  tips_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_NOPREFIX | TTS_BALLOON, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                          ModuleInstance(), nullptr);
  return tips_ != nullptr;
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
  SendMessageW(tips_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&record));
}

void TipHelp::Destroy() {
  if (tips_) DestroyWindow(tips_);
  tips_ = nullptr;
}
