// The window framework: modal and modeless dialogs, attached controls and
// the reflection of notifications.
#include "ui/window/dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/resource_ids.h"
#include "ui/window/attached_control.h"
#include "ui/window/reflection.h"
#include "ui_driver.h"

namespace {

// A message of the program's own range that the test dialog posts to itself; its wparam carries
// the value the dialog is to end with.
constexpr UINT kEndMessage = WM_APP + 1;

// The main dialog's resource with a handler that ends the dialog when told.
class EndingDialog : public Dialog {
 public:
  EndingDialog() : Dialog(IDD_MAIN) {}

 protected:
  // The end is posted, not called here, so it arrives only once the dialog exists and a message
  // loop dispatches it: RunModal's own loop, or ui_test::Pump for a modeless dialog.
  bool OnInitDialog() override {
    PostMessageW(Window(), kEndMessage, 42, 0);
    return true;
  }
  // Only kEndMessage is taken: its wparam, 42 as posted above, goes to End, so RunModal returns
  // 42. Every other message goes on to Dialog.
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == kEndMessage) {
      End(static_cast<INT_PTR>(wparam));
      return Handled(0);
    }
    return Dialog::HandleMessage(window, message, wparam, lparam);
  }
};

TEST(DialogTest, AModalDialogReturnsWhatEndGives) {
  EndingDialog dialog;
  EXPECT_EQ(dialog.RunModal(nullptr), 42);
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST(DialogTest, AModelessDialogIsDestroyedByEnd) {
  EndingDialog dialog;
  // Create returns at once with the window; nothing has ended it yet, because the end message is
  // still queued.
  HWND window = dialog.Create(nullptr);
  ASSERT_NE(window, nullptr);
  ui_test::Pump();  // the posted end message
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(dialog.Window(), nullptr);
}

// Records the messages it gets; answers reflected colour requests with a
// brush of its own.
class RecordingControl : public AttachedControl {
 public:
  std::vector<UINT> messages;
  // The notification code of each reflected WM_COMMAND, such as BN_CLICKED for a click.
  std::vector<WORD> command_codes;
  // A stock brush, so the control gives back a handle it never has to delete.
  HBRUSH brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

 protected:
  // A reflected message arrives as its number plus kReflectedMessageBase. Every message is
  // recorded; only the colour request gets an answer.
  MessageResult HandleMessage(HWND, UINT message, WPARAM wparam, LPARAM) override {
    messages.push_back(message);
    if (message == WM_COMMAND + kReflectedMessageBase) command_codes.push_back(HIWORD(wparam));
    if (message == WM_CTLCOLORSTATIC + kReflectedMessageBase) {
      return Handled(reinterpret_cast<LRESULT>(brush));
    }
    return NotHandled();
  }
};

// A dialog that takes the Start button's clicks itself and leaves the rest.
class CommandDialog : public Dialog {
 public:
  CommandDialog() : Dialog(IDD_MAIN) {}
  int start_clicks = 0;

 protected:
  // Only IDC_START is handled here. Any other command goes to Dialog::OnCommand, which reflects it
  // to the control that sent it.
  MessageResult OnCommand(WORD id, WORD code, HWND control) override {
    if (id == IDC_START) {
      ++start_clicks;
      return Handled(0);
    }
    return Dialog::OnCommand(id, code, control);
  }
};

TEST(DialogTest, NotificationsTheDialogLeavesGoBackToTheirControl) {
  CommandDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  RecordingControl exit_button, start_button, label;
  ASSERT_TRUE(exit_button.Attach(dialog.Item(IDC_EXIT)));
  ASSERT_TRUE(start_button.Attach(dialog.Item(IDC_START)));
  ASSERT_TRUE(label.Attach(dialog.Item(IDC_SOURCE_PATH_LABEL)));
  // Enabled here so that the simulated click on Start reaches the button.
  EnableWindow(dialog.Item(IDC_START), TRUE);

  ui_test::Click(dialog.Item(IDC_EXIT));
  EXPECT_EQ(exit_button.command_codes, std::vector<WORD>{BN_CLICKED});

  ui_test::Click(dialog.Item(IDC_START));
  EXPECT_EQ(dialog.start_clicks, 1);
  EXPECT_TRUE(start_button.command_codes.empty()) << "handled by the dialog: not reflected";

  // A reflected colour request's answer is the dialog's direct answer.
  HDC dc = GetDC(dialog.Window());
  // The label's window in lparam is what sends the request on to the label's object.
  LRESULT brush = SendMessageW(dialog.Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(label.Window()));
  ReleaseDC(dialog.Window(), dc);
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(label.brush));
  // Ending the modeless dialog destroys its controls, which lets the three RecordingControls go
  // before they leave scope.
  dialog.End(0);
}

TEST(AttachedControlTest, LetsGoWhenItsWindowIsDestroyed) {
  CommandDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  RecordingControl control;
  HWND exit_button = dialog.Item(IDC_EXIT);
  ASSERT_TRUE(control.Attach(exit_button));
  EXPECT_FALSE(control.Attach(exit_button)) << "one window per object";
  EXPECT_EQ(control.Window(), exit_button);
  dialog.End(0);
  // Ending the dialog destroys the button's window, and the object lets it go.
  EXPECT_EQ(control.Window(), nullptr);
}

TEST(AttachedControlTest, AnObjectDeletedFirstLeavesAWorkingControl) {
  CommandDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  HWND exit_button = dialog.Item(IDC_EXIT);
  {
    RecordingControl control;
    ASSERT_TRUE(control.Attach(exit_button));
    SetWindowTextW(exit_button, L"One");
    EXPECT_FALSE(control.messages.empty());
  }
  // The object is gone, yet the button still takes its text and its click, so the window no longer
  // reaches the deleted object.
  SetWindowTextW(exit_button, L"Two");  // no object behind it any more
  ui_test::Click(exit_button);
  EXPECT_EQ(ui_test::Text(exit_button), L"Two");
  dialog.End(0);
}

}  // namespace
