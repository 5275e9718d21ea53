// The private messages between the main dialog and its pages. The main
// dialog sends them through the PageHost, which hands each to the pages in
// order and stops at the first page that answers non-zero; a page answers
// through its dialog's message result. The dialog-id argument lets one
// handler serve every page: a page acts only on its own table rows.
// NOTE: numbered from WM_APP: a dialog's WM_USER range holds the dialog
// manager's own messages (DM_SETDEFID is WM_USER + 1, DM_REPOSITION + 2),
// which the default dialog procedure answers.
#pragma once

#include <windows.h>

// wParam: the JobRecord* (its config receives the settings); answers 0 when
// every checked setting was written, else the id of the control whose value
// a setter refused (the pages after it are not asked).
constexpr UINT PM_APPLY = WM_APP + 1;
// wParam: IDC_SAVE_DIRECTORY or IDC_SAVE_NAME; lParam: const wchar_t* text
// or null. General page only.
constexpr UINT PM_SET_TEXT = WM_APP + 2;
// wParam: the main dialog's window; lParam: the JobRecord*. Console page.
constexpr UINT PM_START_JOB = WM_APP + 3;
// The job has ended: last console text, free the buffer. Console page.
constexpr UINT PM_JOB_DONE = WM_APP + 4;
// wParam: the JobRecord*: request the stop of its job. Console page.
constexpr UINT PM_STOP_JOB = WM_APP + 5;
// wParam: a dialog id: load the texts of that dialog's controls.
constexpr UINT PM_LOAD_TEXTS = WM_APP + 10;
// wParam: a dialog id: fit that dialog's check boxes to their texts.
constexpr UINT PM_FIT_CHECKBOXES = WM_APP + 11;
// Back to the defaults (values, check boxes, enabled states).
constexpr UINT PM_RESET = WM_APP + 12;
// wParam: a dialog id: check boxes to their defaults; answers 1.
constexpr UINT PM_CHECK_DEFAULTS = WM_APP + 13;
// wParam: a dialog id: give the dialog's controls their tips.
constexpr UINT PM_ADD_TIPS = WM_APP + 14;
// The main dialog moved to a monitor of another DPI (wParam: the new DPI):
// pages load their pictures for it.
constexpr UINT PM_DPI_CHANGED = WM_APP + 15;

