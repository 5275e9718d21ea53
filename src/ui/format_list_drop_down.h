// The include and exclude lists of the Media page: a drop-down combo box
// whose own list never shows. In its place a FormatTree pops up below the
// box; when the tree closes, the box's text becomes the extensions of the
// ticked formats, ".ra;.mp3;", the form the job's include and exclude lists
// take. The user cannot type into the box.
//
// Open: a click on the box, Alt+Down, Alt+Up or F4 in it. Close: the same
// again, Escape in the tree, or the focus leaving the tree for another
// window. Every close sets the text from the ticks. The ticks stay in the
// tree until ClearAll.
#pragma once

#include <windows.h>

#include <vector>

#include <string>

#include "ui/format_tree.h"
#include "ui/window/attached_control.h"

class ResourceTextPool;

class FormatListDropDown : public AttachedControl {
 public:
  // Attaches to the combo box and its edit child (made read-only) and
  // creates the tree.
  bool AttachDropDown(HWND combo);
  // Adds the tree path of string `string_id`; the leaf keeps `extension`.
  void AddItem(unsigned string_id, const wchar_t* extension, ResourceTextPool& texts);
  // Every tick cleared and the text emptied.
  void ClearAll();

  bool IsOpen() const { return open_; }
  FormatTree& Tree() { return tree_; }
  HWND TreeWindow() const { return tree_.Window(); }

 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  MessageResult HandleEdit(UINT message, WPARAM wparam, LPARAM lparam);
  void PostToggle();
  void Open();
  // `how`: a DropDownClose.
  void Close(HWND focus, LPARAM how);

  HWND edit_ = nullptr;
  FormatTree tree_;
  bool open_ = false;
  std::vector<bool> ticks_at_open_;  // for Escape
};
