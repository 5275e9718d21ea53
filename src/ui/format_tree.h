// The pop-up tree of media formats behind a FormatListDropDown: a tree view
// with a check box at every item. A click on an item's label, icon or check
// box, or Enter or Space on the selected item, ticks or clears the item with
// everything below it, and the items above follow (model/format_tree_logic.h).
// Enter, Escape (which restores the ticks of the open), or the focus going
// to another window than the drop-down, asks the drop-down to close
// (DDM_CLOSE).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/window/attached_control.h"

// The drop-down's messages (WM_USER + 7 to 9).
// Posted to the combo box: show the tree below the box.
constexpr UINT DDM_OPEN = WM_USER + 7;
// Posted to the combo box: hide the tree. wParam: the window to receive the
// focus (may be null); lParam: a DropDownClose, how the ticks end.
constexpr UINT DDM_CLOSE = WM_USER + 8;
enum DropDownClose : LPARAM {
  CLOSE_KEEPING_TEXT = 0,    // the box's text stays
  CLOSE_TAKING_TICKS = 1,    // the box's text follows the ticks
  CLOSE_RESTORING_TICKS = 2  // the ticks go back to those at the open (Escape)
};
// Sent to the tree: toggle the item in wParam (an HTREEITEM).
constexpr UINT DDM_TOGGLE_ITEM = WM_USER + 9;

// A tree view seen through the operations of model/format_tree_logic.h.
// Ticks are the state images: 1 clear, 2 ticked.
class TreeViewItems {
 public:
  using Item = HTREEITEM;
  explicit TreeViewItems(HWND tree) : tree_(tree) {}

  Item FirstChild(Item parent) const;
  Item NextSibling(Item item) const;
  Item Parent(Item item) const;
  std::wstring Text(Item item) const;
  const wchar_t* Extension(Item item) const;
  bool IsTicked(Item item) const;
  void SetTicked(Item item, bool ticked);
  Item AppendChild(Item parent, const std::wstring& text, const wchar_t* extension);

 private:
  HWND tree_;
};

class FormatTree : public AttachedControl {
 public:
  // Creates the hidden pop-up tree for the combo box, as large as the box's
  // dropped list. The tree is owned by the box's top-level window, so it
  // stays in front of it.
  bool Create(HWND combo);
  ~FormatTree() override;

  // Inserts a "Multimedia/Lossy Audio/Real Audio(*.ra)" path; the leaf
  // keeps `extension` (a static text).
  void AddItem(const std::wstring& path, const wchar_t* extension);
  void Toggle(HTREEITEM item);
  void ClearAll();
  // ".ra;.mp3;" for the ticked leaves.
  std::wstring TickedExtensions() const;
  // The tick of every item, in tree order, and back.
  std::vector<bool> Ticks() const;
  void SetTicks(const std::vector<bool>& ticks);
  // At least as large as the box's dropped list, and large enough to show
  // every item, expanded, without scrolling.
  void FitToItems();
  // The item at the end of a path of item texts, or null.
  HTREEITEM Find(const std::wstring& path) const;
  // The side of the check boxes, in pixels: 16 at 96 DPI, scaled to the
  // tree's DPI (at the creation and on WM_DPICHANGED).
  int CheckBoxSize() const { return check_box_size_; }

 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  MessageResult OnKeyDown(HWND window, WPARAM key);
  int ItemWidth(HDC dc, HTREEITEM item, int depth, int indent) const;
  // Draws the clear and the ticked check box at `dpi` into the tree's state
  // image list (the tree's own list has the system's 96-DPI size).
  void MakeCheckBoxes(int dpi);
  HWND combo_ = nullptr;
  SIZE list_size_ = {};
  HIMAGELIST check_boxes_ = nullptr;
  int check_box_size_ = 0;
};
