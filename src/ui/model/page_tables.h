// The tables that drive the dialogs' controls: which string each control
// shows, which check boxes start checked, and which controls each check box
// switches on. The page code walks the rows of its own dialog id, so one
// handler serves every page.
#pragma once

#include <cstddef>

#include "ui/resource_ids.h"

struct ControlTextRow {
  unsigned dialog_id;
  unsigned control_id;
  unsigned string_id;
};

struct CheckDefaultRow {
  unsigned dialog_id;
  unsigned check_box_id;
  bool checked;
};

// The check box enables every control whose id lies in [first, last].
struct EnableRuleRow {
  unsigned check_box_id;
  unsigned first_control_id;
  unsigned last_control_id;
};

// Loaded by PM_LOAD_TEXTS, in this order; also the controls that
// PM_FIT_CHECKBOXES measures.
inline constexpr ControlTextRow kControlTextTable[] = {
    // dialog          control                     string
    {IDD_MAIN, IDC_SOURCE_GROUP, IDS_SOURCE_GROUP},
    {IDD_MAIN, IDC_SPECIAL_GROUP, IDS_SPECIAL_GROUP},
    {IDD_MAIN, IDC_SOURCE_PATH_LABEL, IDS_SOURCE_PATH_LABEL},
    {IDD_MAIN, IDC_SOURCE_BROWSE, IDS_SOURCE_BROWSE},
    {IDD_MAIN, IDC_START, IDS_START},
    {IDD_MAIN, IDC_STOP, IDS_STOP},
    {IDD_MAIN, IDC_EXIT, IDS_EXIT},
    {IDD_GENERAL_PAGE, IDC_SAVE_FILE_GROUP, IDS_SAVE_FILE_GROUP},
    {IDD_GENERAL_PAGE, IDC_TIME_SLICE_GROUP, IDS_TIME_SLICE_GROUP},
    {IDD_GENERAL_PAGE, IDC_CHANGE_SAVE_DIRECTORY, IDS_CHANGE_SAVE_DIRECTORY},
    {IDD_GENERAL_PAGE, IDC_CHANGE_SAVE_NAME, IDS_CHANGE_SAVE_NAME},
    {IDD_GENERAL_PAGE, IDC_CHANGE_TIME_SLICE, IDS_CHANGE_TIME_SLICE},
    {IDD_GENERAL_PAGE, IDC_SAVE_DIRECTORY_BROWSE, IDS_SAVE_DIRECTORY_BROWSE},
    {IDD_GENERAL_PAGE, IDC_DIRECTORY_LABEL, IDS_DIRECTORY_LABEL},
    {IDD_GENERAL_PAGE, IDC_FILE_NAME_LABEL, IDS_FILE_NAME_LABEL},
    {IDD_GENERAL_PAGE, IDC_FROM_LABEL, IDS_FROM_LABEL},
    {IDD_GENERAL_PAGE, IDC_TO_LABEL, IDS_TO_LABEL},
    {IDD_MEDIA_PAGE, IDC_MEDIA_PROPERTY_GROUP, IDS_MEDIA_PROPERTY_GROUP},
    {IDD_MEDIA_PAGE, IDC_MEDIA_FORMAT_GROUP, IDS_MEDIA_FORMAT_GROUP},
    {IDD_MEDIA_PAGE, IDC_SKIP_TAGS, IDS_SKIP_TAGS},
    {IDD_MEDIA_PAGE, IDC_WHOLE_FRAMES, IDS_WHOLE_FRAMES},
    {IDD_MEDIA_PAGE, IDC_CHANGE_MAX_PTS, IDS_CHANGE_MAX_PTS},
    {IDD_MEDIA_PAGE, IDC_SPECIFY_INCLUDE_LIST, IDS_SPECIFY_INCLUDE_LIST},
    {IDD_MEDIA_PAGE, IDC_SPECIFY_EXCLUDE_LIST, IDS_SPECIFY_EXCLUDE_LIST},
    {IDD_MEDIA_PAGE, IDC_MAX_PTS_LABEL, IDS_MAX_PTS_LABEL},
    {IDD_MEDIA_PAGE, IDC_INCLUDE_LIST_LABEL, IDS_INCLUDE_LIST_LABEL},
    {IDD_MEDIA_PAGE, IDC_EXCLUDE_LIST_LABEL, IDS_EXCLUDE_LIST_LABEL},
    {IDD_CONSOLE_PAGE, IDC_CONSOLE_GROUP, IDS_CONSOLE_GROUP},
    {IDD_ABOUT_PAGE, IDC_NOTICE_LINE, IDS_NOTICE_LINE},
    {IDD_ABOUT_PAGE, IDC_HOMEPAGE_LABEL, IDS_HOMEPAGE_LABEL},
    {IDD_ABOUT_PAGE, IDC_SUPPORT_LABEL, IDS_SUPPORT_LABEL},
    {IDD_ABOUT_PAGE, IDC_PRODUCT_GROUP, IDS_PRODUCT_GROUP},
    {IDD_ABOUT_PAGE, IDC_NOTICE_TEXT, IDS_NOTICE_TEXT},
};

// The state PM_CHECK_DEFAULTS (and so PM_RESET) returns each box to.
inline constexpr CheckDefaultRow kCheckDefaultTable[] = {
    // dialog          check box                   checked
    {IDD_GENERAL_PAGE, IDC_CHANGE_SAVE_DIRECTORY, false},
    {IDD_GENERAL_PAGE, IDC_CHANGE_SAVE_NAME, false},
    {IDD_GENERAL_PAGE, IDC_CHANGE_TIME_SLICE, false},
    {IDD_MEDIA_PAGE, IDC_SKIP_TAGS, false},
    {IDD_MEDIA_PAGE, IDC_WHOLE_FRAMES, false},
    {IDD_MEDIA_PAGE, IDC_CHANGE_MAX_PTS, false},
    {IDD_MEDIA_PAGE, IDC_SPECIFY_INCLUDE_LIST, false},
    {IDD_MEDIA_PAGE, IDC_SPECIFY_EXCLUDE_LIST, false},
};

// Skipping tags (IDC_SKIP_TAGS) and whole frames (IDC_WHOLE_FRAMES) have no
// controls of their own: no row.
inline constexpr EnableRuleRow kEnableRuleTable[] = {
    // check box                  first control           last control
    {IDC_CHANGE_SAVE_DIRECTORY, IDC_SAVE_DIRECTORY, IDC_SAVE_DIRECTORY_BROWSE},
    {IDC_CHANGE_SAVE_NAME, IDC_SAVE_NAME, IDC_SAVE_NAME},
    {IDC_CHANGE_TIME_SLICE, IDC_SLICE_FROM, IDC_SLICE_TO},
    {IDC_CHANGE_MAX_PTS, IDC_MAX_PTS, IDC_MAX_PTS},
    {IDC_SPECIFY_INCLUDE_LIST, IDC_INCLUDE_LIST, IDC_INCLUDE_LIST},
    {IDC_SPECIFY_EXCLUDE_LIST, IDC_EXCLUDE_LIST, IDC_EXCLUDE_LIST},
};

// A tooltip for a control of a dialog: PM_ADD_TIPS adds the dialog's rows in
// this order. The Output and About pages have none.
struct TipRow {
  unsigned dialog_id;
  unsigned control_id;
  unsigned string_id;
};

inline constexpr TipRow kTipTable[] = {
    // dialog          control                     string
    {IDD_MAIN, IDC_SOURCE_PATH, IDS_TIP_SOURCE_PATH},
    {IDD_MAIN, IDC_SOURCE_BROWSE, IDS_TIP_SOURCE_BROWSE},
    {IDD_MAIN, IDC_START, IDS_TIP_START},
    {IDD_MAIN, IDC_STOP, IDS_TIP_STOP},
    {IDD_MAIN, IDC_EXIT, IDS_TIP_EXIT},
    {IDD_GENERAL_PAGE, IDC_CHANGE_SAVE_DIRECTORY, IDS_TIP_CHANGE_SAVE_DIRECTORY},
    {IDD_GENERAL_PAGE, IDC_CHANGE_SAVE_NAME, IDS_TIP_CHANGE_SAVE_NAME},
    {IDD_GENERAL_PAGE, IDC_CHANGE_TIME_SLICE, IDS_TIP_CHANGE_TIME_SLICE},
    {IDD_GENERAL_PAGE, IDC_SAVE_DIRECTORY, IDS_TIP_SAVE_DIRECTORY},
    {IDD_GENERAL_PAGE, IDC_SAVE_DIRECTORY_BROWSE, IDS_TIP_SAVE_DIRECTORY_BROWSE},
    {IDD_GENERAL_PAGE, IDC_SAVE_NAME, IDS_TIP_SAVE_NAME},
    {IDD_GENERAL_PAGE, IDC_SLICE_FROM, IDS_TIP_SLICE_FROM},
    {IDD_GENERAL_PAGE, IDC_SLICE_TO, IDS_TIP_SLICE_TO},
    {IDD_MEDIA_PAGE, IDC_SKIP_TAGS, IDS_TIP_SKIP_TAGS},
    {IDD_MEDIA_PAGE, IDC_WHOLE_FRAMES, IDS_TIP_WHOLE_FRAMES},
    {IDD_MEDIA_PAGE, IDC_CHANGE_MAX_PTS, IDS_TIP_CHANGE_MAX_PTS},
    {IDD_MEDIA_PAGE, IDC_SPECIFY_INCLUDE_LIST, IDS_TIP_SPECIFY_INCLUDE_LIST},
    {IDD_MEDIA_PAGE, IDC_SPECIFY_EXCLUDE_LIST, IDS_TIP_SPECIFY_EXCLUDE_LIST},
    {IDD_MEDIA_PAGE, IDC_MAX_PTS, IDS_TIP_MAX_PTS},
    {IDD_MEDIA_PAGE, IDC_INCLUDE_LIST, IDS_TIP_INCLUDE_LIST},
    {IDD_MEDIA_PAGE, IDC_EXCLUDE_LIST, IDS_TIP_EXCLUDE_LIST},
};

// The formats of the include and exclude trees, in display order: a path of
// items separated by "/" (the string) and the extension its leaf keeps.
// Formats that no parser cuts are not offered.
struct FormatTreeRow {
  unsigned string_id;
  const wchar_t* extension;
};

inline constexpr FormatTreeRow kFormatTreeItems[] = {
    {IDS_TREE_REAL_AUDIO, L".ra"},
    {IDS_TREE_MPEG_AUDIO, L".mp3"},
    {IDS_TREE_AAC, L".aac"},
    {IDS_TREE_FLAC, L".flac"},
    {IDS_TREE_WAVE, L".wav"},
};

// The open-file dialog's filters, in the order it offers them (the first is
// preselected); each string holds the display text, an end mark and the
// pattern.
inline constexpr unsigned kSourceFilterStrings[] = {
    IDS_FILTER_AUDIO, IDS_FILTER_REAL_AUDIO, IDS_FILTER_MPEG_AUDIO, IDS_FILTER_AAC,
    IDS_FILTER_WAVE,  IDS_FILTER_FLAC,       IDS_FILTER_ALL_FILES,
};

// The width PM_FIT_CHECKBOXES gives a check box whose text measures
// text_width pixels in `characters` characters: the text plus four average
// character widths (room for the box and the gap before the text). Zero
// characters: the width stays (nothing to measure).
inline int FittedCheckBoxWidth(int text_width, size_t characters, int current_width) {
  if (characters == 0) return current_width;
  return text_width + text_width / static_cast<int>(characters) * 4;
}
