// The tab control of the main dialog and the pages behind its tabs.
//
// The host attaches to the tab control (the dialog resource makes it),
// creates each page as a modeless child of the tab control's parent, placed
// over the tab control's display area, and shows the page of the selected
// tab. It hands the page messages (page_messages.h) to the pages in order.
// The pages are deleted when the tab control is destroyed.
#pragma once

#include <memory>
#include <vector>

#include "ui/page.h"
#include "ui/window/attached_control.h"

class PageHost : public AttachedControl {
 public:
  ~PageHost() override;

  // Attaches to the tab control and remembers its rectangle in the parent's
  // client coordinates.
  bool AttachTabs(HWND tabs);
  // Creates the page's dialog, adds a tab labelled `label` and places the
  // page hidden, directly behind the tab control in the window order. False
  // (the page deleted) when the dialog cannot be created.
  bool AddPage(std::unique_ptr<Page> page, const wchar_t* label);
  // After the last page: every tab gets an equal share of the width, and
  // every page the themed tab background where the system has themes.
  void FinishPages();
  // Hides the page shown, selects the tab and shows its page.
  void Select(int index);
  // Sends the message to the pages in order and stops at the first that
  // answers non-zero; gives that answer, or 0.
  LRESULT SendToPages(UINT message, WPARAM wparam, LPARAM lparam);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  HWND PageWindow(int index) const;
  // The page object, or null for an index out of range.
  Page* PageAt(int index) const;
  int ShownIndex() const { return shown_; }

 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void ShareTabWidth();
  void OnSelectionChange();
  void DestroyPages();

  RECT tab_rect_ = {0, 0, 0, 0};
  std::vector<std::unique_ptr<Page>> pages_;
  int shown_ = -1;
};
