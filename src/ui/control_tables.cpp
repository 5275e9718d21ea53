// The page tables applied to a dialog's controls.
#include "ui/control_tables.h"

#include <cwchar>
#include <string>

#include "ui/model/page_tables.h"
#include "ui/model/resource_text_pool.h"
#include "ui/window/window_text.h"

namespace {

// The check box and radio button kinds (BS_CHECKBOX to BS_AUTO3STATE).
bool IsCheckBox(HWND control) {
  // Class names longer than 15 characters are cut, so they cannot compare equal to "Button".
  wchar_t class_name[16] = {};
  GetClassNameW(control, class_name, 16);
  if (_wcsicmp(class_name, L"Button") != 0) return false;
  // Radio buttons fall in this range too, since BS_CHECKBOX to BS_AUTO3STATE includes
  // BS_RADIOBUTTON and BS_AUTORADIOBUTTON.
  LONG kind = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  return kind >= BS_CHECKBOX && kind <= BS_AUTO3STATE;
}

// The text's width in pixels, in the control's own font.
int TextWidth(HWND control, const std::wstring& text) {
  HDC dc = GetDC(control);
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  // The control's font is selected so the width matches what the control draws. Without it, the
  // DC's default font is measured.
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The previous font is put back before the DC is released, so the control's font is not left
  // selected in it.
  if (previous) SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size.cx;
}

void FitCheckBox(HWND control) {
  // The measured text is at most 255 characters.
  std::wstring text = WindowText(control).substr(0, 255);
  RECT rect;
  GetWindowRect(control, &rect);
  // The current width is passed along with the measured width and the character count. Only the
  // width changes; the height is kept.
  int width = FittedCheckBoxWidth(TextWidth(control, text), text.size(), rect.right - rect.left);
  SetWindowPos(control, nullptr, 0, 0, width, rect.bottom - rect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void LoadControlTexts(HWND dialog, unsigned dialog_id, ResourceTextPool& texts) {
  for (const ControlTextRow& row : kControlTextTable) {
    if (row.dialog_id != dialog_id) continue;
    // A fresh Scope for each row, so each loaded string stays valid at least until it is set on
    // its control.
    ResourceTextPool::Scope scope(texts);
    const wchar_t* text = scope.Load(row.string_id);
    // An empty string leaves the text from the dialog resource in place.
    if (text[0] != L'\0') SetDlgItemTextW(dialog, static_cast<int>(row.control_id), text);
  }
}

void FitCheckBoxes(HWND dialog, unsigned dialog_id) {
  for (const ControlTextRow& row : kControlTextTable) {
    if (row.dialog_id != dialog_id) continue;
    HWND control = GetDlgItem(dialog, static_cast<int>(row.control_id));
    if (control && IsCheckBox(control)) FitCheckBox(control);
  }
}

void CheckDefaults(HWND dialog, unsigned dialog_id) {
  for (const CheckDefaultRow& row : kCheckDefaultTable) {
    if (row.dialog_id != dialog_id) continue;
    int id = static_cast<int>(row.check_box_id);
    bool checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    // Boxes already at their default get no click, so their enable rules do not run again.
    if (checked == row.checked) continue;
    CheckDlgButton(dialog, id, row.checked ? BST_CHECKED : BST_UNCHECKED);
    // A synthetic BN_CLICKED goes through the dialog's normal command handling, just like a user's
    // click.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
}

// More than one row may name the same box; each row's range is applied in turn.
bool ApplyEnableRules(HWND dialog, unsigned control_id) {
  bool found = false;
  for (const EnableRuleRow& row : kEnableRuleTable) {
    if (row.check_box_id != control_id) continue;
    found = true;
    bool checked = IsDlgButtonChecked(dialog, static_cast<int>(control_id)) == BST_CHECKED;
    // The range is inclusive at both ends. Ids with no control in the dialog are skipped.
    for (unsigned id = row.first_control_id; id <= row.last_control_id; ++id) {
      if (HWND control = GetDlgItem(dialog, static_cast<int>(id))) EnableWindow(control, checked);
    }
  }
  return found;
}
