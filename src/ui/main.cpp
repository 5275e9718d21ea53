// The desktop program: one dialog.
#include <windows.h>
#include <commctrl.h>

#include "ui/main_dialog.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_USEREX_CLASSES | ICC_TAB_CLASSES |
                                                        ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  MainDialog dialog;
  return static_cast<int>(dialog.RunModal(GetActiveWindow()));
}
