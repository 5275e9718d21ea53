// A dialog made from a dialog resource, run modal or created modeless.
//
// The resource is the layout; a class derived from Dialog adds behaviour
// through one virtual message handler:
//
//   class GeneralPage : public Dialog {
//    protected:
//     MessageResult HandleMessage(HWND window, UINT message, WPARAM w, LPARAM l) override {
//       if (message == PM_RESET) { Reset(); return Handled(0); }
//       return Dialog::HandleMessage(window, message, w, l);  // the hooks below
//     }
//   };
//
// The base handler calls the hooks named after their message (OnInitDialog,
// OnCommand, OnNotify, OnDestroy). What no handler takes is reflected to the
// control that sent it (reflection.h) and in the end left to the dialog
// manager. A handled message's value becomes the dialog's message result
// (what SendMessage gives the sender; for the messages whose dialog
// procedure answers directly, such as WM_CTLCOLOR..., the answer itself).
//
// The same class runs either way: RunModal (the program's main dialog) or
// Create (a page inside another dialog, or a dialog that a test drives with
// messages). End closes it either way. Messages that arrive before
// WM_INITDIALOG (WM_SETFONT) go straight to the dialog manager.
#pragma once

#include <windows.h>

#include "ui/window/message_result.h"

class Dialog {
 public:
  explicit Dialog(UINT resource_id) : resource_id_(resource_id) {}
  // A modeless window still open is destroyed, without calling the handler
  // (the derived part of the object is gone by then).
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Shows the dialog modally, owned by `owner` (may be null); gives the
  // result passed to End, or -1 when the dialog cannot be created.
  INT_PTR RunModal(HWND owner);
  // Creates the dialog modeless, as a child of (DS_CONTROL pages) or owned by
  // `parent`; null when it cannot be created. Shown only if the resource says
  // WS_VISIBLE.
  HWND Create(HWND parent);
  // Closes the dialog: RunModal returns `result`; a modeless dialog is
  // destroyed.
  void End(INT_PTR result);

  HWND Window() const { return window_; }
  UINT ResourceId() const { return resource_id_; }
  HWND Item(int control_id) const { return GetDlgItem(window_, control_id); }

 protected:
  // The one handler. The base calls the hooks below and leaves the rest.
  virtual MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  // WM_INITDIALOG: true lets the dialog manager put the focus on the first
  // tab stop.
  virtual bool OnInitDialog() { return true; }
  // WM_COMMAND: a control's notification (control non-null) or a menu,
  // accelerator or Enter/Escape command (control may be null).
  virtual MessageResult OnCommand(WORD id, WORD code, HWND control);
  virtual MessageResult OnNotify(const NMHDR& header);
  // WM_DESTROY: the controls still exist.
  virtual void OnDestroy() {}

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  UINT resource_id_;
  HWND window_ = nullptr;
  bool modal_ = false;
};

// The program's module: where the dialog, string and icon resources live.
HINSTANCE ModuleInstance();
