// The folder browser behind the General page's Browse (enabled while
// "Change save directory" is ticked): a file-system folder chosen there
// becomes the directory box's text. Nothing is preselected or remembered.
#pragma once

#include <windows.h>

class ResourceTextPool;

class FolderChooser {
 public:
  explicit FolderChooser(ResourceTextPool& texts) : texts_(texts) {}
  // Shows the browser owned by `owner`; on a choice of a file-system folder
  // sets its path as the text of `directory_box`. False when cancelled or
  // when the choice is no file-system folder: the box is left alone.
  bool Choose(HWND owner, HWND directory_box);

 private:
  ResourceTextPool& texts_;
};
