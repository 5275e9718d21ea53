// The time box: field selection, keys, digits and the kept text.
#include "ui/time_field_edit.h"

#include "ui/window/reflection.h"
#include "ui/window/window_text.h"

namespace {

// The time box reads at most this many characters of its text.
constexpr size_t kReadChars = 15;

}  // namespace

bool TimeFieldEdit::SetMilliseconds(uint32_t ms) {
  if (ms > kTimeBoxLargestSetMs) return false;
  SetWindowTextW(Window(), FormatTimeFields(TimeFieldsFromMs(ms)).c_str());
  return true;
}

uint32_t TimeFieldEdit::Milliseconds() const {
  return TimeFieldsToMs(ReadTimeFields(WindowText(Window()).substr(0, kReadChars).c_str()));
}

void TimeFieldEdit::SelectField() {
  SendMessageW(Window(), EM_SETSEL, kTimeFieldStarts[field_], kTimeFieldStarts[field_ + 1] - 1);
  SendMessageW(Window(), EM_SCROLLCARET, 0, 0);
}

// Hiding the caret counts up in the window system; hiding it once per focus
// keeps the count at one, which the loss of the focus undoes.
void TimeFieldEdit::HideCaretOnce() {
  if (!caret_hidden_ && GetFocus() == Window() && HideCaret(Window())) caret_hidden_ = true;
}

MessageResult TimeFieldEdit::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_NCPAINT: {
      LRESULT value = CallPrevious(window, message, wparam, lparam);
      SelectField();
      HideCaretOnce();
      return Handled(value);
    }
    case WM_KILLFOCUS:
      if (caret_hidden_) ShowCaret(window);
      caret_hidden_ = false;
      return NotHandled();
    case WM_LBUTTONDOWN:
      OnClick(window, message, wparam, lparam);
      return Handled(0);
    case WM_KEYDOWN:
      return OnKeyDown(wparam);
    case WM_CHAR:
      return OnChar(wparam);
    case WM_GETDLGCODE:
      // Tabbing in keeps the selected field: the dialog manager would
      // otherwise select the whole text.
      return Handled(CallPrevious(window, message, wparam, lparam) & ~DLGC_HASSETSEL);
    case WM_COMMAND + kReflectedMessageBase:
      if (HIWORD(wparam) == EN_CHANGE) OnTextChanged();
      return NotHandled();
    default:
      return NotHandled();
  }
}

void TimeFieldEdit::OnClick(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CallPrevious(window, message, wparam, lparam);
  LRESULT hit = SendMessageW(window, EM_CHARFROMPOS, 0, lparam);
  TimeField clicked;
  if (TimeFieldAtCharacter(LOWORD(hit), &clicked)) field_ = clicked;
  SelectField();
  HideCaretOnce();
}

MessageResult TimeFieldEdit::OnKeyDown(WPARAM key) {
  switch (key) {
    case VK_LEFT:
      field_ = PreviousTimeField(field_);
      break;
    case VK_RIGHT:
    case VK_SPACE:
      field_ = NextTimeField(field_);
      break;
    case VK_UP:
      ChangeField(TimeFieldChange::SHIFT_LEFT);
      break;
    case VK_DOWN:
    case VK_BACK:
    case VK_DELETE:
      ChangeField(TimeFieldChange::SHIFT_RIGHT);
      break;
    default:
      break;
  }
  SelectField();
  return Handled(0);
}

MessageResult TimeFieldEdit::OnChar(WPARAM character) {
  if (character >= L'0' && character <= L'9') {
    ChangeField(TimeFieldChange::DIGIT, static_cast<unsigned>(character - L'0'));
  }
  SelectField();
  return Handled(0);
}

void TimeFieldEdit::ChangeField(TimeFieldChange change, unsigned digit) {
  TimeFields fields = ReadTimeFields(WindowText(Window()).c_str());
  if (!ChangeTimeField(&fields, field_, change, digit)) return;
  SetWindowTextW(Window(), FormatTimeFields(fields).c_str());
}

void TimeFieldEdit::OnTextChanged() {
  std::wstring text = WindowText(Window());
  if (IsTimeText(text)) {
    last_good_text_ = text;
    return;
  }
  // Setting the text sends EN_CHANGE again, with a good text this time.
  SetWindowTextW(Window(), last_good_text_.c_str());
  SelectField();
}
