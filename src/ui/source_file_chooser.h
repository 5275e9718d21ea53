// The open-file dialog behind the main dialog's Browse: the formats that
// can be cut as filters (Real Audio first and preselected, "All files"
// last); the chosen path becomes the source path box's text, whose change
// handling does the rest, as for a typed path. Nothing is remembered between
// uses.
#pragma once

#include <windows.h>

#include <string>

#include "ui/model/resource_text_pool.h"

// The filters loaded one behind the other into the scope's pool:
// "text\0pattern\0text\0pattern\0...\0\0", as the open-file dialog takes them.
const wchar_t* LoadSourceFilters(ResourceTextPool::Scope& scope);

class SourceFileChooser {
 public:
  static constexpr size_t kFileCharacters = 260;
  static constexpr size_t kTitleCharacters = 256;

  explicit SourceFileChooser(ResourceTextPool& texts) : texts_(texts) {}
  // Shows the dialog owned by `owner`; on a choice, sets the path (at most
  // 259 characters) as the text of `path_box`. False when cancelled or
  // failed: the box is left alone.
  bool Choose(HWND owner, HWND path_box);

 private:
  ResourceTextPool& texts_;
};
