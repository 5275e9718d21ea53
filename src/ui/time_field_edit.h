// An edit box that edits a time as HH:MM:SS.mmm, one field at a time.
//
// One of the four fields (hours, minutes, seconds, milliseconds) is always
// selected. Digits shift into it from the right; Left and Right (and Space)
// move between the fields; Up multiplies the field by 10 and Down,
// Backspace and Delete divide it by 10. A click selects the field under the
// mouse. Hours, minutes and seconds accept 0 to 60, milliseconds 0 to 999;
// a change that passes a limit is dropped.
//
// The box keeps only text of that form: text that arrives another way (a
// paste from the edit box's menu, a WM_SETTEXT) and does not read as a time
// in range is replaced by the last good text. The caret stays hidden while
// the box has the focus and shows again when it leaves.
//
// The parent must be a Dialog: the box sees its EN_CHANGE through
// reflection.
#pragma once

#include <cstdint>
#include <string>

#include "ui/model/time_fields.h"
#include "ui/window/attached_control.h"

class TimeFieldEdit : public AttachedControl {
 public:
  // Writes the time of `ms`; false (the text unchanged) above 16 hours.
  bool SetMilliseconds(uint32_t ms);
  // Reads the text; a field that cannot be read counts 0.
  uint32_t Milliseconds() const;
  TimeField SelectedField() const { return field_; }

 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void SelectField();
  void HideCaretOnce();
  MessageResult OnKeyDown(WPARAM key);
  MessageResult OnChar(WPARAM character);
  void OnClick(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void OnTextChanged();
  void ChangeField(TimeFieldChange change, unsigned digit = 0);

  TimeField field_ = TIME_FIELD_HOURS;
  bool caret_hidden_ = false;
  std::wstring last_good_text_ = L"00:00:00.000";
};
