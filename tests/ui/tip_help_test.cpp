// Tooltip help: every control of the main dialog and of the General and
// Media pages has its tip with its exact text; the tip shows when the mouse
// rests on the control, also on a disabled one.
#include "ui/tip_help.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/main_dialog.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

// One expected tool: the dialog resource id, the control id within that dialog and the exact tip
// text.
struct ExpectedTip {
  unsigned dialog_id;
  int control_id;
  const wchar_t* text;
};

// Rows are grouped by dialog id and, within a dialog, listed in the order the tools are expected
// to have been added to that dialog's tooltip window; the test compares them position by position.
const ExpectedTip kExpectedTips[] = {
    {101, 1010, L"Specify the full path of an existing source media file to be splitted, including the directory and file name. \n\nThis edit box can be directly inputted, and it also supports dragging and droppring individual file."},
    {101, 1011, L"Select the source media file to be splitted from the pop-up \"Open File\" dialog box. \n\nFirst, select the folder where the source media file locates in the \"Open File\" dialog box, then, specify file format from the format drop-down list box, and select the source media file from the file list at last."},
    {101, 1026, L"Start splitting the source media file."},
    {101, 1028, L"Stop splitting the source media file."},
    {101, 1027, L"Exit program."},
    {104, 1000, L"Change save directory of media file clip. \n\nDefault is the folder where the source media file locates. If the directory locates on a read-only media (such as VCD/DVD or locked flash disk), please change it to a writable media (such as local disk)."},
    {104, 1001, L"Change the file name of media clip. \n\nThe system generates automatically by default. If you want to specify manually, please input a new file name."},
    {104, 1002, L"Change the extracted time slice of the source media file. \n\nBy default, the start time is 0 and the end time is 16 hours. If you want to specify manually, please input new start time and end time."},
    {104, 1015, L"Specify save directory of media file clip. \n\nInput in this edit box directly. The directory must exist."},
    {104, 1016, L"Choose save folder from the pop-up \"Select Folder\" dialog box. \n\nYou can expand the directory tree and select in the \"Select Folder\" dialog box directly."},
    {104, 1017, L"Specify the file name of media clip. \n\nYou can input in this edit box or select from the drop-down list."},
    {104, 1018, L"Specify the start time of the extracted time slice. \n\nThis edit box can be entered directly, and it also supports shortcut key, VK_LEFT/VK_RIGHT for selection fields, VK_UP for increase by 10 times, VK_DOWN for decrease by 10 times."},
    {104, 1019, L"Specify the end time of the extracted time slice. \n\nThis edit box can be entered directly, and it also supports shortcut key, VK_LEFT/VK_RIGHT for selection fields, VK_UP for increase by 10 times, VK_DOWN for decrease by 10 times."},
    {102, 1003, L"Whether to skip parsing the source media ID3v1/ID3v2/APE tags. \n\nThe default answer is no. Some non-standard tags can not be parsed correctly, if so, please check it. The tags will not be written into the media file clip if you check it."},
    {102, 1061, L"Whether the clip keeps to the whole frames that start in the slice. \n\nThe default answer is no: a FLAC clip then holds exactly the samples of the slice, an MP3 clip plays exactly them in players that honour its LAME tag, and an ADTS AAC clip takes in the frame before the slice, which its first frame needs to decode clean. Check it for players that ignore the LAME tag, or to get only the frames of the slice."},
    {102, 1004, L"Change the maximum timestamp allowed in the source media file. \n\nDefault is 16 hours. Generally it is only used for video media file. Please ensure that this value equal to or greater than the playing duration."},
    {102, 1005, L"Specify search format list used for file format judgemant. \n\nDefault is empty. Generally there is no need to specify expect for the misjudgment of  format. If misjudgment happens, you should specify the correct media format in the include list, and specify the incorrect media format in the exclude list at the same time."},
    {102, 1006, L"Specify exclude format list used for file format judgemant. \n\nDefault is empty. Generally there is no need to specify."},
    {102, 1020, L"Specify the maximum timestamp allowed in the source media file. \n\nThis edit box can be entered directly, and it also supports shortcut key, VK_LEFT/VK_RIGHT for selection fields, VK_UP for increase by 10 times, VK_DOWN for decrease by 10 times."},
    {102, 1021, L"Select search format used for judgemant. \n\nThis edit box can not be inputted. Please select from the drop-down format list."},
    {102, 1022, L"Select exclude format used for judgemant. \n\nThis edit box can not be inputted. Please select from the drop-down format list."},
};

// One tool as read back from a tooltip window: its flags, the window it belongs to, the id of the
// control it stands for and its text.
struct Tool {
  UINT flags;
  HWND window;
  int control_id;
  std::wstring text;
};

// The tools of a tooltip window, in the order they were added.
std::vector<Tool> Tools(HWND tips) {
  std::vector<Tool> tools;
  // Enumeration stops early if TTM_ENUMTOOLSW fails for an index, so the result can be shorter
  // than the reported count.
  LRESULT count = SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[1024] = {};
    TTTOOLINFOW tool = {};
    // cbSize tells the tooltip which layout of TTTOOLINFOW it is given.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = text;
    if (!SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool))) break;
    // The text is fetched separately with TTM_GETTEXTW, which takes the buffer length in
    // characters in wparam; the buffer is cleared first so a failed fetch leaves an empty text.
    text[0] = L'\0';
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(&tool));
    // With TTF_IDISHWND the tool's uId is the control's window handle, so GetDlgCtrlID turns it
    // back into the control id.
    auto control = reinterpret_cast<HWND>(tool.uId);
    tools.push_back({tool.uFlags, tool.hwnd, GetDlgCtrlID(control), text});
  }
  return tools;
}

class TipHelpTest : public ::testing::Test {
 protected:
  // The dialog and its tooltip window for a dialog id.
  std::pair<HWND, HWND> DialogAndTips(unsigned dialog_id) {
    switch (dialog_id) {
      case IDD_MAIN:
        return {host_.Window(), host_.Dialog().TipWindow()};
      case IDD_GENERAL_PAGE:
        return {host_.General(), host_.Dialog().Pages().PageAt(0)->TipWindow()};
      case IDD_MEDIA_PAGE:
        return {host_.Media(), host_.Dialog().Pages().PageAt(1)->TipWindow()};
      // Any other id, including the console page's used below, maps to the Output page.
      default:
        return {host_.Output(),
                host_.Dialog().Pages().PageAt(MainDialog::kOutputPage)->TipWindow()};
    }
  }
  ui_test::MainDialogHost host_;
};

TEST_F(TipHelpTest, EveryControlHasItsTextInTableOrder) {
  // std::map visits the dialogs in id order, and push_back keeps each dialog's rows in table
  // order.
  std::map<unsigned, std::vector<const ExpectedTip*>> expected;
  for (const ExpectedTip& tip : kExpectedTips) expected[tip.dialog_id].push_back(&tip);
  // operator[] inserts an empty list, so this dialog's tooltip window is still checked for its
  // style and width and must hold zero tools.
  expected[IDD_CONSOLE_PAGE];  // no tips, but a tooltip window all the same
  for (const auto& [dialog_id, tips] : expected) {
    auto [dialog, tip_window] = DialogAndTips(dialog_id);
    ASSERT_NE(tip_window, nullptr) << dialog_id;
    // Both bits must be set; TTS_NOPREFIX keeps the tooltip from dropping ampersands from the
    // texts.
    EXPECT_EQ(GetWindowLongW(tip_window, GWL_STYLE) & (TTS_BALLOON | TTS_NOPREFIX),
              TTS_BALLOON | TTS_NOPREFIX);
    EXPECT_EQ(SendMessageW(tip_window, TTM_GETMAXTIPWIDTH, 0, 0), TipHelp::kMaxTipWidth);
    std::vector<Tool> tools = Tools(tip_window);
    // A count mismatch stops the test here, because the loop below pairs tools and rows by
    // position.
    ASSERT_EQ(tools.size(), tips.size()) << dialog_id;
    for (size_t i = 0; i < tools.size(); ++i) {
      EXPECT_EQ(tools[i].control_id, tips[i]->control_id) << dialog_id << " " << i;
      EXPECT_EQ(tools[i].text, tips[i]->text) << tips[i]->control_id;
      EXPECT_EQ(tools[i].window, dialog);
      // TTF_IDISHWND makes the whole control the tool, and TTF_SUBCLASS lets the tooltip take the
      // control's mouse messages itself.
      EXPECT_EQ(tools[i].flags & (TTF_IDISHWND | TTF_SUBCLASS), TTF_IDISHWND | TTF_SUBCLASS);
    }
  }
}

// The tip shows its text when the mouse rests on the control: Exit on the
// main dialog, and Max PTS on the Media page while it is disabled (its
// mouse input goes to the page, which relays it).
TEST_F(TipHelpTest, ATipShowsWhenTheMouseRestsOnTheControlEvenADisabledOne) {
  struct Case {
    int page;
    unsigned dialog_id;
    int control_id;
    const char* screenshot;
  };
  // Each case names the page to select, the dialog and control to hover, and a screenshot name, or
  // null for none.
  const Case cases[] = {
      {0, IDD_MAIN, IDC_SOURCE_BROWSE, "tooltip"},
      {1, IDD_MEDIA_PAGE, IDC_MAX_PTS, nullptr},
  };
  for (const Case& c : cases) {
    // The page is selected first, so that its controls are showing under the pointer.
    host_.Dialog().Pages().Select(c.page);
    auto [dialog, tip_window] = DialogAndTips(c.dialog_id);
    HWND control = GetDlgItem(dialog, c.control_id);
    // The pointer is parked at the screen corner and the test waits until the tip hides, so the
    // tip seen afterwards comes from the move onto this control.
    ui_test::MoveMouseTo({0, 0});
    ASSERT_TRUE(ui_test::PumpUntil([&] { return !IsWindowVisible(tip_window); }));
    ui_test::MoveMouseTo(ui_test::CentreOf(control));
    ui_test::MoveMouseTo(ui_test::CentreOf(control));
    EXPECT_TRUE(ui_test::PumpUntil([&] { return IsWindowVisible(tip_window) != FALSE; }))
        << c.control_id;
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTM_GETCURRENTTOOLW reports the tool whose tip is showing; its uId must be this control's
    // window handle.
    EXPECT_TRUE(SendMessageW(tip_window, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(reinterpret_cast<HWND>(tool.uId), control);
    if (c.screenshot) {
      // The tip window is passed as a pop-up, so the picture's area grows to include the tip.
      EXPECT_TRUE(ui_test::SaveScreenshot(host_.Window(), {tip_window}, c.screenshot));
    }
  }
  // The pointer is parked away again, so no tip stays up for later tests.
  ui_test::MoveMouseTo({0, 0});
}

}  // namespace
