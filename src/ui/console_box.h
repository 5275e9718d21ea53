// The Output page's read-only text box (multi-line): the keyboard moves on
// from it. A multi-line edit box asks the dialog for every key, so Tab,
// Enter and Escape would stay in a box where they do nothing; this one
// keeps only the keys that scroll and select (arrows, Page Up and Down, Home,
// End, Ctrl+C), and keeps its caret where it was when it gets the focus.
#pragma once

#include "ui/window/attached_control.h"

class ConsoleBox : public AttachedControl {
 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
};
