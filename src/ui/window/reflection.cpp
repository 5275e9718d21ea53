// Reflection of control notifications back to the control that sent them.
#include "ui/window/reflection.h"

namespace {

// WM_PARENTNOTIFY names its child for creation and destruction; for a mouse
// click it gives the point, and the child is the one under it.
HWND ParentNotifySender(HWND dialog, WPARAM wparam, LPARAM lparam) {
  // The low word names the event; for a click, the high word is the button data.
  UINT event = LOWORD(wparam);
  if (event == WM_CREATE || event == WM_DESTROY) return reinterpret_cast<HWND>(lparam);
  // The casts to short keep negative coordinates: an x of 0xFFFB reads as -5.
  POINT point = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  HWND child = ChildWindowFromPointEx(dialog, point, CWP_SKIPINVISIBLE);
  // ChildWindowFromPointEx answers with the dialog itself when no visible child lies under the
  // point.
  return child == dialog ? nullptr : child;
}

}  // namespace

HWND NotificationSender(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND sender = nullptr;
  bool points_to_a_record = message == WM_NOTIFY || message == WM_DRAWITEM ||
                            message == WM_MEASUREITEM || message == WM_COMPAREITEM ||
                            message == WM_DELETEITEM;
  // These messages carry a pointer in lparam, so a null one is rejected before any dereference.
  if (points_to_a_record && lparam == 0) return nullptr;
  switch (message) {
    case WM_COMMAND:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // For WM_CTLCOLORDLG the lparam is the dialog itself, which the check below rejects.
      sender = reinterpret_cast<HWND>(lparam);
      break;
    case WM_NOTIFY:
      sender = reinterpret_cast<const NMHDR*>(lparam)->hwndFrom;
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // A menu item has no window, so an owner-drawn menu gets no sender.
      if (item->CtlType != ODT_MENU) sender = item->hwndItem;
      break;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lparam);
      // This record carries only the control's id, so the window is looked up in the dialog.
      if (item->CtlType != ODT_MENU) sender = GetDlgItem(dialog, static_cast<int>(item->CtlID));
      break;
    }
    case WM_COMPAREITEM:
      sender = reinterpret_cast<const COMPAREITEMSTRUCT*>(lparam)->hwndItem;
      break;
    case WM_DELETEITEM:
      sender = reinterpret_cast<const DELETEITEMSTRUCT*>(lparam)->hwndItem;
      break;
    case WM_PARENTNOTIFY:
      sender = ParentNotifySender(dialog, wparam, lparam);
      break;
    default:
      return nullptr;
  }
  // Only a direct child of the dialog counts; a window found through a pointer or a point may
  // belong elsewhere.
  if (!sender || sender == dialog || GetParent(sender) != dialog) return nullptr;
  return sender;
}

MessageResult ReflectNotification(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND sender = NotificationSender(dialog, message, wparam, lparam);
  if (!sender) return NotHandled();
  // The number is shifted by the base: WM_COMMAND, 0x0111, arrives as 0x2111.
  LRESULT value = SendMessageW(sender, message + kReflectedMessageBase, wparam, lparam);
  // A control therefore cannot report a handled message with a result of 0.
  return value != 0 ? Handled(value) : NotHandled();
}
