// The tooltip help of one dialog: a balloon tooltip window whose tools are
// the dialog's controls, each with its text from the TipTable
// (model/page_tables.h). Tips wrap at 300 pixels, so that the blank line of a
// text sets its first sentence apart.
//
// A disabled control gets no mouse input: the window system gives it to the
// dialog, which hands it to Relay, so that the tip shows all the same (the
// tooltip is also told that the window under the mouse is that control).
#pragma once

#include <windows.h>

#include "ui/window/attached_control.h"

class ResourceTextPool;

class TipHelp {
 public:
  static constexpr int kMaxTipWidth = 300;  // pixels

  TipHelp() = default;
  ~TipHelp() { Destroy(); }
  TipHelp(const TipHelp&) = delete;
  TipHelp& operator=(const TipHelp&) = delete;

  // Creates the tooltip window, its parent the dialog; false if it could not.
  bool Create(HWND dialog);
  // PM_ADD_TIPS: one tool for each TipTable row of `dialog_id`, in table
  // order; then the width and the activation (also with no row).
  void AddTips(unsigned dialog_id, ResourceTextPool& texts);
  // A mouse message that reached the dialog window itself.
  void Relay(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  void Destroy();

  HWND Window() const { return tips_; }

 private:
  // The tooltip window, asked which window lies under the mouse: over a
  // disabled control of the dialog, that control rather than the dialog.
  class TipWindow : public AttachedControl {
   public:
    HWND dialog = nullptr;

   protected:
    MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) override;
  };

  HWND dialog_ = nullptr;
  HWND tips_ = nullptr;
  TipWindow hook_;
};

constexpr bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}
