// Subclassing of existing controls.
#include "ui/window/attached_control.h"

#include <commctrl.h>

namespace {

// The subclass id of every AttachedControl; the object tells them apart.
constexpr UINT_PTR kSubclassId = 0x54524D4C;  // "TRML"

}  // namespace

// The destructor removes the subclass only from windows still held. Forget has already cleared a
// window that reached WM_NCDESTROY, so a destroyed handle is never touched here.
AttachedControl::~AttachedControl() {
  if (window_) RemoveWindowSubclass(window_, &Procedure, kSubclassId);
  if (part_) RemoveWindowSubclass(part_, &Procedure, kSubclassId);
}

// window_ is checked before Subclass, so a second Attach installs nothing and the first control
// stays held.
bool AttachedControl::Attach(HWND control) {
  if (window_ || !Subclass(control)) return false;
  window_ = control;
  return true;
}

bool AttachedControl::AttachPart(HWND part) {
  // A part equal to the main control is refused, so no one window is ever held in both fields.
  if (part_ || part == window_ || !Subclass(part)) return false;
  part_ = part;
  return true;
}

bool AttachedControl::Subclass(HWND window) {
  if (!window || !IsWindow(window)) return false;
  // The object pointer travels as the subclass reference data, and Procedure reads it back. Every
  // subclass uses the same Procedure and id, so that pair alone names the subclass in the remove
  // calls.
  return SetWindowSubclass(window, &Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void AttachedControl::Forget(HWND window) {
  RemoveWindowSubclass(window, &Procedure, kSubclassId);
  if (window == window_) window_ = nullptr;
  if (window == part_) part_ = nullptr;
}

MessageResult AttachedControl::HandleMessage(HWND, UINT, WPARAM, LPARAM) { return NotHandled(); }

LRESULT AttachedControl::CallPrevious(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK AttachedControl::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR, DWORD_PTR object) {
  auto* self = reinterpret_cast<AttachedControl*>(object);
  // Forget runs before the window's own handling, so the destructor later finds nothing left to
  // remove.
  if (message == WM_NCDESTROY) {
    // The last message: the control's own handling runs without us.
    self->Forget(window);
    return DefSubclassProc(window, message, wparam, lparam);
  }
  MessageResult result = self->HandleMessage(window, message, wparam, lparam);
  // An unhandled message goes down the subclass chain to the control's previous procedure.
  return result.handled ? result.value : DefSubclassProc(window, message, wparam, lparam);
}
