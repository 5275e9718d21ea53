/*
 * Checks the constant tables that drive the option pages: which controls each check box enables,
 * that every check box starts unticked and has a text on its own dialog, that no control has two
 * text rows, and how a check box's width is fitted to its text.
 */
#include "ui/model/page_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Expands the inclusive first..last range of every row for the check box, in table order, so a
// check box with no row gives an empty list, as IDC_SKIP_TAGS expects.
std::vector<unsigned> EnabledBy(unsigned check_box_id) {
  std::vector<unsigned> enabled;
  for (const EnableRuleRow& row : kEnableRuleTable) {
    if (row.check_box_id != check_box_id) continue;
    for (unsigned id = row.first_control_id; id <= row.last_control_id; ++id) {
      enabled.push_back(id);
    }
  }
  return enabled;
}

TEST(PageTablesTest, EachCheckBoxEnablesExactlyItsControls) {
  struct Case {
    unsigned check_box;
    std::vector<unsigned> enabled;
  };
  const Case cases[] = {
      {IDC_CHANGE_SAVE_DIRECTORY, {IDC_SAVE_DIRECTORY, IDC_SAVE_DIRECTORY_BROWSE}},
      {IDC_CHANGE_SAVE_NAME, {IDC_SAVE_NAME}},
      {IDC_CHANGE_TIME_SLICE, {IDC_SLICE_FROM, IDC_SLICE_TO}},
      {IDC_SKIP_TAGS, {}},
      {IDC_CHANGE_MAX_PTS, {IDC_MAX_PTS}},
      {IDC_SPECIFY_INCLUDE_LIST, {IDC_INCLUDE_LIST}},
      {IDC_SPECIFY_EXCLUDE_LIST, {IDC_EXCLUDE_LIST}},
  };
  for (const Case& c : cases) EXPECT_EQ(EnabledBy(c.check_box), c.enabled) << c.check_box;
}

TEST(PageTablesTest, EveryCheckBoxHasADefaultAndATextOnItsPage) {
  for (const CheckDefaultRow& row : kCheckDefaultTable) {
    EXPECT_FALSE(row.checked) << row.check_box_id;
    bool has_text = false;
    for (const ControlTextRow& text : kControlTextTable) {
      has_text |= text.dialog_id == row.dialog_id && text.control_id == row.check_box_id;
    }
    EXPECT_TRUE(has_text) << row.check_box_id;
  }
}

TEST(PageTablesTest, TextRowsAreUniquePerControl) {
  std::set<std::pair<unsigned, unsigned>> controls;
  for (const ControlTextRow& row : kControlTextTable) {
    EXPECT_TRUE(controls.insert({row.dialog_id, row.control_id}).second) << row.control_id;
  }
  // The count catches a row dropped from the table, which the uniqueness check alone would not.
  EXPECT_EQ(controls.size(), 33u);
}

TEST(PageTablesTest, ACheckBoxGetsItsTextWidthAndFourAverageCharacters) {
  EXPECT_EQ(FittedCheckBoxWidth(100, 20, 300), 120);  // 5 pixels a character
  EXPECT_EQ(FittedCheckBoxWidth(101, 20, 300), 121);  // integer division
  EXPECT_EQ(FittedCheckBoxWidth(0, 0, 300), 300);     // no text: unchanged
}

}  // namespace
