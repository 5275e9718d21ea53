// The Output page's text box.
#include "ui/console_box.h"

MessageResult ConsoleBox::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_GETDLGCODE) return NotHandled();
  LRESULT code = CallPrevious(window, message, wparam, lparam);
  // Keeps the edit box's own code but clears the bits that claim every key and select all on
  // focus.
  return Handled(code & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE | DLGC_HASSETSEL));
}
