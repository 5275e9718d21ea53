// The tab control and its pages.
#include "ui/page_host.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <utility>

#include "ui/window/reflection.h"

namespace {

// The gaps between the tab control's edges and a page.
constexpr int kPageLeftGap = 1;
constexpr int kPageBelowTabsGap = 3;
constexpr int kPageRightGap = 3;
constexpr int kPageBottomGap = 3;
constexpr DWORD kThemedTabBackground = ETDT_ENABLE | ETDT_USETABTEXTURE;

constexpr int kMaxTabWidthSteps = 8;

using EnableThemeDialogTextureFunction = HRESULT(WINAPI*)(HWND, DWORD);

// The arrows are an up-down control that the tab control makes for itself.
// (Its own style, not IsWindowVisible: the dialog may not be shown yet.)
bool ShowsScrollArrows(HWND tabs) {
  HWND arrows = FindWindowExW(tabs, nullptr, UPDOWN_CLASSW, nullptr);
  return arrows && (GetWindowLongW(arrows, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace

PageHost::~PageHost() { DestroyPages(); }

bool PageHost::AttachTabs(HWND tabs) {
  if (!Attach(tabs)) return false;
  GetWindowRect(tabs, &tab_rect_);
  MapWindowPoints(HWND_DESKTOP, GetParent(tabs), reinterpret_cast<POINT*>(&tab_rect_), 2);
  return true;
}

bool PageHost::AddPage(std::unique_ptr<Page> page, const wchar_t* label) {
  HWND tabs = Window();
  if (!tabs || !page->Create(GetParent(tabs))) return false;
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(label);
  SendMessageW(tabs, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));

  RECT first_tab = {0, 0, 0, 0};
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first_tab));
  int left = tab_rect_.left + kPageLeftGap;
  int top = tab_rect_.top + (first_tab.bottom - first_tab.top) + kPageBelowTabsGap;
  int right = tab_rect_.right - kPageRightGap;
  int bottom = tab_rect_.bottom - kPageBottomGap;
  SetWindowPos(page->Window(), tabs, left, top, right - left, bottom - top,
               SWP_HIDEWINDOW | SWP_NOACTIVATE);
  pages_.push_back(std::move(page));
  return true;
}

void PageHost::FinishPages() {
  HWND tabs = Window();
  if (!tabs || pages_.empty()) return;
  ShareTabWidth();

  HMODULE theme = LoadLibraryW(L"UxTheme.dll");
  if (!theme) return;
  auto enable_texture = reinterpret_cast<EnableThemeDialogTextureFunction>(
      reinterpret_cast<void*>(GetProcAddress(theme, "EnableThemeDialogTexture")));
  if (enable_texture) {
    for (const auto& page : pages_) enable_texture(page->Window(), kThemedTabBackground);
  }
  FreeLibrary(theme);
}

// Every tab gets (client width / number of tabs) - 1. NOTE: the tab
// control needs a few pixels beside the last tab for the selected one; when
// the shares leave too few (with fewer than four tabs) it shows scroll
// arrows, and the share is lowered a pixel at a time until they go.
void PageHost::ShareTabWidth() {
  HWND tabs = Window();
  RECT client;
  GetClientRect(tabs, &client);
  int width = (client.right - client.left) / PageCount() - 1;
  SendMessageW(tabs, TCM_SETMINTABWIDTH, 0, width);
  for (int step = 0; step < kMaxTabWidthSteps && ShowsScrollArrows(tabs); ++step) {
    SendMessageW(tabs, TCM_SETMINTABWIDTH, 0, --width);
  }
}

void PageHost::Select(int index) {
  if (index < 0 || index >= PageCount()) return;
  if (shown_ >= 0) ShowWindow(PageWindow(shown_), SW_HIDE);
  SendMessageW(Window(), TCM_SETCURSEL, index, 0);
  shown_ = index;
  ShowWindow(PageWindow(index), SW_SHOW);
}

LRESULT PageHost::SendToPages(UINT message, WPARAM wparam, LPARAM lparam) {
  for (const auto& page : pages_) {
    LRESULT answer = SendMessageW(page->Window(), message, wparam, lparam);
    if (answer != 0) return answer;
  }
  return 0;
}

Page* PageHost::PageAt(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return pages_[static_cast<size_t>(index)].get();
}

HWND PageHost::PageWindow(int index) const {
  return index >= 0 && index < PageCount() ? pages_[index]->Window() : nullptr;
}

MessageResult PageHost::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY + kReflectedMessageBase &&
      reinterpret_cast<const NMHDR*>(lparam)->code == TCN_SELCHANGE) {
    // The tab control's own handling first, then the page of the new tab.
    LRESULT value = CallPrevious(window, message, wparam, lparam);
    OnSelectionChange();
    return Handled(value);
  }
  if (message == WM_DESTROY) DestroyPages();
  return NotHandled();
}

void PageHost::OnSelectionChange() {
  int selected = static_cast<int>(SendMessageW(Window(), TCM_GETCURSEL, 0, 0));
  if (selected == shown_ || selected < 0 || selected >= PageCount()) return;
  if (shown_ >= 0) ShowWindow(PageWindow(shown_), SW_HIDE);
  shown_ = selected;
  ShowWindow(PageWindow(shown_), SW_SHOW);
}

void PageHost::DestroyPages() {
  for (const auto& page : pages_) page->End(0);
  pages_.clear();
  shown_ = -1;
}
