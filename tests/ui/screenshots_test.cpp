// Pictures of the pages as a person sees them, at their defaults and with
// every setting ticked and filled in. Look at them: clipped texts,
// overlapping controls and unreadable fonts do not show in any other test.
#include <gtest/gtest.h>

#include "job_media.h"
#include "support/test_support.h"
#include "ui/main_dialog.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

TEST(ScreenshotsTest, EveryPageAtItsDefaultsAndFilledIn) {
  ui_test::MainDialogHost host;
  host.ChooseSource(L"C:\\music", L"song.mp3");
  EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), "general-page"));

  for (int id : {IDC_CHANGE_SAVE_DIRECTORY, IDC_CHANGE_SAVE_NAME, IDC_CHANGE_TIME_SLICE}) {
    ui_test::Click(host.GeneralItem(id));
  }
  ui_test::TypeOver(ui_test::ComboEdit(host.GeneralItem(IDC_SAVE_NAME)), L"song part.mp3");
  ui_test::TypeTime(host.GeneralItem(IDC_SLICE_FROM), L"00:01:30.250");
  ui_test::TypeTime(host.GeneralItem(IDC_SLICE_TO), L"00:02:45.000");
  SetFocus(host.GeneralItem(IDC_SLICE_TO));
  EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), "general-page-filled"));

  host.Dialog().Pages().Select(1);
  EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), "media-page"));

  for (int id :
       {IDC_SKIP_TAGS, IDC_WHOLE_FRAMES, IDC_CHANGE_MAX_PTS, IDC_SPECIFY_INCLUDE_LIST,
        IDC_SPECIFY_EXCLUDE_LIST}) {
    ui_test::Click(host.MediaItem(id));
  }
  ui_test::TypeTime(host.MediaItem(IDC_MAX_PTS), L"01:00:00.000");
  SetWindowTextW(host.MediaItem(IDC_INCLUDE_LIST), L".mp3;.aac;");
  SetWindowTextW(host.MediaItem(IDC_EXCLUDE_LIST), L".ra;");
  SetFocus(host.MediaItem(IDC_MAX_PTS));
  EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), "media-page-filled"));

  host.Dialog().Pages().Select(MainDialog::kOutputPage);
  EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), "output-page"));
  host.Dialog().Pages().Select(3);
  EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), "about-page"));
}

// The Output page after a job: the lines of an MP3 with its tags.
TEST(ScreenshotsTest, TheOutputPageAfterAJob) {
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(source.empty());
  ui_test::MainDialogHost host;
  host.SetSourcePath(source);
  ui_test::Click(host.GeneralItem(IDC_CHANGE_TIME_SLICE));
  ui_test::TypeTime(host.GeneralItem(IDC_SLICE_FROM), L"00:00:01.000");
  ui_test::TypeTime(host.GeneralItem(IDC_SLICE_TO), L"00:00:04.500");
  ui_test::Click(host.Item(IDC_START));
  ASSERT_TRUE(host.WaitForJobEnd());
  EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), "output-page-finished"));
}

}  // namespace
