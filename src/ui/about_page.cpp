// The About page.
#include "ui/about_page.h"

#include <cstring>
#include <string>

#include "trimlet_version.h"
#include "ui/about_settings.h"
#include "ui/model/about_text.h"
#include "ui/model/resource_text_pool.h"
#include "ui/page_messages.h"
#include "ui/window/window_dpi.h"

namespace {

std::wstring Widen(const char* text) { return std::wstring(text, text + strlen(text)); }

// The date this page was compiled, as the compiler writes it: "Jul  5 2010".
const char kBuildDate[] = __DATE__;

}  // namespace

AboutLinks AboutLinks::Program() {
  AboutLinks links;
  links.homepage = TRIMLET_HOMEPAGE_ADDRESS;
  links.support = TRIMLET_SUPPORT_ADDRESS;
  return links;
}

// The program, its interface and its core are built together: one version.
std::wstring AboutPage::VersionText(ResourceTextPool& texts) {
  ResourceTextPool::Scope scope(texts);
  std::wstring version = Widen(TRIMLET_VERSION_TEXT);
  return ComposeAboutText({scope.Load(IDS_APP_TITLE), version, Widen(kBuildDate), version,
                           version});
}

bool AboutPage::OnInitDialog() {
  SetDlgItemTextW(Window(), IDC_VERSION_TEXT, VersionText(Texts()).c_str());
  if (homepage_.Attach(Item(IDC_HOMEPAGE_LINK))) homepage_.Init();
  homepage_.SetLabel(links_.homepage);
  homepage_.SetTarget(links_.homepage);
  if (support_.Attach(Item(IDC_SUPPORT_LINK))) support_.Init();
  support_.SetLabel(L"E-Mail:" + links_.support);
  support_.SetTarget(L"mailto:" + links_.support);
  SendMessageW(Window(), PM_LOAD_TEXTS, IDD_ABOUT_PAGE, 0);
  ShowIcon(ui_dpi::WindowDpi(Window()));
  return true;
}

MessageResult AboutPage::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == PM_DPI_CHANGED) {
    ShowIcon(int(wparam));
    return Handled(0);
  }
  return Page::HandleMessage(window, message, wparam, lparam);
}

void AboutPage::OnDestroy() {
  if (icon_) DestroyIcon(icon_);
  icon_ = nullptr;
}

// The dialog manager loads the icon at the system's size; it is loaded
// again at the size for the page's DPI.
void AboutPage::ShowIcon(int dpi) {
  const int size = ui_dpi::Scale(32, dpi);
  HICON icon = static_cast<HICON>(
      LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, size, size, 0));
  if (!icon) return;
  SendDlgItemMessageW(Window(), IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  if (icon_) DestroyIcon(icon_);
  icon_ = icon;
  icon_size_ = size;
}
