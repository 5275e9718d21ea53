// The tab control and its pages: placement, switching by a click on a tab,
// the shared tab width.
#include "ui/page_host.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

// A window's rectangle in the parent's client coordinates: the screen rectangle is mapped as its
// two corner points.
RECT ClientRectOf(HWND window, HWND parent) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

class PageHostTest : public ::testing::Test {
 protected:
  HWND Tabs() { return GetDlgItem(host_.Window(), IDC_PAGE_TABS); }
  // Presses and releases the mouse at the middle of the tab, in the tab control's own coordinates,
  // then pumps so the host handles the tab change before the test looks.
  void ClickTab(int index) {
    RECT item;
    SendMessageW(Tabs(), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(Tabs(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(Tabs(), WM_LBUTTONUP, 0, point);
    ui_test::Pump();
  }
  ui_test::MainDialogHost host_;
};

TEST_F(PageHostTest, PagesLieOverTheTabsDisplayAreaBehindTheTabControl) {
  RECT tabs = ClientRectOf(Tabs(), host_.Window());
  RECT item;
  SendMessageW(Tabs(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  PageHost& pages = host_.Dialog().Pages();
  ASSERT_EQ(pages.PageCount(), 4);
  for (int i = 0; i < pages.PageCount(); ++i) {
    RECT rect = ClientRectOf(pages.PageWindow(i), host_.Window());
    // The top is one tab row down, by the first tab's height, plus 3 pixels; the sides are inset 1
    // pixel on the left and 3 on the right and bottom.
    EXPECT_EQ(rect.left, tabs.left + 1);
    EXPECT_EQ(rect.top, tabs.top + (item.bottom - item.top) + 3);
    EXPECT_EQ(rect.right, tabs.right - 3);
    EXPECT_EQ(rect.bottom, tabs.bottom - 3);
  }
  // Directly behind the tab control: next in the window (and tab) order,
  // each page added behind it in turn.
  HWND behind = Tabs();
  // Walking on from the tab control meets the last page first and page 0 last.
  for (int i = pages.PageCount() - 1; i >= 0; --i) {
    behind = GetWindow(behind, GW_HWNDNEXT);
    EXPECT_EQ(behind, pages.PageWindow(i)) << i;
  }
}

TEST_F(PageHostTest, AClickOnATabShowsItsPage) {
  EXPECT_EQ(host_.Dialog().Pages().ShownIndex(), 0);
  EXPECT_TRUE(IsWindowVisible(host_.General()));
  EXPECT_FALSE(IsWindowVisible(host_.Media()));

  ClickTab(1);
  EXPECT_EQ(SendMessageW(Tabs(), TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(host_.Dialog().Pages().ShownIndex(), 1);
  EXPECT_FALSE(IsWindowVisible(host_.General()));
  EXPECT_TRUE(IsWindowVisible(host_.Media()));

  ClickTab(0);
  EXPECT_TRUE(IsWindowVisible(host_.General()));
  EXPECT_FALSE(IsWindowVisible(host_.Media()));
}

TEST_F(PageHostTest, TheTabsShareTheWidthWithoutScrollArrows) {
  // The up-down control a tab control shows when its tabs don't fit must be missing or hidden.
  HWND arrows = FindWindowExW(Tabs(), nullptr, UPDOWN_CLASSW, nullptr);
  EXPECT_TRUE(!arrows || !IsWindowVisible(arrows));
  RECT first, second, client;
  SendMessageW(Tabs(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(Tabs(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  GetClientRect(Tabs(), &client);
  EXPECT_EQ(first.right - first.left, second.right - second.left);
  int tabs = host_.Dialog().Pages().PageCount();
  EXPECT_EQ(tabs, 4);
  // Four equal tabs cover more than 90 percent of the client width; with a 400-pixel client, each
  // tab is wider than 90 pixels.
  EXPECT_GT(tabs * (first.right - first.left), (client.right - client.left) * 9 / 10);
}

// The pages go with the tab control; sending to none of them answers 0.
TEST(PageHostLifetimeTest, PagesAreDestroyedWithTheTabControl) {
  // The host is destroyed at the end of the block, and the page window with it.
  HWND general = nullptr;
  {
    ui_test::MainDialogHost host;
    general = host.General();
    ASSERT_TRUE(IsWindow(general));
  }
  EXPECT_FALSE(IsWindow(general));
}

}  // namespace
