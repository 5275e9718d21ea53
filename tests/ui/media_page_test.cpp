// The Media page: its texts and defaults, the enable rules and the reset.
#include "ui/media_page.h"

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

// The five check boxes of the page, all unticked by default; the reset test clicks each once, so
// from the defaults every box ends ticked.
const int kCheckBoxes[] = {IDC_SKIP_TAGS, IDC_WHOLE_FRAMES, IDC_CHANGE_MAX_PTS,
                           IDC_SPECIFY_INCLUDE_LIST, IDC_SPECIFY_EXCLUDE_LIST};
// The controls that a check box can enable; the switching test checks all three after every click,
// so a box that enables a wrong control also fails.
const int kSwitched[] = {IDC_MAX_PTS, IDC_INCLUDE_LIST, IDC_EXCLUDE_LIST};

class MediaPageTest : public ::testing::Test {
 protected:
  HWND Item(int id) { return host_.MediaItem(id); }
  // Shared by the start test and the reset test, so after PM_RESET the page is held to the same
  // state as a fresh page: no box ticked, the three switched controls disabled, max PTS at
  // 16:00:00.000 and both lists empty.
  void ExpectDefaults() {
    for (int id : kCheckBoxes) EXPECT_FALSE(IsChecked(Item(id))) << id;
    for (int id : kSwitched) EXPECT_FALSE(IsEnabled(Item(id))) << id;
    EXPECT_EQ(Text(Item(IDC_MAX_PTS)), L"16:00:00.000");
    EXPECT_EQ(Text(Item(IDC_INCLUDE_LIST)), L"");
    EXPECT_EQ(Text(Item(IDC_EXCLUDE_LIST)), L"");
  }
  ui_test::MainDialogHost host_;
};

TEST_F(MediaPageTest, StartsWithItsTextsAndDefaults) {
  struct ControlText {
    int id;
    const wchar_t* text;
  };
  const ControlText texts[] = {
      {IDC_MEDIA_PROPERTY_GROUP, L"Media Property Setting"},
      {IDC_SKIP_TAGS, L"Skip ID3v1/ID3v2/APEtag if exists"},
      {IDC_WHOLE_FRAMES, L"Keep to whole frames of the slice"},
      {IDC_CHANGE_MAX_PTS, L"Change max PTS value if PTS exists"},
      {IDC_MAX_PTS_LABEL, L"Max PTS:"},
      {IDC_MEDIA_FORMAT_GROUP, L"Media Format Setting"},
      {IDC_SPECIFY_INCLUDE_LIST, L"Specify include format list"},
      {IDC_INCLUDE_LIST_LABEL, L"Include list:"},
      {IDC_SPECIFY_EXCLUDE_LIST, L"Specify exclude format list"},
      {IDC_EXCLUDE_LIST_LABEL, L"Exclude list:"},
  };
  // The id goes into the failure message, since the loop alone does not say which control failed.
  for (const ControlText& c : texts) EXPECT_EQ(Text(Item(c.id)), c.text) << c.id;
  ExpectDefaults();
}

TEST_F(MediaPageTest, EachCheckBoxSwitchesExactlyItsControls) {
  struct Case {
    int check_box;
    std::vector<int> switched;
  };
  const Case cases[] = {
      {IDC_SKIP_TAGS, {}},
      {IDC_WHOLE_FRAMES, {}},
      {IDC_CHANGE_MAX_PTS, {IDC_MAX_PTS}},
      {IDC_SPECIFY_INCLUDE_LIST, {IDC_INCLUDE_LIST}},
      {IDC_SPECIFY_EXCLUDE_LIST, {IDC_EXCLUDE_LIST}},
  };
  // Two clicks per box: the first ticks it (on is true), the second unticks it, so each case
  // leaves the page at its defaults before the next one starts.
  for (const Case& c : cases) {
    for (bool on : {true, false}) {
      ui_test::Click(Item(c.check_box));
      EXPECT_EQ(IsChecked(Item(c.check_box)), on) << c.check_box;
      for (int id : kSwitched) {
        bool switched = std::find(c.switched.begin(), c.switched.end(), id) != c.switched.end();
        // A control must be enabled only while this box is ticked and the control is in its list;
        // for IDC_CHANGE_MAX_PTS ticked, IDC_MAX_PTS is enabled and both format lists stay
        // disabled.
        EXPECT_EQ(IsEnabled(Item(id)), switched && on) << c.check_box << " " << id;
      }
    }
  }
}

TEST_F(MediaPageTest, ResetReturnsEverythingToTheDefaults) {
  // Ticking every box enables the three switched controls, so their texts can be changed before
  // the reset.
  for (int id : kCheckBoxes) ui_test::Click(Item(id));
  ui_test::TypeTime(Item(IDC_MAX_PTS), L"01:00:00.000");
  SetWindowTextW(Item(IDC_INCLUDE_LIST), L".mp3;");
  SetWindowTextW(Item(IDC_EXCLUDE_LIST), L".aac;");
  // These checks make sure the changes took, so the reset has something to undo.
  ASSERT_EQ(Text(Item(IDC_MAX_PTS)), L"01:00:00.000");
  ASSERT_EQ(Text(Item(IDC_INCLUDE_LIST)), L".mp3;");

  // The reset goes through the host to the pages, and the message is expected to return 0.
  EXPECT_EQ(host_.SendToPages(PM_RESET), 0);
  ExpectDefaults();
}

}  // namespace
