// Drives the real dialogs with window messages; screenshots through X.
#include "ui_driver.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>

#include "ui/page_messages.h"
#include "ui/model/time_fields.h"
#include "ui/window/window_text.h"

namespace ui_test {

// Dispatches every message already queued for this thread and returns once the queue is empty; it
// never waits for new ones.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::wstring Text(HWND window) { return WindowText(window); }

// Only BST_CHECKED counts; an indeterminate box reads as unchecked.
bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool IsEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }

// EM_GETSEL writes the start and the end character positions; the end is one past the last
// selected character, so a selected hours field reads as 0 to 2.
std::pair<int, int> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

namespace {
// Appends the text of each child whose class is Static, compared without case, to the string
// passed in lparam, and returns TRUE so that every child is visited.
BOOL CALLBACK AppendStaticText(HWND child, LPARAM text) {
  wchar_t class_name[16] = {};
  GetClassNameW(child, class_name, 16);
  if (_wcsicmp(class_name, L"Static") == 0) *reinterpret_cast<std::wstring*>(text) += Text(child);
  return TRUE;
}
}  // namespace

// The texts are joined with nothing between them, in enumeration order.
std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, &AppendStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

// BM_CLICK runs the button's click, and the pump then delivers whatever the click posted.
void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
}

void ClickCharacter(HWND edit, unsigned index) {
  // EM_POSFROMCHAR gives the character's top-left corner in client coordinates, x in the low word
  // and y in the high; the click lands 1 pixel right and 2 down so that it falls inside that
  // character, such as 21,5 for a character at 20,3.
  LRESULT position = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
  LPARAM point = MAKELPARAM(LOWORD(position) + 1, HIWORD(position) + 2);
  SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageW(edit, WM_LBUTTONUP, 0, point);
  Pump();
}

// Sent straight to the window, past the queue and the dialog manager, so no translation turns it
// into WM_CHAR. lparam 1 is a repeat count of one; 0xC0000001 also sets the previous-state and
// transition bits of a release.
void PressKey(HWND window, UINT virtual_key) {
  SendMessageW(window, WM_KEYDOWN, virtual_key, 1);
  SendMessageW(window, WM_KEYUP, virtual_key, 0xC0000001);
}

// Each character is sent as WM_CHAR with a repeat count of one, with no key messages around it.
void Type(HWND window, const std::wstring& text) {
  for (wchar_t c : text) SendMessageW(window, WM_CHAR, c, 1);
}

// Selecting all and pressing Delete empties the edit first, then the text is typed character by
// character.
void TypeOver(HWND edit, const std::wstring& text) {
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  PressKey(edit, VK_DELETE);
  Type(edit, text);
}

HWND ComboEdit(HWND combo) {
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  return info.hwndItem;
}

// CB_GETLBTEXTLEN gives the length without the null, so one extra character is allocated for
// CB_GETLBTEXT to write it, and it is cut off afterwards.
std::vector<std::wstring> ComboItems(HWND combo) {
  std::vector<std::wstring> items;
  LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring item(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&item[0]));
    item.resize(item.size() - 1);
    items.push_back(item);
  }
  return items;
}

// Clicking the hours field selects it. For each field, three backspaces clear up to three digits,
// since each drops the last digit, the field's characters from the given text are typed in, and
// Right moves on. A field's slice ends one before the next field's start, leaving out the
// separator, so the text must be laid out as the box shows it, such as "00:01:30.250".
void TypeTime(HWND time_box, const std::wstring& time) {
  SetFocus(time_box);
  ClickCharacter(time_box, kTimeFieldStarts[TIME_FIELD_HOURS]);
  for (unsigned field = 0; field < kTimeFieldCount; ++field) {
    for (int i = 0; i < 3; ++i) PressKey(time_box, VK_BACK);
    unsigned start = kTimeFieldStarts[field];
    unsigned end = kTimeFieldStarts[field + 1] - 1;
    Type(time_box, time.substr(start, end - start));
    PressKey(time_box, VK_RIGHT);
  }
}

// Unlike Click, this does not pump, so what the click posts stays queued until the caller pumps.
void Press(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

namespace {

// Builds one absolute mouse event and injects it with SendInput.
void SendMouse(DWORD flags, POINT screen) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // Absolute points run from 0 to 65535 over the primary screen.
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  // Pixel 0 maps to 0 and the last pixel, width minus 1, to 65535, rounding by adding half the
  // width: on a screen 1024 wide, x 1023 gives (1023*65535+512)/1023 = 65535.
  input.mi.dx = static_cast<LONG>((screen.x * 65535 + width / 2) / (width - 1));
  input.mi.dy = static_cast<LONG>((screen.y * 65535 + height / 2) / (height - 1));
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

// Five rounds of a 20 ms sleep and a pump, about 100 ms in all, give injected input time to arrive
// and be handled.
void PumpAWhile() {
  for (int i = 0; i < 5; ++i) {
    Sleep(20);
    Pump();
  }
}

}  // namespace

// Moves the real pointer; the system then sends the move to the window under it.
void MoveMouseTo(POINT screen) {
  SendMouse(MOUSEEVENTF_MOVE, screen);
  PumpAWhile();
}

// Presses or releases the left button wherever the pointer is now.
void MouseButton(bool down) {
  POINT at;
  GetCursorPos(&at);
  SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, at);
  PumpAWhile();
}

void ClickAt(POINT screen) {
  MoveMouseTo(screen);
  MouseButton(true);
  MouseButton(false);
}

// Centre of the window rectangle in screen coordinates, with the halves rounded toward zero.
POINT CentreOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT ScreenPoint(HWND window, int client_x, int client_y) {
  POINT point = {client_x, client_y};
  ClientToScreen(window, &point);
  return point;
}

namespace {

// The message goes to the window that has the focus through the queue, and
// comes out of it as the program's dialog loop takes it: first to the dialog
// manager, else translated and dispatched (taking a key from the queue is
// also what turns F1 into the help request).
void ThroughDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // With no focus window on this thread, the message goes to the dialog itself.
  HWND focus = GetFocus();
  PostMessageW(focus ? focus : dialog, message, wparam, lparam);
  MSG msg;
  // The loop drains every queued message, not only the one posted here, and treats each the same
  // way.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The modal loop's order: the message filter hooks, the dialog manager.
    if (CallMsgFilterW(&msg, MSGF_DIALOGBOX)) continue;
    if (IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

// Fakes Shift and Ctrl in this thread's key state, where the high bit 0x80 means down, so that
// code reading GetKeyState during the key sees them; the earlier state of both keys is restored
// afterwards.
void DialogKey(HWND dialog, UINT virtual_key, bool shift, bool ctrl) {
  BYTE keys[256];
  GetKeyboardState(keys);
  const BYTE shift_before = keys[VK_SHIFT], ctrl_before = keys[VK_CONTROL];
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(keys);
  ThroughDialog(dialog, WM_KEYDOWN, virtual_key, 1);
  ThroughDialog(dialog, WM_KEYUP, virtual_key, 0xC0000001);
  keys[VK_SHIFT] = shift_before;
  keys[VK_CONTROL] = ctrl_before;
  SetKeyboardState(keys);
}

// Goes through the system input queue like a real keystroke, to the focus of the foreground
// window; the pumping afterwards lets it arrive and be handled.
void PressHardwareKey(UINT virtual_key) {
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = static_cast<WORD>(virtual_key);
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof keys[0]);
  for (int i = 0; i < 5; ++i) {
    Sleep(20);
    Pump();
  }
}

// Each character takes the same queue and dialog manager path as DialogKey.
void DialogType(HWND dialog, const std::wstring& text) {
  for (wchar_t c : text) ThroughDialog(dialog, WM_CHAR, c, 1);
}

void DialogMnemonic(HWND dialog, wchar_t letter) {
  // Alt is held: the key comes as a system key, its character as WM_SYSCHAR.
  constexpr LPARAM kAltDown = 0x20000001;
  // Bit 29 of lparam is the context code, set when Alt is down, with a repeat count of one.
  ThroughDialog(dialog, WM_SYSCHAR, letter, kAltDown);
}

// Creates the main dialog modeless and without an owner, shows it and brings it to the foreground
// so that it takes the focus and real input, then pumps so that start-up messages are handled
// before the test begins.
MainDialogHost::MainDialogHost(MainDialogServices services)
    : dialog_(std::make_unique<MainDialog>(services)) {
  dialog_->Create(nullptr);
  ShowWindow(dialog_->Window(), SW_SHOW);
  SetForegroundWindow(dialog_->Window());
  Pump();
}

// Ends the dialog and pumps, so its closing messages are handled before the host goes away.
MainDialogHost::~MainDialogHost() {
  dialog_->End(0);
  Pump();
}

// The pages are reset first and then given the save name and the save directory, so the reset
// cannot clear the new texts.
void MainDialogHost::ChooseSource(const wchar_t* directory, const wchar_t* file_name) {
  SendToPages(PM_RESET);
  SendToPages(PM_SET_TEXT, IDC_SAVE_NAME, reinterpret_cast<LPARAM>(file_name));
  SendToPages(PM_SET_TEXT, IDC_SAVE_DIRECTORY, reinterpret_cast<LPARAM>(directory));
  Pump();
}

void MainDialogHost::SetSourcePath(const std::wstring& path) {
  SetWindowTextW(Item(IDC_SOURCE_PATH), path.c_str());
  Pump();
}

std::wstring MainDialogHost::ConsoleText() {
  return WindowText(GetDlgItem(Output(), IDC_CONSOLE_TEXT));
}

// Polls until the dialog reports no job. GetTickCount differences are unsigned, so the elapsed
// time stays right across the counter's wrap. With no handles, MsgWaitForMultipleObjects waits up
// to 20 ms or until input arrives for this thread.
bool MainDialogHost::WaitForJobEnd(DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (!dialog_->Job()) return true;
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// The answering thread starts at once, so the object must exist before the call that opens the
// Exit question, since that call blocks the test thread in its modal loop.
ExitQuestionAnswer::ExitQuestionAnswer(HWND main_dialog, int button_id, bool by_keyboard)
    : main_dialog_(main_dialog), button_id_(button_id), by_keyboard_(by_keyboard) {
  thread_ = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
}

// Joins the thread if Answered has not already done so; the thread stops by itself after 10
// seconds at most.
ExitQuestionAnswer::~ExitQuestionAnswer() {
  if (!thread_) return;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

// Waits for the thread to finish, so answered_ is read only after the thread has written it; later
// calls return the same value.
bool ExitQuestionAnswer::Answered() {
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return answered_;
}

// The box is a dialog of this process owned by the main dialog, titled
// "Exit".
DWORD WINAPI ExitQuestionAnswer::Run(void* parameter) {
  // Polls every 10 ms, 1000 times. The box must be visible and owned by the main dialog, so
  // another window titled "Exit" does not match.
  auto* self = static_cast<ExitQuestionAnswer*>(parameter);
  for (int tick = 0; tick < 1000; ++tick) {  // up to 10 s
    HWND box = FindWindowW(L"#32770", L"Exit");
    if (box && GetWindow(box, GW_OWNER) == self->main_dialog_ && IsWindowVisible(box)) {
      // Records whether Stop was enabled while the question was up, before the answer closes it.
      self->stop_was_enabled_ = IsWindowEnabled(GetDlgItem(self->main_dialog_, IDC_STOP)) != 0;
      self->Answer(box);
      self->answered_ = true;
      return 0;
    }
    Sleep(10);
  }
  return 0;
}

// Keys go to the box's focus (its default button, Yes) through the box's
// own dialog loop.
void ExitQuestionAnswer::Answer(HWND box) {
  if (!by_keyboard_) {
    // By mouse, BM_CLICK is posted to the chosen button of the box.
    PostMessageW(GetDlgItem(box, button_id_), BM_CLICK, 0, 0);
    return;
  }
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  // The focus is read from the box's own GUI thread, since GetFocus on this thread would not see
  // it.
  GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui);
  HWND focus = gui.hwndFocus ? gui.hwndFocus : box;
  if (button_id_ == IDYES) {
    PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC0000001);
  } else {
    // Any button other than Yes is answered with the character n, for the box's dialog manager to
    // match against a button's access letter.
    PostMessageW(focus, WM_CHAR, L'n', 1);
  }
}

// The initializer list sets owner_ and act_ before the thread starts, so the thread never sees
// them unset.
ModalDialogActor::ModalDialogActor(HWND owner, std::function<void(HWND)> act)
    : owner_(owner), act_(std::move(act)) {
  thread_ = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
}

// Joining the thread here keeps the object alive for as long as the thread uses it.
ModalDialogActor::~ModalDialogActor() { Acted(); }

bool ModalDialogActor::Acted() {
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return acted_;
}

// For each top-level window, skips any that is not a visible window of the standard dialog class
// owned by owner_; the first match is stored, and FALSE stops the enumeration.
BOOL CALLBACK ModalDialogActor::Check(HWND window, LPARAM parameter) {
  auto* self = reinterpret_cast<ModalDialogActor*>(parameter);
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (wcscmp(class_name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  if (GetWindow(window, GW_OWNER) != self->owner_) return TRUE;
  self->found_ = window;
  return FALSE;
}

// The shell's choosers take some seconds to come up the first time.
DWORD WINAPI ModalDialogActor::Run(void* parameter) {
  auto* self = static_cast<ModalDialogActor*>(parameter);
  // 3000 ticks of 10 ms; act_ runs on this thread, not on the dialog's.
  for (int tick = 0; tick < 3000; ++tick) {  // up to 30 s
    EnumWindows(&Check, reinterpret_cast<LPARAM>(self));
    if (self->found_) {
      Sleep(200);  // the box fills its controls after it shows
      self->act_(self->found_);
      self->acted_ = true;
      return 0;
    }
    Sleep(10);
  }
  return 0;
}

namespace {

// wine's own export that maps a Unix path to its DOS path; none outside wine.
using DosFileNameFunction = WCHAR*(CDECL*)(const char*);

}  // namespace

std::wstring DosPath(const std::string& unix_path) {
  // Looked up at run time in kernel32, so the same binary also runs outside wine and then gets an
  // empty path.
  auto dos_file_name = reinterpret_cast<DosFileNameFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (!dos_file_name) return std::wstring();
  WCHAR* dos = dos_file_name(unix_path.c_str());
  if (!dos) return std::wstring();
  std::wstring path = dos;
  // Once copied, the returned string is released with HeapFree on the process heap.
  HeapFree(GetProcessHeap(), 0, dos);
  return path;
}

// An unset or empty variable gives an empty path, as does a path that cannot be mapped.
std::wstring DosPathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? DosPath(value) : std::wstring();
}

namespace {

// Any attributes, of a file or a directory, count as existing.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Starts a Unix shell command from inside wine (wine runs a non-Windows
// program as a Unix process, which cannot be waited for).
bool StartUnixShell(const std::string& command) {
  // The command is wrapped in double quotes for sh -c; Z:\bin\sh reaches /bin/sh through wine's
  // drive for the Unix root.
  std::wstring line = L"/bin/sh -c \"" + std::wstring(command.begin(), command.end()) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(L"Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Both handles are closed at once: the shell is never waited for, and its end is seen only
  // through the files it leaves.
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  return true;
}

// Keeps the window painted while the picture is taken.
bool WaitForEither(const std::wstring& done, const std::wstring& failed) {
  // Checks every 100 ms for a minute: the finished picture means success, while the .failed marker
  // or the timeout means failure.
  for (int tick = 0; tick < 600; ++tick) {  // up to a minute
    if (Exists(done)) return true;
    if (Exists(failed)) return false;
    Pump();
    Sleep(100);
  }
  return false;
}

}  // namespace

bool SaveScreenshot(HWND window, const std::string& name) {
  return SaveScreenshot(window, {}, name);
}

bool SaveScreenshot(HWND window, const std::vector<HWND>& popups, const std::string& name) {
  const char* folder = std::getenv("TRIMLET_SCREENSHOT_DIR");
  // Without the variable, screenshots are skipped and count as success, so tests still pass where
  // no pictures are wanted.
  if (!folder || !*folder) return true;
  std::string png = std::string(folder) + "/" + name + ".png";
  std::wstring dos_png = DosPath(png);
  if (dos_png.empty()) {
    std::printf("screenshot %s not saved: not running under wine\n", name.c_str());
    return false;
  }
  std::wstring dos_failed = dos_png + L".failed";
  // Old results are removed first, so a file from an earlier run cannot end the wait.
  DeleteFileW(dos_png.c_str());
  DeleteFileW(dos_failed.c_str());

  // A pop-up closes when its window loses the focus: the window stays as it is.
  if (popups.empty()) SetForegroundWindow(window);
  // RDW_UPDATENOW paints the window and all its children before returning; GdiFlush then sends any
  // batched drawing on.
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  GdiFlush();
  Sleep(300);  // X draws what wine sent it
  Pump();

  RECT rect;
  GetWindowRect(window, &rect);
  // The area grows to cover each visible pop-up, such as a tooltip outside the window.
  for (HWND popup : popups) {
    RECT popup_rect;
    if (!IsWindowVisible(popup) || !GetWindowRect(popup, &popup_rect)) continue;
    UnionRect(&rect, &rect, &popup_rect);
  }
  char geometry[64];
  // X geometry takes width x height + left + top: a rectangle from 100,50 to 500,350 gives
  // "400x300+100+50".
  std::snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld", rect.right - rect.left,
                rect.bottom - rect.top, rect.left, rect.top);
  // Absolute paths: the shell gets wine's Windows search path.
  std::string command = "/bin/mkdir -p '" + std::string(folder) +
                        "' && /usr/bin/import -window root -crop " + geometry +
                        " +repage 'png:" + png + ".part' 2>'" + png + ".log' && /bin/mv '" + png +
                        ".part' '" + png + "' || /usr/bin/touch '" + png + ".failed'";
  // The picture is written to a .part file and moved into place only on success, so the .png
  // appears whole; any failing step touches the .failed file instead, and import's errors go to a
  // .log file.
  if (!StartUnixShell(command) || !WaitForEither(dos_png, dos_failed)) {
    std::printf("screenshot %s not saved (is ImageMagick's import installed?)\n", name.c_str());
    return false;
  }
  std::printf("screenshot: %s\n", png.c_str());
  return true;
}

}  // namespace ui_test
