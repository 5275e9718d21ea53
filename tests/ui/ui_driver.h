// Drives the real dialogs as a person would, with window messages: clicks,
// keys, characters, focus. Also saves screenshots of what is on the screen.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/main_dialog.h"

namespace ui_test {

// Dispatches every message waiting in the thread's queue.
void Pump();

std::wstring Text(HWND window);
// The text a message box shows: the texts of its static controls, one after
// another (the icon has none).
std::wstring MessageBoxText(HWND box);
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

// A button pressed as a click presses it, without dispatching what the
// press posts (say the end of a job that was quick).
void Press(HWND button);

// The keyboard as the program's message loop passes it on: each message
// goes first to the dialog manager of `dialog` (IsDialogMessage), which
// moves the focus on Tab and the arrows and clicks on a mnemonic, and else
// to the window that has the focus.
void DialogKey(HWND dialog, UINT virtual_key, bool shift = false, bool ctrl = false);
void DialogType(HWND dialog, const std::wstring& text);
// Alt + letter.
void DialogMnemonic(HWND dialog, wchar_t letter);
// A key pressed on the keyboard (input to the foreground window's focus),
// then the messages dispatched. F1 becomes a help request only so.
void PressHardwareKey(UINT virtual_key);

// The mouse as a person moves it: input to the screen point, then the
// messages dispatched.
void MoveMouseTo(POINT screen);
void MouseButton(bool down);
void ClickAt(POINT screen);
// The centre of a window, or a point of its client area, on the screen.
POINT CentreOf(HWND window);
POINT ScreenPoint(HWND window, int client_x, int client_y);
// Dispatches messages until `done` gives true; false when it has not after
// `timeout_ms`.
template <class Condition>
bool PumpUntil(Condition done, DWORD timeout_ms = 5000) {
  DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (done()) return true;
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// The program's dialog, created modeless and shown, with its pages.
class MainDialogHost {
 public:
  explicit MainDialogHost(MainDialogServices services = MainDialogServices());
  ~MainDialogHost();
  MainDialog& Dialog() { return *dialog_; }
  HWND Window() const { return dialog_->Window(); }
  HWND Item(int id) const { return GetDlgItem(Window(), id); }
  HWND General() { return dialog_->Pages().PageWindow(0); }
  HWND Media() { return dialog_->Pages().PageWindow(1); }
  HWND Output() { return dialog_->Pages().PageWindow(MainDialog::kOutputPage); }
  HWND About() { return dialog_->Pages().PageWindow(kAboutPage); }
  static constexpr int kAboutPage = 3;
  HWND GeneralItem(int id) { return GetDlgItem(General(), id); }
  HWND MediaItem(int id) { return GetDlgItem(Media(), id); }
  LRESULT SendToPages(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return dialog_->Pages().SendToPages(message, wparam, lparam);
  }
  // What the main dialog does when a valid source file is chosen.
  void ChooseSource(const wchar_t* directory, const wchar_t* file_name);

  // Puts the text into the source path box as a paste does (the box's
  // EN_CHANGE runs).
  void SetSourcePath(const std::wstring& path);
  // The text of the Output page's console box.
  std::wstring ConsoleText();
  // Dispatches messages until the dialog's job has ended; false when it has
  // not after `timeout_ms`.
  bool WaitForJobEnd(DWORD timeout_ms = 60000);
  // Enabled states of Start and Stop.
  bool StartEnabled() const { return IsWindowEnabled(Item(IDC_START)) != FALSE; }
  bool StopEnabled() const { return IsWindowEnabled(Item(IDC_STOP)) != FALSE; }

 private:
  std::unique_ptr<MainDialog> dialog_;
};

// Answers the next "Exit" question box of this process from a thread of its
// own (the box is modal: the test's thread waits inside it): Yes or No
// pressed on the box's button, or from the keyboard (Enter for the default
// Yes, the letter N for No). Records whether Stop was enabled while the box
// asked.
class ExitQuestionAnswer {
 public:
  ExitQuestionAnswer(HWND main_dialog, int button_id, bool by_keyboard = false);
  ~ExitQuestionAnswer();
  // True once the box was found and answered.
  bool Answered();
  bool StopWasEnabled() const { return stop_was_enabled_; }

 private:
  static DWORD WINAPI Run(void* self);
  void Answer(HWND box);

  HWND main_dialog_;
  int button_id_;
  bool by_keyboard_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> answered_{false};
  std::atomic<bool> stop_was_enabled_{false};
};

// Acts on the next dialog box (a "#32770" window) that this process shows
// owned by `owner` (a file or folder chooser, a question), from a thread of
// its own while the test's thread waits inside the box's modal loop. `act`
// runs on that thread; it should end the box.
class ModalDialogActor {
 public:
  ModalDialogActor(HWND owner, std::function<void(HWND box)> act);
  ~ModalDialogActor();
  // True once the box was found and acted on.
  bool Acted();

 private:
  static DWORD WINAPI Run(void* self);
  static BOOL CALLBACK Check(HWND window, LPARAM self);

  HWND owner_;
  std::function<void(HWND)> act_;
  HWND found_ = nullptr;
  HANDLE thread_ = nullptr;
  std::atomic<bool> acted_{false};
};

// The DOS path of a Unix path (under wine), or empty.
std::wstring DosPath(const std::string& unix_path);
// The DOS path of the Unix path that the environment variable names, or
// empty.
std::wstring DosPathFromEnvironment(const char* name);

// Saves what the screen shows of the window as NAME.png in the folder that
// TRIMLET_SCREENSHOT_DIR names, and prints the path. Under wine only: the
// picture is taken by ImageMagick's `import` from the X display. False (with
// the reason printed) when it could not be saved; true and nothing done
// without the variable.
bool SaveScreenshot(HWND window, const std::string& name);
// The same for the rectangle that holds the window and the pop-ups shown
// over it (a tooltip, a drop-down tree).
bool SaveScreenshot(HWND window, const std::vector<HWND>& popups, const std::string& name);

}  // namespace ui_test
