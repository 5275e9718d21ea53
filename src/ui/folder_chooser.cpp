// The folder chooser.
#include "ui/folder_chooser.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <shlwapi.h>

#include "ui/model/resource_text_pool.h"
#include "ui/resource_ids.h"
#include "ui/window/window_text.h"

namespace {

// Releases a COM object when it goes out of scope.
template <typename Interface>
struct Held {
  Interface* object = nullptr;
  ~Held() {
    if (object) object->Release();
  }
};

// The old browser selects the start folder once it is up.
int CALLBACK SelectStart(HWND browser, UINT message, LPARAM, LPARAM start) {
  // Runs as the old browser's callback: `start` is the lParam that ChooseInBrowser set, holding
  // the path's characters. A zero lParam, given when the box names no folder, leaves the browser's
  // own selection. TRUE in BFFM_SETSELECTIONW marks the lParam as a path string rather than an
  // item id list.
  if (message == BFFM_INITIALIZED && start) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

// An empty path is refused before the shell is asked, so an empty directory box never becomes a
// start folder.
bool IsFolder(const std::wstring& path) { return !path.empty() && PathIsDirectoryW(path.c_str()); }

}  // namespace

// The item dialog is tried first. Only UNAVAILABLE, meaning its COM object could not be created,
// falls back to the old browser, so a cancel in the item dialog never opens a second chooser. The
// box's text changes only on CHOSEN.
bool FolderChooser::Choose(HWND owner, HWND directory_box) {
  const std::wstring start = WindowText(directory_box);
  std::wstring chosen;
  Outcome outcome = ChooseInItemDialog(owner, start, &chosen);
  if (outcome == Outcome::UNAVAILABLE) outcome = ChooseInBrowser(owner, start, &chosen);
  if (outcome != Outcome::CHOSEN) return false;
  SetWindowTextW(directory_box, chosen.c_str());
  return true;
}

FolderChooser::Outcome FolderChooser::ChooseInItemDialog(HWND owner, const std::wstring& start,
                                                         std::wstring* chosen) {
  // The result is kept so that CoUninitialize balances only a successful call. S_FALSE, when COM
  // is already initialised on this thread, counts as success; RPC_E_CHANGED_MODE does not.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  Outcome outcome = Outcome::UNAVAILABLE;
  {
    // The inner block closes before CoUninitialize, so each Held releases its object while COM is
    // still initialised.
    Held<IFileOpenDialog> dialog;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&dialog.object)))) {
      // The dialog's existing options are kept, and folder picking, file-system items only and an
      // existing path are added.
      FILEOPENDIALOGOPTIONS options = 0;
      dialog.object->GetOptions(&options);
      dialog.object->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM |
                                FOS_PATHMUSTEXIST);
      {
        ResourceTextPool::Scope scope(texts_);
        dialog.object->SetTitle(scope.Load(IDS_SELECT_FOLDER_TITLE));
      }
      Held<IShellItem> folder;
      // SetFolder runs only when the box names an existing folder that the shell can parse;
      // otherwise the dialog opens where it chooses.
      if (IsFolder(start) && SUCCEEDED(SHCreateItemFromParsingName(
                                 start.c_str(), nullptr, IID_PPV_ARGS(&folder.object)))) {
        dialog.object->SetFolder(folder.object);
      }
      // From here the dialog exists, so a cancelled Show, a missing result or an item with no
      // file-system path ends as CANCELLED, never UNAVAILABLE.
      outcome = Outcome::CANCELLED;
      Held<IShellItem> result;
      wchar_t* path = nullptr;
      if (SUCCEEDED(dialog.object->Show(owner)) &&
          SUCCEEDED(dialog.object->GetResult(&result.object)) &&
          SUCCEEDED(result.object->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        *chosen = path;
        // GetDisplayName allocates the string with the COM task allocator, so it is copied into
        // `chosen` first and then freed here.
        CoTaskMemFree(path);
        outcome = Outcome::CHOSEN;
      }
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return outcome;
}

FolderChooser::Outcome FolderChooser::ChooseInBrowser(HWND owner, const std::wstring& start,
                                                      std::wstring* chosen) {
  // The scope lasts the whole call because browse.lpszTitle points at the loaded title while
  // SHBrowseForFolderW runs.
  ResourceTextPool::Scope scope(texts_);
  wchar_t display_name[MAX_PATH] = {};
  wchar_t path[MAX_PATH] = {};
  BROWSEINFOW browse = {};
  browse.hwndOwner = owner;
  browse.pszDisplayName = display_name;
  browse.lpszTitle = scope.Load(IDS_SELECT_FOLDER_TITLE);
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  browse.lpfn = &SelectStart;
  // The callback receives `start`'s own characters; `start` is the caller's string and lives until
  // this call returns.
  browse.lParam = IsFolder(start) ? reinterpret_cast<LPARAM>(start.c_str()) : 0;
  PIDLIST_ABSOLUTE picked = SHBrowseForFolderW(&browse);
  if (!picked) return Outcome::CANCELLED;
  // A pick with no file-system path gives FALSE. The id list is still freed, and the pick reports
  // CANCELLED.
  const bool found = SHGetPathFromIDListW(picked, path) != FALSE;
  CoTaskMemFree(picked);
  if (!found) return Outcome::CANCELLED;
  *chosen = path;
  return Outcome::CHOSEN;
}
