// The "Media" page (dialog 102): skipping tags, the largest timestamp, and
// the include and exclude format lists.
//
// Messages: PM_APPLY writes the checked settings into the job's JobConfig
// (always answering 0); PM_RESET returns the page to its defaults; plus the
// SettingsPage messages. The two lists are FormatListDropDowns whose text is
// the extension list (".mp3;.aac;") of the formats ticked in their trees.
#pragma once

#include "ui/format_list_drop_down.h"
#include "ui/page.h"
#include "ui/resource_ids.h"
#include "ui/time_field_edit.h"

class JobConfig;

class MediaPage : public SettingsPage {
 public:
  explicit MediaPage(ResourceTextPool* texts) : SettingsPage(IDD_MEDIA_PAGE, texts) {}

  FormatListDropDown& IncludeList() { return include_; }
  FormatListDropDown& ExcludeList() { return exclude_; }

 protected:
  bool OnInitDialog() override;
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Apply(JobConfig* config);
  void Reset();
  void AttachList(FormatListDropDown& list, int combo_id);

  TimeFieldEdit max_pts_;
  FormatListDropDown include_;
  FormatListDropDown exclude_;
};
