// The keys that switch the pages of a tabbed dialog, as in every tabbed
// Windows dialog: Ctrl+Tab and Ctrl+PageDown the next page, Ctrl+Shift+Tab
// and Ctrl+PageUp the one before (both wrap around).
//
// A modal dialog's message loop hands each message to the thread's message
// filter hooks (MSGF_DIALOGBOX) before the dialog manager, which would take
// Tab for a move of the focus: the hook takes these keys for the dialog that
// installed it, whichever of its controls has the focus. A focus left on a
// hidden page moves to the tab control.
#pragma once

#include <windows.h>

class PageHost;

class PageKeys {
 public:
  PageKeys() = default;
  ~PageKeys() { Remove(); }
  PageKeys(const PageKeys&) = delete;
  PageKeys& operator=(const PageKeys&) = delete;

  // One dialog a thread: a second Install on the thread fails.
  bool Install(HWND dialog, PageHost* pages);
  void Remove();

 private:
  static LRESULT CALLBACK Filter(int code, WPARAM wparam, LPARAM lparam);
  // The step the key gives (+1, -1), or 0 for any other message.
  static int StepOf(const MSG& message);
  bool Switch(const MSG& message);

  HWND dialog_ = nullptr;
  PageHost* pages_ = nullptr;
  HHOOK hook_ = nullptr;
};
