// The source file chooser.
#include "ui/source_file_chooser.h"

#include <commdlg.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "ui/model/page_tables.h"
#include "ui/model/source_path_text.h"
#include "ui/window/window_text.h"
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
  // The dialog starts in the folder of the source named in the box, if any.
  std::wstring folder = UnquotedSourcePath(WindowText(path_box));
  if (!PathIsDirectoryW(folder.c_str())) {
    PathRemoveFileSpecW(&folder[0]);
    folder.resize(wcslen(folder.c_str()));
  }
  wchar_t file[kFileCharacters] = {};
  wchar_t title[kTitleCharacters] = {};
  OPENFILENAMEW open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = owner;
  open.hInstance = ModuleInstance();
  open.lpstrFilter = LoadSourceFilters(scope);
  open.nFilterIndex = 1;  // the first filter: all the audio files the program cuts
  open.lpstrFile = file;
  open.nMaxFile = kFileCharacters;
  open.lpstrFileTitle = title;
  if (!folder.empty() && PathIsDirectoryW(folder.c_str())) open.lpstrInitialDir = folder.c_str();
  open.nMaxFileTitle = kTitleCharacters;
  // Only an existing file can be a source; a source is never written, so
  // the read-only box has nothing to say.
  open.Flags = OFN_ENABLEHOOK | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
               OFN_LONGNAMES | OFN_ENABLESIZING;
  open.lpfnHook = &NoHook;
  if (!GetOpenFileNameW(&open)) return false;
  file[kFileCharacters - 1] = L'\0';
  SetWindowTextW(path_box, file);
  return true;
}
