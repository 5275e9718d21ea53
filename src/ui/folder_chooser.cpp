// The folder chooser.
#include "ui/folder_chooser.h"

#include <shlobj.h>

#include "ui/model/resource_text_pool.h"
#include "ui/resource_ids.h"

bool FolderChooser::Choose(HWND owner, HWND directory_box) {
  ResourceTextPool::Scope scope(texts_);
  wchar_t display_name[MAX_PATH] = {};
  wchar_t path[MAX_PATH] = {};
  BROWSEINFOW browse = {};
  browse.hwndOwner = owner;
  browse.pszDisplayName = display_name;
  browse.lpszTitle = scope.Load(IDS_SELECT_FOLDER_TITLE);
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  if (!chosen) return false;
  bool found = SHGetPathFromIDListW(chosen, path) != FALSE;
  CoTaskMemFree(chosen);
  if (found) SetWindowTextW(directory_box, path);
  return found;
}
