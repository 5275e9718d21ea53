// The desktop program: one modal dialog.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "ui/main_dialog.h"

namespace {

// Held for the program's life. Another instance is not refused: each runs
// its own jobs.
const wchar_t kInstanceMutexName[] = L"Trimlet Zon Lite";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  HANDLE instance_mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  // The shell's dialogs (the choosers) need COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_USEREX_CLASSES | ICC_TAB_CLASSES |
                                                        ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  INT_PTR result;
  {
    MainDialog dialog;
    result = dialog.RunModal(GetActiveWindow());
  }

  if (SUCCEEDED(com)) CoUninitialize();
  if (instance_mutex) CloseHandle(instance_mutex);
  return static_cast<int>(result);
}
