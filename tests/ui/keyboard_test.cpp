// The program's dialog from the keyboard alone: the tab order runs through
// the controls in reading order on every page, the mnemonics press their
// buttons, and a whole job (path, settings, Start, Exit) needs no mouse.
// Keys go through the dialog manager as in the program's dialog loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_media.h"
#include "support/test_support.h"
#include "ui/main_dialog.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

// The id of the control that has the focus; a combo box's for its edit
// part.
int FocusId() {
  HWND focus = GetFocus();
  HWND parent = GetParent(focus);
  wchar_t kind[32] = {};
  GetClassNameW(parent, kind, 32);
  if (std::wstring(kind) == L"ComboBox") focus = parent;
  return GetDlgCtrlID(focus);
}

// Tab (or Shift+Tab) from the path box round to it again.
std::vector<int> TabRound(HWND dialog, bool backwards) {
  std::vector<int> ids = {FocusId()};
  for (int i = 0; i < 30; ++i) {
    ui_test::DialogKey(dialog, VK_TAB, backwards);
    if (FocusId() == IDC_SOURCE_PATH) break;
    ids.push_back(FocusId());
  }
  return ids;
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = ui_test::CopyMedia(L"tone.mp3", folder_);
    ASSERT_FALSE(source_.empty());
    host_.SetSourcePath(source_);
  }
  test::TempDir folder_;
  std::wstring source_;
  ui_test::MainDialogHost host_;
};

TEST_F(KeyboardTest, TabRunsThroughTheControlsInReadingOrder) {
  struct Case {
    const char* what;
    int page;
    std::vector<int> ticks;
    std::vector<int> order;
  };
  const std::vector<int> head = {IDC_SOURCE_PATH, IDC_SOURCE_BROWSE, IDC_PAGE_TABS};
  const std::vector<int> tail = {IDC_START, IDC_EXIT};  // Stop is disabled
  const Case cases[] = {
      {"General at its defaults",
       0,
       {},
       {IDC_CHANGE_SAVE_DIRECTORY, IDC_CHANGE_SAVE_NAME, IDC_CHANGE_TIME_SLICE}},
      {"General, every box ticked",
       0,
       {IDC_CHANGE_SAVE_DIRECTORY, IDC_CHANGE_SAVE_NAME, IDC_CHANGE_TIME_SLICE},
       {IDC_CHANGE_SAVE_DIRECTORY, IDC_SAVE_DIRECTORY, IDC_SAVE_DIRECTORY_BROWSE,
        IDC_CHANGE_SAVE_NAME, IDC_SAVE_NAME, IDC_CHANGE_TIME_SLICE, IDC_SLICE_FROM, IDC_SLICE_TO}},
      {"Media, every box ticked",
       1,
       {IDC_SKIP_TAGS, IDC_WHOLE_FRAMES, IDC_CHANGE_MAX_PTS, IDC_SPECIFY_INCLUDE_LIST,
        IDC_SPECIFY_EXCLUDE_LIST},
       {IDC_SKIP_TAGS, IDC_WHOLE_FRAMES, IDC_CHANGE_MAX_PTS, IDC_MAX_PTS, IDC_SPECIFY_INCLUDE_LIST,
        IDC_INCLUDE_LIST, IDC_SPECIFY_EXCLUDE_LIST, IDC_EXCLUDE_LIST}},
      // The console box lets Tab go on.
      {"Output", MainDialog::kOutputPage, {}, {IDC_CONSOLE_TEXT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int id : c.ticks) {
      HWND box = host_.GeneralItem(id) ? host_.GeneralItem(id) : host_.MediaItem(id);
      ui_test::Click(box);
    }
    host_.Dialog().Pages().Select(c.page);
    SetFocus(host_.Item(IDC_SOURCE_PATH));
    std::vector<int> expected = head;
    expected.insert(expected.end(), c.order.begin(), c.order.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(TabRound(host_.Window(), false), expected);

    std::vector<int> backwards(expected.rbegin(), expected.rend() - 1);
    backwards.insert(backwards.begin(), IDC_SOURCE_PATH);
    EXPECT_EQ(TabRound(host_.Window(), true), backwards);
  }
}

// Alt+S starts, Alt+T stops (the focus follows: Stop while the job runs,
// Start afterwards), Alt+E asks whether to exit.
// Ctrl+Tab and Ctrl+PageDown go to the next page, Ctrl+Shift+Tab and
// Ctrl+PageUp to the one before, round the four, from wherever the focus
// is; a focus on the page that goes moves to the tabs.
TEST_F(KeyboardTest, CtrlKeysSwitchPages) {
  HWND dialog = host_.Window();
  SetFocus(host_.Item(IDC_SOURCE_PATH));
  const struct {
    UINT key;
    bool shift;
    int page;
  } steps[] = {
      {VK_TAB, false, 1},   {VK_TAB, false, 2},   {VK_NEXT, false, 3},  {VK_TAB, false, 0},
      {VK_TAB, true, 3},    {VK_PRIOR, false, 2}, {VK_PRIOR, false, 1}, {VK_NEXT, false, 2},
  };
  for (const auto& step : steps) {
    ui_test::DialogKey(dialog, step.key, step.shift, /*ctrl=*/true);
    EXPECT_EQ(host_.Dialog().Pages().ShownIndex(), step.page) << step.key << " " << step.shift;
  }
  EXPECT_EQ(FocusId(), IDC_SOURCE_PATH) << "a focus outside the pages stays";
  host_.Dialog().Pages().Select(0);
  SetFocus(host_.GeneralItem(IDC_CHANGE_SAVE_NAME));
  ui_test::DialogKey(dialog, VK_TAB, false, /*ctrl=*/true);
  EXPECT_EQ(host_.Dialog().Pages().ShownIndex(), 1);
  EXPECT_EQ(FocusId(), IDC_PAGE_TABS);
  // Tab alone still moves the focus.
  ui_test::DialogKey(dialog, VK_TAB);
  EXPECT_EQ(host_.Dialog().Pages().ShownIndex(), 1);
  EXPECT_NE(FocusId(), IDC_PAGE_TABS);
}

TEST_F(KeyboardTest, MnemonicsPressTheirButtons) {
  std::wstring source = folder_.File(L"long.wav");
  ASSERT_TRUE(ui_test::MakeLongWave(source, ui_test::kLongWaveBytes));
  host_.SetSourcePath(source);
  SetFocus(host_.Item(IDC_SOURCE_PATH));

  ui_test::DialogMnemonic(host_.Window(), L's');
  ASSERT_NE(host_.Dialog().Job(), nullptr);
  EXPECT_EQ(FocusId(), IDC_STOP);
  // The job would take seconds: its stop shows in its last line.
  ui_test::DialogMnemonic(host_.Window(), L't');
  ASSERT_TRUE(host_.WaitForJobEnd());
  EXPECT_EQ(FocusId(), IDC_START);
  EXPECT_NE(host_.ConsoleText().find(L"user cancel!"), std::wstring::npos);

  ui_test::ExitQuestionAnswer answer(host_.Window(), IDNO, true);
  ui_test::DialogMnemonic(host_.Window(), L'e');
  EXPECT_TRUE(answer.Answered());
  EXPECT_TRUE(IsWindow(host_.Window()));
}

// Type the path, tick a setting on each page, set the start time, Start,
// and Exit with Enter on the question's default button: the clip is the
// command line's.
TEST(KeyboardFlowTest, AWholeJobWithoutAMouse) {
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(source.empty());
  ui_test::CommandLineRun expected =
      ui_test::RunCommandLine({source, L"--from", L"1", L"--no-tags"});
  ASSERT_EQ(expected.status, 0) << expected.output;
  std::wstring clip = folder.File(L"tone[00.00.01@16.00.00].mp3");
  test::Bytes expected_clip = test::ReadFileBytes(clip);
  ASSERT_FALSE(expected_clip.empty()) << expected.output;
  ASSERT_TRUE(DeleteFileW(clip.c_str()));

  ui_test::MainDialogHost host;
  HWND dialog = host.Window();
  ASSERT_EQ(FocusId(), IDC_SOURCE_PATH);
  ui_test::DialogType(dialog, source);
  EXPECT_TRUE(host.StartEnabled());

  // To the tabs, Right to Media, into the page: "Skip ID3v1/ID3v2/APEtag".
  ui_test::DialogKey(dialog, VK_TAB);
  ui_test::DialogKey(dialog, VK_TAB);
  ui_test::DialogKey(dialog, VK_RIGHT);
  EXPECT_EQ(host.Dialog().Pages().ShownIndex(), 1);
  ui_test::DialogKey(dialog, VK_TAB);
  ui_test::DialogKey(dialog, VK_SPACE);
  EXPECT_TRUE(ui_test::IsChecked(host.MediaItem(IDC_SKIP_TAGS)));

  // Back to the tabs, Left to General, down to "Change parse time slice".
  ui_test::DialogKey(dialog, VK_TAB, true);
  ui_test::DialogKey(dialog, VK_LEFT);
  EXPECT_EQ(host.Dialog().Pages().ShownIndex(), 0);
  for (int i = 0; i < 3; ++i) ui_test::DialogKey(dialog, VK_TAB);
  ASSERT_EQ(FocusId(), IDC_CHANGE_TIME_SLICE);
  ui_test::DialogKey(dialog, VK_SPACE);
  // From: the seconds field, 1.
  ui_test::DialogKey(dialog, VK_TAB);
  ASSERT_EQ(FocusId(), IDC_SLICE_FROM);
  ui_test::DialogKey(dialog, VK_RIGHT);
  ui_test::DialogKey(dialog, VK_RIGHT);
  ui_test::DialogType(dialog, L"1");
  EXPECT_EQ(ui_test::Text(host.GeneralItem(IDC_SLICE_FROM)), L"00:00:01.000");

  ui_test::DialogMnemonic(dialog, L's');
  ASSERT_TRUE(host.WaitForJobEnd());
  EXPECT_EQ(ui_test::WithoutTimes(host.ConsoleText()), ui_test::WithoutTimes(expected.output));
  EXPECT_EQ(test::ReadFileBytes(clip), expected_clip);

  ui_test::ExitQuestionAnswer answer(dialog, IDYES, true);
  ui_test::DialogMnemonic(dialog, L'e');
  EXPECT_TRUE(answer.Answered());
  EXPECT_FALSE(IsWindow(dialog));
}

}  // namespace
