// Drives the real dialogs as a person would, with window messages: clicks,
// keys, characters, focus. Also saves screenshots of what is on the screen.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/main_dialog.h"

namespace ui_test {

// Dispatches every message waiting in the thread's queue.
void Pump();

std::wstring Text(HWND window);
bool IsChecked(HWND button);
bool IsEnabled(HWND window);
// The selection of an edit box: start and end (exclusive).
std::pair<int, int> Selection(HWND edit);

// A click with the mouse: the button's own press and release.
void Click(HWND button);
// A click on the character at `index` of an edit box (on its left half).
void ClickCharacter(HWND edit, unsigned index);
// A key press (WM_KEYDOWN, WM_KEYUP) on the window that has the focus.
void PressKey(HWND window, UINT virtual_key);
// Characters typed (WM_CHAR), one message each.
void Type(HWND window, const std::wstring& text);
// Replaces an edit box's text by typing: select all, then the characters.
void TypeOver(HWND edit, const std::wstring& text);
// The edit child of a drop-down combo box.
HWND ComboEdit(HWND combo);
std::vector<std::wstring> ComboItems(HWND combo);
// Types a time into a time box, field by field: each field cleared with
// Backspace, its digits typed, then Right to the next field.
void TypeTime(HWND time_box, const std::wstring& time);

// The program's dialog, created modeless and shown, with its pages.
class MainDialogHost {
 public:
  MainDialogHost();
  ~MainDialogHost();
  MainDialog& Dialog() { return *dialog_; }
  HWND Window() const { return dialog_->Window(); }
  HWND General() { return dialog_->Pages().PageWindow(0); }
  HWND Media() { return dialog_->Pages().PageWindow(1); }
  HWND GeneralItem(int id) { return GetDlgItem(General(), id); }
  HWND MediaItem(int id) { return GetDlgItem(Media(), id); }
  LRESULT SendToPages(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return dialog_->Pages().SendToPages(message, wparam, lparam);
  }
  // What the main dialog does when a valid source file is chosen.
  void ChooseSource(const wchar_t* directory, const wchar_t* file_name);

 private:
  std::unique_ptr<MainDialog> dialog_;
};

// Saves what the screen shows of the window as NAME.png in the folder that
// TRIMLET_SCREENSHOT_DIR names, and prints the path. Under wine only: the
// picture is taken by ImageMagick's `import` from the X display. False (with
// the reason printed) when it could not be saved; true and nothing done
// without the variable.
bool SaveScreenshot(HWND window, const std::string& name);

}  // namespace ui_test
