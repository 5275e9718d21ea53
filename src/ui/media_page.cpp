// The Media page: tags, max PTS, include and exclude lists.
#include "ui/media_page.h"

#include <string>

#include "job/job_config.h"
#include "ui/job_record.h"
#include "ui/model/page_tables.h"
#include "ui/page_messages.h"
#include "ui/window/window_text.h"

// Texts load before PM_FIT_CHECKBOXES, since that message sizes each check box from its text's
// width. The time box starts at the value Reset restores.
bool MediaPage::OnInitDialog() {
  max_pts_.Attach(Item(IDC_MAX_PTS));
  max_pts_.SetMilliseconds(kTimeBoxLargestSetMs);
  AttachList(include_, IDC_INCLUDE_LIST);
  AttachList(exclude_, IDC_EXCLUDE_LIST);
  CreateTips();
  SendMessageW(Window(), PM_LOAD_TEXTS, IDD_MEDIA_PAGE, 0);
  SendMessageW(Window(), PM_ADD_TIPS, IDD_MEDIA_PAGE, 0);
  SendMessageW(Window(), PM_FIT_CHECKBOXES, IDD_MEDIA_PAGE, 0);
  return true;
}

// If the combo cannot be attached, the list stays empty. Otherwise it gets one item per
// kFormatTreeItems row, in table order, with texts taken from the page's pool.
void MediaPage::AttachList(FormatListDropDown& list, int combo_id) {
  if (!list.AttachDropDown(Item(combo_id))) return;
  for (const FormatTreeRow& row : kFormatTreeItems) {
    list.AddItem(row.string_id, row.extension, Texts());
  }
}

MessageResult MediaPage::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PM_APPLY: {
      // wparam carries the job. With no job or no config nothing is written, yet the message still
      // answers 0.
      auto* job = reinterpret_cast<JobRecord*>(wparam);
      if (job && job->config) Apply(job->config.get());
      return Handled(0);
    }
    case PM_RESET:
      Reset();
      return Handled(0);
    default:
      return SettingsPage::HandleMessage(window, message, wparam, lparam);
  }
}

// In this order, whatever the setters answer. The list texts are passed
// whole, an empty one as it is.
void MediaPage::Apply(JobConfig* config) {
  // An unchecked box leaves its setting in the config untouched.
  if (IsChecked(IDC_SKIP_TAGS)) config->SetParseTags(0);
  if (IsChecked(IDC_WHOLE_FRAMES)) config->SetWholeFrames(true);
  if (IsChecked(IDC_CHANGE_MAX_PTS)) config->SetMaxPts(max_pts_.Milliseconds());
  if (IsChecked(IDC_SPECIFY_INCLUDE_LIST)) {
    // The temporary string lives to the end of the statement, so the pointer stays valid during
    // the setter's call.
    config->SetIncludeExtensionList(WindowText(Item(IDC_INCLUDE_LIST)).c_str());
  }
  if (IsChecked(IDC_SPECIFY_EXCLUDE_LIST)) {
    config->SetExcludeExtensionList(WindowText(Item(IDC_EXCLUDE_LIST)).c_str());
  }
}

// Lists are emptied and boxes unchecked, and the time box goes back to its opening value.
void MediaPage::Reset() {
  max_pts_.SetMilliseconds(kTimeBoxLargestSetMs);
  include_.ClearAll();
  exclude_.ClearAll();
  SendMessageW(Window(), PM_CHECK_DEFAULTS, IDD_MEDIA_PAGE, 0);
}
