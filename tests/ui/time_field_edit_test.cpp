// The time boxes as a person uses them: clicks, keys and characters into the
// General page's From box (the To and Max PTS boxes are the same control).
#include "ui/time_field_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/resource_ids.h"
#include "ui/window/dialog.h"
#include "ui_driver.h"

namespace {

using ui_test::Selection;
using ui_test::Text;

class TimeFieldEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_test::Click(host_.GeneralItem(IDC_CHANGE_TIME_SLICE));
    box_ = host_.GeneralItem(IDC_SLICE_FROM);
    ASSERT_TRUE(ui_test::IsEnabled(box_));
    SetFocus(box_);
  }
  ui_test::MainDialogHost host_;
  HWND box_ = nullptr;
};

// One input: a character (WM_CHAR) or a key (WM_KEYDOWN).
struct Input {
  bool is_key;
  UINT code;
};
Input Char(wchar_t c) { return {false, static_cast<UINT>(c)}; }
Input Key(UINT vk) { return {true, vk}; }

struct KeyCase {
  const char* what;
  const wchar_t* start;
  unsigned click_at;  // the character clicked first
  std::vector<Input> inputs;
  const wchar_t* text;
  int selection_start;  // the selected field afterwards
  int selection_end;
};

TEST_F(TimeFieldEditTest, KeysAndDigitsEditTheSelectedField) {
  const KeyCase cases[] = {
      {"digits shift in", L"00:00:00.000", 0, {Char('1'), Char('6')}, L"16:00:00.000", 0, 2},
      {"67 hours is dropped", L"16:00:00.000", 0, {Char('7')}, L"16:00:00.000", 0, 2},
      {"up: x10", L"16:00:00.000", 0, {Key(VK_UP)}, L"60:00:00.000", 0, 2},
      {"up twice: 600 % 100", L"16:00:00.000", 0, {Key(VK_UP), Key(VK_UP)}, L"00:00:00.000", 0, 2},
      {"down: /10", L"16:00:00.000", 0, {Key(VK_DOWN)}, L"01:00:00.000", 0, 2},
      {"down, backspace", L"16:00:00.000", 1, {Key(VK_DOWN), Key(VK_BACK)}, L"00:00:00.000", 0, 2},
      {"delete: /10", L"00:45:00.000", 4, {Key(VK_DELETE)}, L"00:04:00.000", 3, 5},
      {"milliseconds keep 3 digits", L"00:00:00.123", 10, {Char('4')}, L"00:00:00.234", 9, 12},
      {"right from ms: hours", L"00:00:00.123", 10, {Key(VK_RIGHT)}, L"00:00:00.123", 0, 2},
      {"left from hours: ms", L"00:00:00.123", 0, {Key(VK_LEFT)}, L"00:00:00.123", 9, 12},
      {"space: next field", L"00:00:00.000", 0, {Key(VK_SPACE), Char('5')}, L"00:05:00.000", 3, 5},
      {"the colon: hours", L"01:02:03.004", 2, {}, L"01:02:03.004", 0, 2},
      {"the point: seconds", L"01:02:03.004", 8, {}, L"01:02:03.004", 6, 8},
      {"letters do nothing", L"01:02:03.004", 3, {Char('a'), Char(' ')}, L"01:02:03.004", 3, 5},
      {"other keys do nothing",
       L"01:02:03.004",
       6,
       {Key(VK_HOME), Key(VK_END)},
       L"01:02:03.004",
       6,
       8},
      {"seconds: 59 then 593", L"00:00:05.000", 7, {Char('9'), Char('3')}, L"00:00:59.000", 6, 8},
  };
  for (const KeyCase& c : cases) {
    SetWindowTextW(box_, c.start);
    ui_test::ClickCharacter(box_, c.click_at);
    for (const Input& input : c.inputs) {
      if (input.is_key) {
        ui_test::PressKey(box_, input.code);
      } else {
        ui_test::Type(box_, std::wstring(1, static_cast<wchar_t>(input.code)));
      }
    }
    EXPECT_EQ(Text(box_), c.text) << c.what;
    EXPECT_EQ(Selection(box_), std::make_pair(c.selection_start, c.selection_end)) << c.what;
  }
}

// Text that arrives past the keys (a paste, a replaced selection, a set text)
// is kept only when it reads as a time in range.
TEST_F(TimeFieldEditTest, TextThatIsNoTimeReturnsToTheLastGoodText) {
  SetWindowTextW(box_, L"01:02:03.004");
  ui_test::Pump();
  EXPECT_EQ(Text(box_), L"01:02:03.004");

  const wchar_t* bad_texts[] = {L"junk", L"", L"1:2:3.4", L"61:00:00.000", L"01:02:03.004x"};
  for (const wchar_t* bad : bad_texts) {
    SetWindowTextW(box_, bad);
    ui_test::Pump();
    EXPECT_EQ(Text(box_), L"01:02:03.004") << "set " << bad;
  }
  SendMessageW(box_, EM_SETSEL, 0, 2);
  SendMessageW(box_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"xy"));
  ui_test::Pump();
  EXPECT_EQ(Text(box_), L"01:02:03.004");

  // A paste from the clipboard, as the edit box's menu does it.
  ASSERT_TRUE(OpenClipboard(host_.Window()));
  EmptyClipboard();
  const wchar_t pasted[] = L"12:34";
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
  memcpy(GlobalLock(memory), pasted, sizeof pasted);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  SendMessageW(box_, EM_SETSEL, 0, -1);
  SendMessageW(box_, WM_PASTE, 0, 0);
  ui_test::Pump();
  EXPECT_EQ(Text(box_), L"01:02:03.004");

  // A good text is kept and becomes the one to return to.
  SetWindowTextW(box_, L"02:00:00.000");
  SetWindowTextW(box_, L"junk");
  ui_test::Pump();
  EXPECT_EQ(Text(box_), L"02:00:00.000");
}

TEST_F(TimeFieldEditTest, TabbingBackSelectsTheFieldUsedLast) {
  ui_test::ClickCharacter(box_, 7);  // seconds
  SendMessageW(host_.General(), WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(host_.GeneralItem(IDC_SLICE_TO)), TRUE);
  EXPECT_EQ(GetFocus(), host_.GeneralItem(IDC_SLICE_TO));
  // The dialog manager's own focus move, as Tab and Shift+Tab make it.
  SendMessageW(host_.General(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box_), TRUE);
  EXPECT_EQ(GetFocus(), box_);
  EXPECT_EQ(Selection(box_), std::make_pair(6, 8));
}

// The box's own interface, on an edit box of a plain dialog.
TEST(TimeFieldEditValueTest, SetsUpToSixteenHoursAndReadsWhatItShows) {
  Dialog dialog(IDD_MAIN);
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  TimeFieldEdit box;
  ASSERT_TRUE(box.Attach(dialog.Item(IDC_SOURCE_PATH)));

  EXPECT_TRUE(box.SetMilliseconds(3723500));
  EXPECT_EQ(Text(box.Window()), L"01:02:03.500");
  EXPECT_EQ(box.Milliseconds(), 3723500u);
  EXPECT_TRUE(box.SetMilliseconds(57600000));
  EXPECT_EQ(Text(box.Window()), L"16:00:00.000");
  EXPECT_FALSE(box.SetMilliseconds(57600001));
  EXPECT_EQ(Text(box.Window()), L"16:00:00.000");

  // The keys reach 60:60:60.999, past what can be set.
  SetWindowTextW(box.Window(), L"60:60:60.999");
  EXPECT_EQ(box.Milliseconds(), 219660999u);
  EXPECT_EQ(box.SelectedField(), TIME_FIELD_HOURS);
  dialog.End(0);
}

}  // namespace
