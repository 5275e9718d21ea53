// The folder chooser behind the General page's Browse (enabled while
// "Change save directory" is ticked): a file-system folder chosen there
// becomes the directory box's text.
//
// Where the system has it, the common item dialog in folder mode (with its
// "New folder" button), opened at the directory box's folder when the box
// names one; else the older folder browser, the box's folder selected.
#pragma once

#include <windows.h>

#include <string>

class ResourceTextPool;

class FolderChooser {
 public:
  explicit FolderChooser(ResourceTextPool& texts) : texts_(texts) {}
  // Shows the chooser owned by `owner`; on a choice of a file-system folder
  // sets its path as the text of `directory_box`. False when cancelled or
  // when the choice is no file-system folder: the box is left alone.
  bool Choose(HWND owner, HWND directory_box);

 private:
  enum class Outcome { CHOSEN, CANCELLED, UNAVAILABLE };
  Outcome ChooseInItemDialog(HWND owner, const std::wstring& start, std::wstring* chosen);
  Outcome ChooseInBrowser(HWND owner, const std::wstring& start, std::wstring* chosen);

  ResourceTextPool& texts_;
};
