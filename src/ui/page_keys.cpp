/*
 * Install sets a message filter hook on the calling thread and records this object in a
 * thread-local pointer, through which the static Filter reaches it. Filter passes each dialog-box
 * message to Switch; a key step aimed at the dialog or one of its children moves the host's
 * selection, and the TRUE answer keeps the message from the dialog manager. Remove unhooks and
 * clears the pointer.
 */
#include "ui/page_keys.h"

#include "ui/page_host.h"

namespace {
// The dialog whose keys the thread's hook takes.
thread_local PageKeys* t_installed = nullptr;

bool KeyIsDown(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }
}  // namespace

bool PageKeys::Install(HWND dialog, PageHost* pages) {
  if (t_installed != nullptr) return false;
  hook_ = SetWindowsHookExW(WH_MSGFILTER, &Filter, nullptr, GetCurrentThreadId());
  if (hook_ == nullptr) return false;
  dialog_ = dialog;
  pages_ = pages;
  t_installed = this;
  return true;
}

void PageKeys::Remove() {
  if (hook_ == nullptr) return;
  UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  if (t_installed == this) t_installed = nullptr;
}

int PageKeys::StepOf(const MSG& message) {
  if (message.message != WM_KEYDOWN || !KeyIsDown(VK_CONTROL)) return 0;
  switch (message.wParam) {
    case VK_TAB:
      return KeyIsDown(VK_SHIFT) ? -1 : 1;
    case VK_NEXT:
      return 1;
    case VK_PRIOR:
      return -1;
    default:
      return 0;
  }
}

bool PageKeys::Switch(const MSG& message) {
  const int step = StepOf(message);
  if (step == 0 || (message.hwnd != dialog_ && !IsChild(dialog_, message.hwnd))) return false;
  const int count = pages_->PageCount();
  if (count == 0) return false;
  // Adding the count keeps the sum non-negative: from page 0 a step of -1 with 4 pages gives 3,
  // and with none shown (-1) a step of 1 gives 0.
  pages_->Select((pages_->ShownIndex() + step + count) % count);
  HWND focus = GetFocus();
  if (focus == nullptr || !IsWindowVisible(focus)) SetFocus(pages_->Window());
  return true;
}

LRESULT CALLBACK PageKeys::Filter(int code, WPARAM wparam, LPARAM lparam) {
  MSG* message = reinterpret_cast<MSG*>(lparam);
  if (code == MSGF_DIALOGBOX && t_installed != nullptr && message != nullptr &&
      t_installed->Switch(*message)) {
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
