// The About page: its texts, the two links (keyboard, mouse, tooltip,
// colours from the registry, the shell).
#include "ui/about_page.h"
#include "ui/window/window_dpi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/model/link_color.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

using ui_test::Text;

// What the links opened, in order; the test's links open nothing.
std::vector<std::wstring> g_opened;
bool RecordOpen(HWND, const wchar_t* target) {
  g_opened.push_back(target);
  return true;
}

MainDialogServices RecordingServices() {
  MainDialogServices services;
  services.about_links = {L"https://home.example/", L"help@home.example", &RecordOpen};
  return services;
}

class AboutPageTest : public ::testing::Test {
 protected:
  AboutPageTest() : host_(RecordingServices()) {
    g_opened.clear();
    host_.Dialog().Pages().Select(ui_test::MainDialogHost::kAboutPage);
    ui_test::Pump();
  }
  AboutPage& Page() {
    return *static_cast<AboutPage*>(
        host_.Dialog().Pages().PageAt(ui_test::MainDialogHost::kAboutPage));
  }
  HWND Item(int id) { return GetDlgItem(host_.About(), id); }
  ui_test::MainDialogHost host_;
};

// The program's icon is loaded at the size for the page's DPI, and again
// when the dialog moves to a monitor of another DPI (the system's
// WM_DPICHANGED with the new DPI and a suggested rectangle).
TEST_F(AboutPageTest, TheIconFollowsTheDpi) {
  const auto shown_size = [&] {
    HICON icon = reinterpret_cast<HICON>(SendMessageW(Item(IDC_ABOUT_ICON), STM_GETICON, 0, 0));
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP mask = {};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return int(mask.bmWidth);
  };
  const int dpi = ui_dpi::WindowDpi(host_.Window());
  EXPECT_EQ(Page().IconSize(), ui_dpi::Scale(32, dpi));
  EXPECT_EQ(shown_size(), Page().IconSize());
  RECT rect;
  GetWindowRect(host_.Window(), &rect);
  SendMessageW(host_.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(Page().IconSize(), 48);
  EXPECT_EQ(shown_size(), 48);
  ui_test::SaveScreenshot(host_.Window(), "about-page-144-dpi");
  SendMessageW(host_.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(shown_size(), ui_dpi::Scale(32, dpi));
}

TEST_F(AboutPageTest, ShowsTheVersionsTheLinksAndTheNotices) {
  std::wstring version = Text(Item(IDC_VERSION_TEXT));
  // The build's version and date: "Trimlet Zon Lite v1.2.3    Build (Mmm dd yyyy)".
  std::wstring first = version.substr(0, version.find(L"\r\n"));
  ASSERT_EQ(first.rfind(L"Trimlet Zon Lite v", 0), 0u) << first;
  std::wstring date = first.substr(first.find(L"Build (") + 7);
  ASSERT_EQ(date.size(), 12u) << first;  // "Jul  5 2010)"
  EXPECT_NE(date, L"Jul  5 2010)");
  std::wstring number = first.substr(18, first.find(L"    Build") - 18);
  EXPECT_EQ(version, L"Trimlet Zon Lite v" + number + L"    Build (" + date +
                         L"\r\nUI Version:   " + number + L"\r\nCore Version: " + number);
  EXPECT_EQ(Text(Item(IDC_HOMEPAGE_LINK)), L"https://home.example/");
  EXPECT_EQ(Text(Item(IDC_SUPPORT_LINK)), L"E-Mail:help@home.example");
  EXPECT_EQ(Page().Homepage().Target(), L"https://home.example/");
  EXPECT_EQ(Page().Support().Target(), L"mailto:help@home.example");
  EXPECT_EQ(Text(Item(IDC_HOMEPAGE_LABEL)), L"Homepage:");
  EXPECT_EQ(Text(Item(IDC_SUPPORT_LABEL)), L"Support:");
  EXPECT_EQ(Text(Item(IDC_PRODUCT_GROUP)), L"Product details");
  EXPECT_FALSE(Text(Item(IDC_NOTICE_LINE)).empty());
  EXPECT_FALSE(Text(Item(IDC_NOTICE_TEXT)).empty());
  // Each link's tooltip holds one tool: its target.
  for (HyperLink* link : {&Page().Homepage(), &Page().Support()}) {
    ASSERT_NE(link->TipWindow(), nullptr);
    EXPECT_EQ(SendMessageW(link->TipWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[256] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = link->Window();
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(link->TipWindow(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), link->Target());
  }
}

// Tab from the version box to the homepage link, Space; Tab to the support
// link, Enter: each opens its target and turns to the visited colour.
TEST_F(AboutPageTest, TheKeyboardOpensTheLinks) {
  HyperLink& homepage = Page().Homepage();
  EXPECT_FALSE(homepage.Visited());
  EXPECT_EQ(homepage.TextColor(), homepage.Colors().link);
  SetFocus(Item(IDC_VERSION_TEXT));
  ui_test::DialogKey(host_.Window(), VK_TAB);
  ASSERT_EQ(GetFocus(), Item(IDC_HOMEPAGE_LINK));
  ui_test::DialogKey(host_.Window(), VK_SPACE);
  EXPECT_EQ(g_opened, std::vector<std::wstring>{L"https://home.example/"});
  EXPECT_TRUE(homepage.Visited());
  EXPECT_EQ(homepage.TextColor(), homepage.Colors().visited);

  ui_test::DialogKey(host_.Window(), VK_TAB);
  ASSERT_EQ(GetFocus(), Item(IDC_SUPPORT_LINK));
  ui_test::DialogKey(host_.Window(), VK_RETURN);
  EXPECT_EQ(g_opened,
            (std::vector<std::wstring>{L"https://home.example/", L"mailto:help@home.example"}));
  // Other characters are swallowed.
  ui_test::DialogType(host_.Window(), L"x");
  EXPECT_EQ(g_opened.size(), 2u);
}

// A press on the text released outside it opens nothing; a click on the
// text opens the target.
TEST_F(AboutPageTest, AClickOnTheTextOpensTheLink) {
  HWND link = Item(IDC_HOMEPAGE_LINK);
  RECT text = Page().Homepage().LinkRect();
  POINT on_text = ui_test::ScreenPoint(link, (text.left + text.right) / 2,
                                       (text.top + text.bottom) / 2);
  ui_test::MoveMouseTo(on_text);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  ui_test::MouseButton(true);
  EXPECT_EQ(GetFocus(), link);
  ui_test::MoveMouseTo(ui_test::CentreOf(Item(IDC_NOTICE_TEXT)));
  ui_test::MouseButton(false);
  EXPECT_TRUE(g_opened.empty());
  EXPECT_EQ(GetCapture(), nullptr);

  // Clicked again at once: the press comes as a double click.
  ui_test::ClickAt(on_text);
  EXPECT_EQ(g_opened, std::vector<std::wstring>{L"https://home.example/"});
  ui_test::MoveMouseTo({0, 0});
}

// The real shell: a target that runs (the command-line program, which
// prints its usage and ends) makes the link visited; a missing one leaves
// it as it was.
TEST(HyperLinkShellTest, AFailedOpenLeavesTheLinkUnvisited) {
  std::wstring program = ui_test::DosPathFromEnvironment("TRIMLET_CLI");
  ASSERT_FALSE(program.empty());
  MainDialogServices services;
  services.about_links = {program, L"nobody@home.example", &OpenLinkWithShell};
  ui_test::MainDialogHost host(services);
  auto& page = *static_cast<AboutPage*>(
      host.Dialog().Pages().PageAt(ui_test::MainDialogHost::kAboutPage));
  EXPECT_TRUE(page.Homepage().Activate());
  EXPECT_TRUE(page.Homepage().Visited());
  HyperLink& missing = page.Support();
  missing.SetTarget(L"C:\\no such folder\\no such program.exe");
  EXPECT_FALSE(missing.Activate());
  EXPECT_FALSE(missing.Visited());
}

// The colour values of the current user: each case writes them, reads the
// colours, and draws the link.
class LinkColorsTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Internet Explorer\\Settings";
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key_, nullptr),
              ERROR_SUCCESS);
    Clear();
  }
  void TearDown() override {
    Clear();
    RegCloseKey(key_);
  }
  void Clear() {
    RegDeleteValueW(key_, L"Anchor Color");
    RegDeleteValueW(key_, L"Anchor Color Visited");
  }
  void Set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), bytes),
              ERROR_SUCCESS);
  }
  void SetText(const wchar_t* name, const std::wstring& text) {
    Set(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
};

TEST_F(LinkColorsTest, TheRegistryValuesGiveTheColoursOrLeaveTheBuiltInOnes) {
  const COLORREF blue = RGB(0, 0, 255);
  const COLORREF purple = RGB(128, 0, 128);
  LinkColors colors = ReadLinkColors();
  EXPECT_EQ(colors.link, blue);
  EXPECT_EQ(colors.visited, purple);

  SetText(L"Anchor Color", L"255,0,0");
  SetText(L"Anchor Color Visited", L"0,128,0");
  colors = ReadLinkColors();
  EXPECT_EQ(colors.link, RGB(255, 0, 0));
  EXPECT_EQ(colors.visited, RGB(0, 128, 0));

  const DWORD number = 0x0000FF;
  struct Case {
    const char* name;
    DWORD type;
    const void* data;
    DWORD bytes;
  };
  const Case cases[] = {
      {"one comma", REG_SZ, L"12,34", 12},
      {"empty blue", REG_SZ, L"12,34,", 14},
      {"a number", REG_DWORD, &number, sizeof number},
      {"odd size", REG_SZ, L"1,2,3", 11},
      {"too long", REG_SZ, L"255,255,2550", 26},
  };
  for (const Case& c : cases) {
    Set(L"Anchor Color", c.type, c.data, c.bytes);
    EXPECT_EQ(ReadLinkColors().link, blue) << c.name;
  }
  Set(L"Anchor Color", REG_EXPAND_SZ, L"1,2,3", 12);
  EXPECT_EQ(ReadLinkColors().link, RGB(1, 2, 3));
}

// The number of pixels of one colour in what the control draws.
int PixelsOf(HWND control, COLORREF color) {
  RECT client;
  GetClientRect(control, &client);
  HDC screen = GetDC(control);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  int count = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) count += GetPixel(memory, x, y) == color;
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(control, screen);
  return count;
}

TEST_F(LinkColorsTest, TheLinkIsDrawnInItsColourAndGreyWhenDisabled) {
  SetText(L"Anchor Color", L"255,0,0");
  ui_test::MainDialogHost host(RecordingServices());
  HWND link = GetDlgItem(host.About(), IDC_HOMEPAGE_LINK);
  EXPECT_GT(PixelsOf(link, RGB(255, 0, 0)), 20);
  EXPECT_EQ(PixelsOf(link, RGB(0, 0, 255)), 0);
  EnableWindow(link, FALSE);
  EXPECT_EQ(PixelsOf(link, RGB(255, 0, 0)), 0);
  EXPECT_GT(PixelsOf(link, GetSysColor(COLOR_GRAYTEXT)), 20);
}

}  // namespace
