// The pages' shared handling of the page tables.
#include "ui/page.h"

#include "ui/control_tables.h"
#include "ui/page_messages.h"

bool Page::OnInitDialog() {
  // The page's own resource id picks the texts for this dialog's controls.
  SendMessageW(Window(), PM_LOAD_TEXTS, ResourceId(), 0);
  return true;
}

MessageResult Page::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == PM_LOAD_TEXTS) {
    // Answering 0 lets SendToPages go on, so every page sees a load or tips request for any id.
    LoadControlTexts(window, static_cast<unsigned>(wparam), texts_);
    return Handled(0);
  }
  if (message == PM_ADD_TIPS) {
    tips_.AddTips(static_cast<unsigned>(wparam), texts_);
    return Handled(0);
  }
  // Over a disabled control the mouse input comes to the page itself.
  if (IsMouseMessage(message)) tips_.Relay(window, message, wparam, lparam);
  if (message == WM_DESTROY) tips_.Destroy();
  return Dialog::HandleMessage(window, message, wparam, lparam);
}

MessageResult SettingsPage::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PM_FIT_CHECKBOXES:
      FitCheckBoxes(window, static_cast<unsigned>(wparam));
      return Handled(0);
    case PM_CHECK_DEFAULTS:
      CheckDefaults(window, static_cast<unsigned>(wparam));
      // The 1 stops SendToPages at this page, where the 0 above lets PM_FIT_CHECKBOXES reach the
      // pages after it.
      return Handled(1);
    default:
      return Page::HandleMessage(window, message, wparam, lparam);
  }
}

MessageResult SettingsPage::OnCommand(WORD id, WORD code, HWND control) {
  // A null control marks a menu or accelerator command; a click that the enable rules take skips
  // the base handling.
  if (code == BN_CLICKED && control && ApplyEnableRules(Window(), id)) return Handled(0);
  return Page::OnCommand(id, code, control);
}

bool SettingsPage::IsChecked(int check_box_id) const {
  // An indeterminate box counts as unchecked.
  return IsDlgButtonChecked(Window(), check_box_id) == BST_CHECKED;
}
