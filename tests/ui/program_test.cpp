// The program itself: Trimlet.exe started as a person starts it, its window
// found, a source cut, and the program closed through Exit and its question.
// Everything goes through the window system between two processes.
#include <gtest/gtest.h>

#include <string>

#include "job_media.h"
#include "support/test_support.h"
#include "ui/resource_ids.h"
#include "ui/window/window_text.h"
#include "ui_driver.h"

namespace {

constexpr DWORD kPatienceMs = 20000;

struct Search {
  DWORD process_id;
  const wchar_t* title;
  HWND owner;
  HWND found;
};

// A visible dialog of the process with the title (and the owner, if given).
BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  wchar_t kind[16] = {};
  GetClassNameW(window, kind, 16);
  if (process_id != search->process_id || std::wstring(kind) != L"#32770" ||
      !IsWindowVisible(window) || WindowText(window) != search->title ||
      (search->owner && GetWindow(window, GW_OWNER) != search->owner)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND WaitForDialog(DWORD process_id, const wchar_t* title, HWND owner = nullptr) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < kPatienceMs; Sleep(50)) {
    Search search = {process_id, title, owner, nullptr};
    EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
  }
  return nullptr;
}

BOOL CALLBACK FindConsoleBox(HWND child, LPARAM parameter) {
  if (GetDlgCtrlID(child) != IDC_CONSOLE_TEXT) return TRUE;
  *reinterpret_cast<HWND*>(parameter) = child;
  return FALSE;
}

// A control's text in another process: asked with WM_GETTEXT (GetWindowText
// gives only the window's own caption there).
std::wstring ControlText(HWND control) {
  LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  length = SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

bool InstanceMutexExists() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Trimlet Zon Lite");
  if (mutex) CloseHandle(mutex);
  return mutex != nullptr;
}

// Ends the program if the test leaves it running.
struct ProgramProcess {
  PROCESS_INFORMATION info = {};
  ~ProgramProcess() {
    if (!info.hProcess) return;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 9);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
};

TEST(ProgramTest, StartsCutsAFileAndClosesThroughExit) {
  std::wstring program = ui_test::DosPathFromEnvironment("TRIMLET_PROGRAM");
  ASSERT_FALSE(program.empty());
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"tone.wav", folder);
  ASSERT_FALSE(source.empty());

  ProgramProcess trimlet;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  std::wstring line = L"\"" + program + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &trimlet.info));
  HWND window = WaitForDialog(trimlet.info.dwProcessId, L"Trimlet Zon Lite");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(InstanceMutexExists());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_START)));

  // The path as a paste gives it, then Start.
  SendMessageW(GetDlgItem(window, IDC_SOURCE_PATH), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(source.c_str()));
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_START)));
  PostMessageW(GetDlgItem(window, IDC_START), BM_CLICK, 0, 0);
  HWND console = nullptr;
  EnumChildWindows(window, &FindConsoleBox, reinterpret_cast<LPARAM>(&console));
  ASSERT_NE(console, nullptr);
  std::wstring shown;
  for (DWORD start = GetTickCount(); GetTickCount() - start < kPatienceMs; Sleep(50)) {
    shown = ControlText(console);
    if (shown.find(L"OK! <======\r\n") != std::wstring::npos) break;
  }
  std::wstring clip = folder.File(L"tone[00.00.00@16.00.00].wav");
  EXPECT_NE(shown.find(L"======> Save [" + clip + L"] OK! <======\r\n"), std::wstring::npos)
      << shown;
  EXPECT_EQ(test::ReadFileBytes(clip), test::ReadFileBytes(source));

  // Exit, and Yes to its question: the program ends with 0.
  PostMessageW(GetDlgItem(window, IDC_EXIT), BM_CLICK, 0, 0);
  HWND question = WaitForDialog(trimlet.info.dwProcessId, L"Exit", window);
  ASSERT_NE(question, nullptr);
  PostMessageW(GetDlgItem(question, IDYES), BM_CLICK, 0, 0);
  ASSERT_EQ(WaitForSingleObject(trimlet.info.hProcess, kPatienceMs), WAIT_OBJECT_0);
  DWORD status = 1;
  GetExitCodeProcess(trimlet.info.hProcess, &status);
  EXPECT_EQ(status, 0u);
  EXPECT_FALSE(InstanceMutexExists());
}

}  // namespace
