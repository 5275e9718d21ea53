// Reflection: a notification that a control sends its parent dialog
// (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR..., the scroll messages
// and the others below) and that the dialog leaves unhandled is sent back to
// the control as message number + kReflectedMessageBase, with the same
// wParam and lParam. The control (an AttachedControl) then handles its own
// notifications: a tab control its selection change, an edit box its
// EN_CHANGE. A reflected message answers non-zero when the control handled
// it; 0 lets the dialog manager's default handling run.
#pragma once

#include <windows.h>

#include "ui/window/message_result.h"

constexpr UINT kReflectedMessageBase = 0x2000;

// The control that sent a notification to `dialog`, or null when the message
// is no control notification or its sender is not a direct child of the
// dialog (so one notification is never handled twice).
HWND NotificationSender(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Sends the notification back to its sender; not handled when there is no
// sender or the sender answered 0.
MessageResult ReflectNotification(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
