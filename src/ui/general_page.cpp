// The General page: save directory, file name and time slice.
#include "ui/general_page.h"

#include "job/job_config.h"
#include "job/store_path.h"
#include "ui/folder_chooser.h"
#include "ui/job_record.h"
#include "ui/model/resource_text_pool.h"
#include "ui/page_messages.h"
#include "ui/window/window_text.h"

namespace {

// Compares the whole null-terminated strings (-1 lengths), ordinal and case-insensitive, with no
// locale rules.
bool EqualIgnoringCase(const std::wstring& a, const wchar_t* b) {
  return CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool GeneralPage::OnInitDialog() {
  from_.Attach(Item(IDC_SLICE_FROM));
  from_.SetMilliseconds(0);
  to_.Attach(Item(IDC_SLICE_TO));
  // The time boxes start as the full range, 0 to kTimeBoxLargestSetMs, as Reset sets them again.
  to_.SetMilliseconds(kTimeBoxLargestSetMs);
  file_name_box_ = Item(IDC_SAVE_NAME);
  AddSystemAutoItem();
  CreateTips();
  // These are sent rather than posted, so texts, tips and check-box fitting finish in this order
  // before OnInitDialog returns.
  SendMessageW(Window(), PM_LOAD_TEXTS, IDD_GENERAL_PAGE, 0);
  SendMessageW(Window(), PM_ADD_TIPS, IDD_GENERAL_PAGE, 0);
  SendMessageW(Window(), PM_FIT_CHECKBOXES, IDD_GENERAL_PAGE, 0);
  return true;
}

MessageResult GeneralPage::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PM_APPLY: {
      auto* job = reinterpret_cast<JobRecord*>(wparam);
      // Returns 0 when there is no job or config. Otherwise it returns Apply's result: the id of
      // the refused control, or 0 when everything was accepted.
      return Handled(job && job->config ? Apply(job->config.get()) : 0);
    }
    case PM_RESET:
      Reset();
      return Handled(0);
    case PM_SET_TEXT:
      SetText(wparam, reinterpret_cast<const wchar_t*>(lparam));
      return Handled(0);
    default:
      return SettingsPage::HandleMessage(window, message, wparam, lparam);
  }
}

MessageResult GeneralPage::OnCommand(WORD id, WORD code, HWND control) {
  // A non-null control means the command came from the button itself, not from a menu or
  // accelerator with the same id.
  if (id == IDC_SAVE_DIRECTORY_BROWSE && control) {
    FolderChooser(Texts()).Choose(Window(), Item(IDC_SAVE_DIRECTORY));
    return Handled(0);
  }
  return SettingsPage::OnCommand(id, code, control);
}

LRESULT GeneralPage::Apply(JobConfig* config) {
  int refused = 0;
  // Short-circuit evaluation skips the slice when the store path was refused, so only the first
  // refused control is reported.
  if (!ApplyStorePath(config, &refused) || !ApplySlice(config, &refused)) return refused;
  return 0;
}

// The directory box (or the source's folder), a separator, and the file name
// unless it is "System auto" (then the job names the clip). The texts are
// read whole: a path too long is refused by the setter, never cut.
bool GeneralPage::ApplyStorePath(JobConfig* config, int* refused) {
  bool change_directory = IsChecked(IDC_CHANGE_SAVE_DIRECTORY);
  bool change_name = IsChecked(IDC_CHANGE_SAVE_NAME);
  // With neither box checked, the config's store path is not touched.
  if (!change_directory && !change_name) return true;
  std::wstring directory =
      change_directory ? WindowText(Item(IDC_SAVE_DIRECTORY)) : default_save_directory_;
  std::wstring name;
  if (change_name) {
    name = WindowText(file_name_box_);
    ResourceTextPool::Scope scope(Texts());
    // "System auto" in any letter case becomes an empty name.
    if (EqualIgnoringCase(name, scope.Load(IDS_SYSTEM_AUTO))) name.clear();
  }
  const wchar_t* source = config->ParseFilePath();
  std::wstring path = ComposeStorePath(source ? source : L"", directory, name);
  if (config->SetStoreFilePath(path.c_str())) return true;
  // The name the user gave, else the folder, is what to look at again.
  *refused = !name.empty() || !change_directory ? IDC_SAVE_NAME : IDC_SAVE_DIRECTORY;
  return false;
}

// The end is set only after the start was accepted.
bool GeneralPage::ApplySlice(JobConfig* config, int* refused) {
  if (!IsChecked(IDC_CHANGE_TIME_SLICE)) return true;
  if (!config->SetSplitStartTime(from_.Milliseconds())) {
    *refused = IDC_SLICE_FROM;
    return false;
  }
  if (!config->SetSplitEndTime(to_.Milliseconds())) {
    *refused = IDC_SLICE_TO;
    return false;
  }
  return true;
}

void GeneralPage::Reset() {
  // All offered names are removed, then "System auto" is added back as the only item.
  SendMessageW(file_name_box_, CB_RESETCONTENT, 0, 0);
  AddSystemAutoItem();
  from_.SetMilliseconds(0);
  to_.SetMilliseconds(kTimeBoxLargestSetMs);
  // The base page puts the check boxes back to their defaults.
  SendMessageW(Window(), PM_CHECK_DEFAULTS, IDD_GENERAL_PAGE, 0);
}

void GeneralPage::AddSystemAutoItem() {
  ResourceTextPool::Scope scope(Texts());
  SendMessageW(file_name_box_, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(scope.Load(IDS_SYSTEM_AUTO)));
}

void GeneralPage::SetText(WPARAM control_id, const wchar_t* text) {
  if (control_id == IDC_SAVE_DIRECTORY) {
    // A null text empties both the stored directory and the box.
    default_save_directory_ = text ? text : L"";
    SetDlgItemTextW(Window(), IDC_SAVE_DIRECTORY, default_save_directory_.c_str());
  } else if (control_id == IDC_SAVE_NAME) {
    if (text) SendMessageW(file_name_box_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // A null text removes the selection (-1) without adding anything; otherwise the text is added
    // and item 0 selected.
    SendMessageW(file_name_box_, CB_SETCURSEL, text ? 0 : static_cast<WPARAM>(-1), 0);
  }
}
