// The include and exclude lists of the Media page: the pop-up format tree
// opened, ticked and closed with the real mouse and keyboard, the text it
// leaves in the box, and that text reaching the job.
#include "ui/format_list_drop_down.h"
#include "ui/window/window_dpi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "job_media.h"
#include "support/test_support.h"
#include "ui/media_page.h"
#include "ui/page_messages.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

using ui_test::Text;

const wchar_t kMultimedia[] = L"Multimedia";
const wchar_t kLossy[] = L"Multimedia/Lossy Audio";
const wchar_t kLossless[] = L"Multimedia/Lossless Audio";
const wchar_t kMpeg[] = L"Multimedia/Lossy Audio/MPEG1 layer3(*.mp3)";
const wchar_t kFlac[] = L"Multimedia/Lossless Audio/FLAC Audio(*.flac)";
const wchar_t kWave[] = L"Multimedia/Lossless Audio/Microsoft Waveform Audio(*.wav)";

// Keys as the keyboard gives them, Alt held for the first when asked.
void PressKeys(std::vector<WORD> keys, bool alt = false) {
  std::vector<INPUT> input;
  auto add = [&](WORD key, bool up) {
    INPUT one = {};
    one.type = INPUT_KEYBOARD;
    one.ki.wVk = key;
    one.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    input.push_back(one);
  };
  if (alt) add(VK_MENU, false);
  for (WORD key : keys) {
    add(key, false);
    add(key, true);
  }
  if (alt) add(VK_MENU, true);
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof input[0]);
  for (int i = 0; i < 5; ++i) {
    Sleep(20);
    ui_test::Pump();
  }
}

class FormatListDropDownTest : public ::testing::Test {
 protected:
  FormatListDropDownTest() {
    host_.Dialog().Pages().Select(1);
    ui_test::Click(host_.MediaItem(IDC_SPECIFY_INCLUDE_LIST));
  }
  ~FormatListDropDownTest() override { ui_test::MoveMouseTo({0, 0}); }
  MediaPage& Page() { return *static_cast<MediaPage*>(host_.Dialog().Pages().PageAt(1)); }
  FormatListDropDown& List() { return Page().IncludeList(); }
  HWND Box() { return host_.MediaItem(IDC_INCLUDE_LIST); }
  HWND Tree() { return List().TreeWindow(); }
  HTREEITEM Item(const wchar_t* path) { return List().Tree().Find(path); }
  bool Ticked(const wchar_t* path) { return TreeViewItems(Tree()).IsTicked(Item(path)); }
  bool Expanded(const wchar_t* path) {
    return (TreeView_GetItemState(Tree(), Item(path), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  }
  std::vector<std::wstring> TickedItems() {
    std::vector<std::wstring> ticked;
    for (const wchar_t* path : {kMultimedia, kLossy, L"Multimedia/Lossy Audio/Real Audio(*.ra)",
                                kMpeg, L"Multimedia/Lossy Audio/Advanced Audio Codec(*.aac)",
                                kLossless, kFlac, kWave}) {
      if (Ticked(path)) ticked.push_back(path);
    }
    return ticked;
  }
  // A click on the box's drop button, and what it opens or closes shown.
  void ClickBox() {
    RECT box;
    GetWindowRect(Box(), &box);
    ui_test::ClickAt({box.right - 6, (box.top + box.bottom) / 2});
    ui_test::Pump();
  }
  bool OpenShown() { return List().IsOpen() && IsWindowVisible(Tree()); }
  // A point of the item's row where the tree's hit test gives `part`.
  POINT PointOn(const wchar_t* path, UINT part) {
    // The message takes the item in the rectangle's place.
    RECT row = {};
    HTREEITEM item = Item(path);
    std::memcpy(&row, &item, sizeof item);
    SendMessageW(Tree(), TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row));
    int y = (row.top + row.bottom) / 2;
    for (int x = row.left; x < row.right; ++x) {
      TVHITTESTINFO hit = {};
      hit.pt = {x, y};
      if (TreeView_HitTest(Tree(), &hit) == Item(path) && (hit.flags & part)) {
        return ui_test::ScreenPoint(Tree(), x + 2, y);
      }
    }
    ADD_FAILURE() << "no such part on the row";
    return {0, 0};
  }

  ui_test::MainDialogHost host_;
};

TEST_F(FormatListDropDownTest, TheTreeHoldsTheFiveFormatsClearAndClosed) {
  EXPECT_FALSE(OpenShown());
  for (const wchar_t* path : {kMultimedia, kLossy, kLossless, kMpeg, kFlac, kWave}) {
    EXPECT_NE(Item(path), nullptr) << path;
  }
  EXPECT_STREQ(TreeViewItems(Tree()).Extension(Item(kMpeg)), L".mp3");
  EXPECT_EQ(TreeViewItems(Tree()).Extension(Item(kLossy)), nullptr);
  EXPECT_EQ(TreeView_GetCount(Tree()), 8u);
  EXPECT_FALSE(Expanded(kMultimedia));
  EXPECT_EQ(TickedItems(), std::vector<std::wstring>());
  // The exclude list has a tree of its own.
  EXPECT_NE(Page().ExcludeList().TreeWindow(), Tree());
  EXPECT_NE(Page().ExcludeList().Tree().Find(kWave), nullptr);
}

// The check boxes are drawn for the tree's DPI: 16 pixels at 96 DPI, 24 on
// a 144-DPI monitor (the pop-up tree gets WM_DPICHANGED itself).
TEST_F(FormatListDropDownTest, CheckBoxesFollowTheDpi) {
  const auto state_size = [&] {
    int width = 0, height = 0;
    ImageList_GetIconSize(TreeView_GetImageList(Tree(), TVSIL_STATE), &width, &height);
    return width;
  };
  const int dpi = ui_dpi::WindowDpi(Tree());
  EXPECT_EQ(state_size(), ui_dpi::Scale(16, dpi));
  EXPECT_EQ(List().Tree().CheckBoxSize(), state_size());
  RECT rect;
  GetWindowRect(Tree(), &rect);
  SendMessageW(Tree(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(state_size(), 24);
  // The ticks keep their state images through the change.
  EXPECT_EQ(TickedItems(), std::vector<std::wstring>());
}

// Open with a click, expand with the expand buttons (no tick changes), tick
// with clicks on the labels, close with Enter.
TEST_F(FormatListDropDownTest, TicksChosenWithTheMouseBecomeTheTextOnEnter) {
  ClickBox();
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  RECT box, tree;
  GetWindowRect(Box(), &box);
  GetWindowRect(Tree(), &tree);
  EXPECT_EQ(tree.left, box.left);
  EXPECT_EQ(tree.top, box.bottom);
  EXPECT_EQ(GetFocus(), Tree());

  for (const wchar_t* path : {kMultimedia, kLossy, kLossless}) {
    ui_test::ClickAt(PointOn(path, TVHT_ONITEMBUTTON));
    EXPECT_TRUE(Expanded(path)) << path;
  }
  EXPECT_EQ(TickedItems(), std::vector<std::wstring>());
  ui_test::ClickAt(PointOn(kMpeg, TVHT_ONITEMLABEL));
  ui_test::ClickAt(PointOn(kLossless, TVHT_ONITEMSTATEICON));
  EXPECT_EQ(TickedItems(), (std::vector<std::wstring>{kMpeg, kLossless, kFlac, kWave}));
  EXPECT_EQ(Text(Box()), L"");  // the text follows when the tree closes
  EXPECT_TRUE(ui_test::SaveScreenshot(host_.Window(), {Tree()}, "format-tree"));

  PressKeys({VK_RETURN});
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));
  EXPECT_EQ(Text(Box()), L".mp3;.flac;.wav;");
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == Box() || GetParent(focus) == Box());

  // Clearing one leaf clears the items above it again.
  ClickBox();
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  ui_test::ClickAt(PointOn(kWave, TVHT_ONITEMLABEL));
  EXPECT_EQ(TickedItems(), (std::vector<std::wstring>{kMpeg, kFlac}));
  PressKeys({VK_RETURN});
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));
  EXPECT_EQ(Text(Box()), L".mp3;.flac;");
}

// Escape leaves the ticks as they were when the tree opened, and the text
// with them; Enter closes without ticking the selected item.
TEST_F(FormatListDropDownTest, EscapeRestoresTheTicksEnterKeepsThem) {
  ClickBox();
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  TreeView_SelectItem(Tree(), Item(kMpeg));
  PressKeys({VK_SPACE});
  PressKeys({VK_RETURN});
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));
  EXPECT_EQ(Text(Box()), L".mp3;");
  EXPECT_EQ(TickedItems(), (std::vector<std::wstring>{kMpeg}));

  ClickBox();
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  TreeView_SelectItem(Tree(), Item(kFlac));
  PressKeys({VK_SPACE});
  TreeView_SelectItem(Tree(), Item(kMpeg));
  PressKeys({VK_SPACE});
  EXPECT_EQ(TickedItems(), (std::vector<std::wstring>{kFlac}));
  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));
  EXPECT_EQ(Text(Box()), L".mp3;");
  EXPECT_EQ(TickedItems(), (std::vector<std::wstring>{kMpeg}));
}

// Alt+Down opens; the arrows move and Space ticks; the focus going to
// another control closes; a click on the box closes too, and every close
// sets the text from the ticks.
TEST_F(FormatListDropDownTest, EveryWayOfClosingSetsTheTextFromTheTicks) {
  SetFocus(ui_test::ComboEdit(Box()));
  PressKeys({VK_DOWN}, true);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  TreeView_SelectItem(Tree(), Item(kMultimedia));
  PressKeys({VK_SPACE});
  EXPECT_TRUE(Ticked(kWave));
  ui_test::ClickAt(ui_test::CentreOf(host_.MediaItem(IDC_SKIP_TAGS)));
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));
  EXPECT_EQ(Text(Box()), L".ra;.mp3;.aac;.flac;.wav;");
  EXPECT_EQ(GetFocus(), host_.MediaItem(IDC_SKIP_TAGS));

  ClickBox();
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  PressKeys({VK_SPACE});  // Multimedia is still selected: all clear again
  EXPECT_EQ(TickedItems(), std::vector<std::wstring>());
  ClickBox();
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));
  EXPECT_EQ(Text(Box()), L"");
}

TEST_F(FormatListDropDownTest, NoTypingF4OpensNoOpeningWhileDisabledAndTheResetClears) {
  HWND edit = ui_test::ComboEdit(Box());
  ui_test::Type(edit, L".ogg;");
  EXPECT_EQ(Text(Box()), L"");
  // F4 opens the tree, not the box's own list.
  SetFocus(edit);
  PressKeys({VK_F4});
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  EXPECT_FALSE(SendMessageW(Box(), CB_GETDROPPEDSTATE, 0, 0));
  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));

  List().Tree().Toggle(Item(kFlac));
  ASSERT_TRUE(Ticked(kFlac));
  SendMessageW(Box(), DDM_CLOSE, 0, 0);  // closed already: nothing
  ui_test::Click(host_.MediaItem(IDC_SPECIFY_INCLUDE_LIST));
  ASSERT_FALSE(IsWindowEnabled(Box()));
  ClickBox();
  PostMessageW(Box(), DDM_OPEN, 0, 0);
  ui_test::Pump();
  EXPECT_FALSE(OpenShown());

  SetWindowTextW(Box(), L".flac;");
  EXPECT_EQ(host_.SendToPages(PM_RESET), 0);
  EXPECT_EQ(Text(Box()), L"");
  EXPECT_EQ(TickedItems(), std::vector<std::wstring>());
}

// An MP3 named .aac is taken for ADTS AAC by its name; with MPEG audio
// ticked in the include list the job cuts it.
TEST_F(FormatListDropDownTest, TheIncludeListChosenInTheTreeReachesTheJob) {
  test::TempDir folder;
  std::wstring mp3 = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(mp3.empty());
  std::wstring source = mp3.substr(0, mp3.size() - 4) + L".aac";
  ASSERT_TRUE(MoveFileW(mp3.c_str(), source.c_str()));
  host_.SetSourcePath(source);  // resets the pages
  host_.Dialog().Pages().Select(1);
  ui_test::Click(host_.MediaItem(IDC_SPECIFY_INCLUDE_LIST));
  ClickBox();
  ASSERT_TRUE(ui_test::PumpUntil([&] { return OpenShown(); }));
  List().Tree().Toggle(Item(kMpeg));
  PressKeys({VK_RETURN});
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !OpenShown(); }));
  ASSERT_EQ(Text(Box()), L".mp3;");

  ui_test::Click(host_.Item(IDC_START));
  ASSERT_TRUE(host_.WaitForJobEnd());
  std::wstring console = host_.ConsoleText();
  EXPECT_NE(console.find(L"MPEG"), std::wstring::npos) << console;
  EXPECT_NE(console.find(L"] OK! <======"), std::wstring::npos) << console;
}

}  // namespace
