// The program's dialog.
#include "ui/main_dialog.h"

#include <algorithm>

#include "ui/control_tables.h"
#include "ui/general_page.h"
#include "ui/media_page.h"
#include "ui/page_messages.h"
#include "ui/window/window_text.h"

bool MainDialog::OnInitDialog() {
  CentreOverOwner();
  SetIcons();
  texts_ = std::make_unique<ResourceTextPool>(&LoadStringResource);
  {
    ResourceTextPool::Scope scope(*texts_);
    SetWindowTextW(Window(), scope.Load(IDS_APP_TITLE));
  }
  AddPages();
  SendMessageW(Window(), PM_LOAD_TEXTS, IDD_MAIN, 0);
  SendMessageW(Window(), PM_ADD_TIPS, IDD_MAIN, 0);
  return true;
}

// Over the owner when it is visible and not minimised, else over the work
// area; kept inside the work area either way.
void MainDialog::CentreOverOwner() {
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT over = area;
  HWND owner = GetWindow(Window(), GW_OWNER);
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  RECT own;
  GetWindowRect(Window(), &own);
  int width = own.right - own.left;
  int height = own.bottom - own.top;
  int left = over.left + ((over.right - over.left) - width) / 2;
  int top = over.top + ((over.bottom - over.top) - height) / 2;
  left = std::max<int>(area.left, std::min<int>(left, area.right - width));
  top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
  SetWindowPos(Window(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainDialog::SetIcons() {
  big_icon_ =
      static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  small_icon_ = static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(IDI_APP),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
  SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
}

void MainDialog::AddPages() {
  pages_.AttachTabs(Item(IDC_PAGE_TABS));
  ResourceTextPool::Scope scope(*texts_);
  pages_.AddPage(std::make_unique<GeneralPage>(texts_.get()), scope.Load(IDS_TAB_GENERAL));
  pages_.AddPage(std::make_unique<MediaPage>(texts_.get()), scope.Load(IDS_TAB_MEDIA));
  pages_.FinishPages();
  pages_.Select(0);
}

MessageResult MainDialog::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PM_LOAD_TEXTS:
      LoadControlTexts(window, static_cast<unsigned>(wparam), *texts_);
      return Handled(0);
    case WM_CLOSE:
      End(0);
      return Handled(0);
    default:
      return Dialog::HandleMessage(window, message, wparam, lparam);
  }
}

MessageResult MainDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_EXIT) {
    End(0);
    return Handled(0);
  }
  // Enter and Escape: the dialog closes only through Exit or its close box.
  if ((id == IDOK || id == IDCANCEL) && !control) return Handled(0);
  return Dialog::OnCommand(id, code, control);
}

void MainDialog::OnDestroy() {
  if (big_icon_) DestroyIcon(big_icon_);
  if (small_icon_) DestroyIcon(small_icon_);
  big_icon_ = small_icon_ = nullptr;
}
