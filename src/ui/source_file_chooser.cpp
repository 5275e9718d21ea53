// The source file chooser.
#include "ui/source_file_chooser.h"

#include <commdlg.h>

#include "ui/model/page_tables.h"
#include "ui/window/dialog.h"

namespace {

// The dialog's own handling serves: the hook handles no message.
UINT_PTR CALLBACK NoHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

const wchar_t* LoadSourceFilters(ResourceTextPool::Scope& scope) {
  const wchar_t* first = nullptr;
  for (unsigned string_id : kSourceFilterStrings) {
    const wchar_t* filter = scope.LoadList(string_id);
    if (!first) first = filter;
  }
  return first;
}

// NOTE: the structure has its full size: the smaller one of old systems
// that the program cannot run on is not offered.
bool SourceFileChooser::Choose(HWND owner, HWND path_box) {
  ResourceTextPool::Scope scope(texts_);
  wchar_t file[kFileCharacters] = {};
  wchar_t title[kTitleCharacters] = {};
  OPENFILENAMEW open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = owner;
  open.hInstance = ModuleInstance();
  open.lpstrFilter = LoadSourceFilters(scope);
  open.nFilterIndex = 0;  // the first filter
  open.lpstrFile = file;
  open.nMaxFile = kFileCharacters;
  open.lpstrFileTitle = title;
  open.nMaxFileTitle = kTitleCharacters;
  open.Flags = OFN_ENABLEHOOK | OFN_CREATEPROMPT | OFN_EXPLORER | OFN_LONGNAMES |
               OFN_ENABLESIZING;
  open.lpfnHook = &NoHook;
  if (!GetOpenFileNameW(&open)) return false;
  file[kFileCharacters - 1] = L'\0';
  SetWindowTextW(path_box, file);
  return true;
}
