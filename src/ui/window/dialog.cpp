// Dialogs from resources, modal or modeless, with one message handler.
#include "ui/window/dialog.h"

#include "ui/window/reflection.h"

namespace {

// The messages whose dialog procedure gives its answer directly instead of
// through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // For these messages the dialog procedure's return value is itself the answer. For example,
  // WM_CTLCOLOREDIT returns a brush handle, so Dispatch returns the value instead of storing it in
  // DWLP_MSGRESULT.
  switch (message) {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_COMPAREITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A null module name gives the handle of the program's own executable.
HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

Dialog::~Dialog() {
  if (window_) {
    // Once DWLP_USER is cleared, Procedure answers FALSE to the messages that DestroyWindow sends.
    // This keeps those messages away from an object whose derived part is already gone.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    if (!modal_) DestroyWindow(window_);
  }
}

// modal_ is set before the call because End reads it while the dialog is running.
INT_PTR Dialog::RunModal(HWND owner) {
  modal_ = true;
  return DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(resource_id_), owner, &Procedure,
                         reinterpret_cast<LPARAM>(this));
}

HWND Dialog::Create(HWND parent) {
  modal_ = false;
  return CreateDialogParamW(ModuleInstance(), MAKEINTRESOURCEW(resource_id_), parent, &Procedure,
                            reinterpret_cast<LPARAM>(this));
}

void Dialog::End(INT_PTR result) {
  // Once the window is gone, or before it exists, End does nothing.
  if (!window_) return;
  if (modal_) {
    EndDialog(window_, result);
  } else {
    DestroyWindow(window_);
  }
}

MessageResult Dialog::HandleMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // This answer is returned directly, because AnswersDirectly lists WM_INITDIALOG.
      return Handled(OnInitDialog() ? TRUE : FALSE);
    case WM_COMMAND:
      return OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
    case WM_NOTIFY:
      // A WM_NOTIFY with a null record is left to the dialog manager rather than dereferenced.
      return lparam ? OnNotify(*reinterpret_cast<const NMHDR*>(lparam)) : NotHandled();
    case WM_DESTROY:
      OnDestroy();
      // Not handled, so the dialog manager's own destruction steps still run.
      return NotHandled();
    default:
      return NotHandled();
  }
}

MessageResult Dialog::OnCommand(WORD, WORD, HWND) { return NotHandled(); }

MessageResult Dialog::OnNotify(const NMHDR&) { return NotHandled(); }

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_INITDIALOG is the first message that carries the object pointer. Messages before it, such
  // as WM_SETFONT, find DWLP_USER still 0 and get FALSE.
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Dialog*>(lparam);
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    self->window_ = window;
  }
  auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self) return FALSE;
  return self->Dispatch(window, message, wparam, lparam);
}

INT_PTR Dialog::Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MessageResult result = HandleMessage(window, message, wparam, lparam);
  // Reflection runs only after the handler has left the message.
  if (!result.handled) result = ReflectNotification(window, message, wparam, lparam);
  // The pointer is cleared after the handler has run, so End and the destructor find no window
  // afterwards.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    window_ = nullptr;
  }
  // FALSE lets the dialog manager's default handling run.
  if (!result.handled) return FALSE;
  if (AnswersDirectly(message)) return static_cast<INT_PTR>(result.value);
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result.value);
  return TRUE;
}
