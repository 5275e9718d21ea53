// A page of the main dialog's tab control: a modeless child dialog made from
// its resource, owned by the PageHost. Every page loads its control texts on
// PM_LOAD_TEXTS with its own dialog id; SettingsPage adds what the pages with
// check boxes share.
#pragma once

#include "ui/tip_help.h"
#include "ui/window/dialog.h"

class ResourceTextPool;

class Page : public Dialog {
 public:
  // `texts` is the front end's text pool; it outlives the page.
  Page(UINT resource_id, ResourceTextPool* texts) : Dialog(resource_id), texts_(*texts) {}

  // The page's tooltip window, or null for a page without tips.
  HWND TipWindow() const { return tips_.Window(); }

 protected:
  // A page that adds nothing to its dialog loads its texts (a page that
  // adds controls does it in its own OnInitDialog).
  bool OnInitDialog() override;
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  ResourceTextPool& Texts() const { return texts_; }
  // A page with tooltip help creates its tooltip window when it starts,
  // before it sends itself PM_ADD_TIPS; the window goes with the page.
  void CreateTips() { tips_.Create(Window()); }

 private:
  ResourceTextPool& texts_;
  TipHelp tips_;
};

// A page whose setting groups are switched on by check boxes: it fits the
// boxes to their texts (PM_FIT_CHECKBOXES), returns them to their defaults
// (PM_CHECK_DEFAULTS, answering 1), and runs the enable rule on every click.
class SettingsPage : public Page {
 public:
  using Page::Page;

 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  MessageResult OnCommand(WORD id, WORD code, HWND control) override;
  bool IsChecked(int check_box_id) const;
};
