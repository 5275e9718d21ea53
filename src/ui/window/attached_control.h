// An object that adds behaviour to a control the dialog resource already
// created (an edit box, a tab control, a static): it subclasses the window
// and sees every message before the control's own window procedure does.
//
//   class TimeFieldEdit : public AttachedControl {
//    protected:
//     MessageResult HandleMessage(HWND window, UINT message, WPARAM w, LPARAM l) override {
//       if (message == WM_CHAR) { ...; return Handled(); }
//       return NotHandled();  // the control's previous procedure handles it
//     }
//   };
//   time_box_.Attach(GetDlgItem(page, IDC_SLICE_FROM));
//
// Notifications that the control sends its parent dialog come back to it as
// the notification's message number + kReflectedMessageBase (see
// reflection.h), so a control handles its own notifications.
//
// Lifetime: the subclass goes when the window is destroyed (WM_NCDESTROY) or
// when the object is deleted, whichever comes first. An object may also
// attach to a part of its control (AttachPart: say a combo box's edit child);
// the handler tells the windows apart by its window argument.
#pragma once

#include <windows.h>

#include "ui/window/message_result.h"

class AttachedControl {
 public:
  AttachedControl() = default;
  virtual ~AttachedControl();
  AttachedControl(const AttachedControl&) = delete;
  AttachedControl& operator=(const AttachedControl&) = delete;

  // Subclasses the control; false (and nothing attached) for no window or a
  // window this object already holds.
  bool Attach(HWND control);
  // Subclasses a further window whose messages this object handles too.
  bool AttachPart(HWND part);
  // The control given to Attach, or null (not attached, or destroyed).
  HWND Window() const { return window_; }

 protected:
  // The one handler: every message of every attached window (but
  // WM_NCDESTROY). A message left unhandled goes to the window's previous
  // procedure.
  virtual MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The window's previous procedure, for a handler that adds to the
  // control's own handling instead of replacing it.
  static LRESULT CallPrevious(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR subclass_id, DWORD_PTR object);
  bool Subclass(HWND window);
  void Forget(HWND window);

  HWND window_ = nullptr;
  HWND part_ = nullptr;
};
