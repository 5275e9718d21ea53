// The "General" page (dialog 104): where the clip is saved and under which
// name, and the time slice to cut.
//
// Messages: PM_APPLY writes the checked settings into the job's JobConfig;
// PM_RESET returns the page to its defaults; PM_SET_TEXT fills the directory
// box (IDC_SAVE_DIRECTORY) or offers a file name (IDC_SAVE_NAME); plus the
// SettingsPage messages.
#pragma once

#include <string>

#include "ui/page.h"
#include "ui/resource_ids.h"
#include "ui/time_field_edit.h"

class JobConfig;

class GeneralPage : public SettingsPage {
 public:
  explicit GeneralPage(ResourceTextPool* texts) : SettingsPage(IDD_GENERAL_PAGE, texts) {}

 protected:
  bool OnInitDialog() override;
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  // Browse (IDC_SAVE_DIRECTORY_BROWSE): the folder chooser fills the
  // directory box.
  MessageResult OnCommand(WORD id, WORD code, HWND control) override;

 private:
  LRESULT Apply(JobConfig* config);
  bool ApplyStorePath(JobConfig* config, int* refused);
  bool ApplySlice(JobConfig* config, int* refused);
  void Reset();
  void AddSystemAutoItem();
  void SetText(WPARAM control_id, const wchar_t* text);

  TimeFieldEdit from_;
  TimeFieldEdit to_;
  HWND file_name_box_ = nullptr;
  // The source file's folder, which PM_SET_TEXT puts in the directory box:
  // the clip goes there when only the file name is changed.
  std::wstring default_save_directory_;
};
