// The General page: its texts and defaults, the enable rules, the source
// file's texts, the reset and the check box widths.
#include "ui/general_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/page_messages.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

using ui_test::IsChecked;
using ui_test::IsEnabled;
using ui_test::Text;

// Pairs a control's resource id with the text it must show; the first test walks an array of
// these, and the id streamed after each check names the control that failed.
struct ControlText {
  int id;
  const wchar_t* text;
};

// The check boxes and the controls they switch on.
const int kCheckBoxes[] = {IDC_CHANGE_SAVE_DIRECTORY, IDC_CHANGE_SAVE_NAME, IDC_CHANGE_TIME_SLICE};
// Every control that any check box enables; the switching test checks all of them after each
// click, so a box that enables a control that is not its own also fails.
const int kSwitched[] = {IDC_SAVE_DIRECTORY, IDC_SAVE_DIRECTORY_BROWSE, IDC_SAVE_NAME,
                         IDC_SLICE_FROM, IDC_SLICE_TO};

// gtest builds a fresh fixture for each test, so each test gets its own host_ and starts from the
// page's initial state.
class GeneralPageTest : public ::testing::Test {
 protected:
  HWND Item(int id) { return host_.GeneralItem(id); }
  // The state the page starts in and must return to after PM_RESET or PM_CHECK_DEFAULTS: no box
  // ticked, no switched control enabled, and the slice running from 00:00:00.000 to 16:00:00.000.
  void ExpectDefaults() {
    for (int id : kCheckBoxes) EXPECT_FALSE(IsChecked(Item(id))) << id;
    for (int id : kSwitched) EXPECT_FALSE(IsEnabled(Item(id))) << id;
    EXPECT_EQ(Text(Item(IDC_SLICE_FROM)), L"00:00:00.000");
    EXPECT_EQ(Text(Item(IDC_SLICE_TO)), L"16:00:00.000");
  }
  ui_test::MainDialogHost host_;
};

TEST_F(GeneralPageTest, StartsWithItsTextsAndDefaults) {
  const ControlText texts[] = {
      {IDC_SAVE_FILE_GROUP, L"Save File Setting"},
      {IDC_CHANGE_SAVE_DIRECTORY, L"Change save directory"},
      {IDC_DIRECTORY_LABEL, L"Directory:"},
      {IDC_SAVE_DIRECTORY, L""},
      {IDC_SAVE_DIRECTORY_BROWSE, L"B&rowse"},
      {IDC_CHANGE_SAVE_NAME, L"Change save file name"},
      {IDC_FILE_NAME_LABEL, L"File name:"},
      {IDC_SAVE_NAME, L""},
      {IDC_TIME_SLICE_GROUP, L"Time Slice Setting"},
      {IDC_CHANGE_TIME_SLICE, L"Change parse time slice"},
      {IDC_FROM_LABEL, L"From"},
      {IDC_TO_LABEL, L"To"},
  };
  for (const ControlText& c : texts) EXPECT_EQ(Text(Item(c.id)), c.text) << c.id;
  ExpectDefaults();
  // The file name list offers "System auto" and selects nothing.
  EXPECT_EQ(ui_test::ComboItems(Item(IDC_SAVE_NAME)), std::vector<std::wstring>{L"System auto"});
  // CB_GETCURSEL answers CB_ERR when no item is selected, so the entry is listed but not chosen.
  EXPECT_EQ(SendMessageW(Item(IDC_SAVE_NAME), CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(GeneralPageTest, EachCheckBoxSwitchesExactlyItsControls) {
  struct Case {
    int check_box;
    std::vector<int> switched;
  };
  const Case cases[] = {
      {IDC_CHANGE_SAVE_DIRECTORY, {IDC_SAVE_DIRECTORY, IDC_SAVE_DIRECTORY_BROWSE}},
      {IDC_CHANGE_SAVE_NAME, {IDC_SAVE_NAME}},
      {IDC_CHANGE_TIME_SLICE, {IDC_SLICE_FROM, IDC_SLICE_TO}},
  };
  for (const Case& c : cases) {
    // Each box is clicked twice: the first click ticks it and the second unticks it. This leaves
    // the box unticked before the next case, so the cases do not affect one another.
    for (bool on : {true, false}) {
      ui_test::Click(Item(c.check_box));
      EXPECT_EQ(IsChecked(Item(c.check_box)), on) << c.check_box;
      for (int id : kSwitched) {
        // A control must be enabled only while its own box is ticked. For example, with
        // IDC_CHANGE_SAVE_NAME ticked, only IDC_SAVE_NAME is expected enabled, and
        // IDC_SAVE_DIRECTORY, the browse button and both slice controls must stay disabled.
        bool switched = std::find(c.switched.begin(), c.switched.end(), id) != c.switched.end();
        EXPECT_EQ(IsEnabled(Item(id)), switched && on) << c.check_box << " " << id;
      }
    }
  }
}

TEST_F(GeneralPageTest, AChosenSourceFillsTheDirectoryAndOffersItsName) {
  host_.ChooseSource(L"C:\\music", L"song.mp3");
  EXPECT_EQ(Text(Item(IDC_SAVE_DIRECTORY)), L"C:\\music");
  EXPECT_EQ(ui_test::ComboItems(Item(IDC_SAVE_NAME)),
            (std::vector<std::wstring>{L"System auto", L"song.mp3"}));
  EXPECT_EQ(Text(Item(IDC_SAVE_NAME)), L"System auto");

  // A path that names no file: the list stays, nothing is selected, the
  // directory box empties.
  host_.SendToPages(PM_SET_TEXT, IDC_SAVE_NAME, 0);
  host_.SendToPages(PM_SET_TEXT, IDC_SAVE_DIRECTORY, 0);
  EXPECT_EQ(Text(Item(IDC_SAVE_DIRECTORY)), L"");
  EXPECT_EQ(ui_test::ComboItems(Item(IDC_SAVE_NAME)),
            (std::vector<std::wstring>{L"System auto", L"song.mp3"}));
  EXPECT_EQ(SendMessageW(Item(IDC_SAVE_NAME), CB_GETCURSEL, 0, 0), CB_ERR);
  // The combo's edit text empties as well, even though its two items remain.
  EXPECT_EQ(Text(Item(IDC_SAVE_NAME)), L"");
}

TEST_F(GeneralPageTest, ResetReturnsEverythingButTheDirectoryToTheDefaults) {
  host_.ChooseSource(L"C:\\music", L"song.mp3");
  // All boxes start unticked, so one click each ticks them all and enables every switched control
  // before the values are typed.
  for (int id : kCheckBoxes) ui_test::Click(Item(id));
  ui_test::TypeTime(Item(IDC_SLICE_FROM), L"00:01:00.000");
  ui_test::TypeTime(Item(IDC_SLICE_TO), L"00:02:00.000");
  ui_test::TypeOver(Item(IDC_SAVE_DIRECTORY), L"D:\\clips");

  EXPECT_EQ(host_.SendToPages(PM_RESET), 0);
  ExpectDefaults();
  // Reset drops the source's name from the list and leaves only "System auto".
  EXPECT_EQ(ui_test::ComboItems(Item(IDC_SAVE_NAME)), std::vector<std::wstring>{L"System auto"});
  EXPECT_EQ(Text(Item(IDC_SAVE_DIRECTORY)), L"D:\\clips");
}

TEST_F(GeneralPageTest, CheckDefaultsAnswersOne) {
  ui_test::Click(Item(IDC_CHANGE_SAVE_NAME));
  // The message goes straight to the General page with its dialog id as wParam; besides answering
  // 1, it must undo the tick made just before.
  EXPECT_EQ(SendMessageW(host_.General(), PM_CHECK_DEFAULTS, IDD_GENERAL_PAGE, 0), 1);
  ExpectDefaults();
}

// Each check box is as wide as its text plus four average characters.
TEST_F(GeneralPageTest, CheckBoxesFitTheirTexts) {
  for (int id : kCheckBoxes) {
    HWND box = Item(id);
    std::wstring text = Text(box);
    HDC dc = GetDC(box);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE size;
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    RECT rect;
    GetWindowRect(box, &rect);
    // The average character width is the extent divided by the character count, in integer
    // division before the multiplication. For a text of 21 characters measuring 126 pixels, that
    // is 126 / 21 = 6, so the expected width is 126 + 6 * 4 = 150.
    EXPECT_EQ(rect.right - rect.left, size.cx + size.cx / static_cast<int>(text.size()) * 4) << id;
  }
}

}  // namespace
