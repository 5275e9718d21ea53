// A job's console text, shared by the printing thread and the window thread.
#include "ui/model/console_text.h"

// The stream is ignored, so both streams land in one text in call order. Each "\n" gets a "\r"
// before it: "a\nb" becomes "a\r\nb".
void ConsoleText::Write(ConsoleStream, const wchar_t* text, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == L'\n') text_ += L'\r';
    text_ += text[i];
  }
}

// `from` counts characters of the stored text with its "\r" included. For "ab\r\ncd" with whole
// lines and from 0, the result is "ab\r\n".
std::wstring ConsoleText::TakeFrom(size_t from, bool whole_lines_only) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (from >= text_.size()) return std::wstring();
  size_t end = text_.size();
  if (whole_lines_only) {
    size_t last_break = text_.rfind(L'\n');
    if (last_break == std::wstring::npos || last_break < from) return std::wstring();
    end = last_break + 1;
  }
  return text_.substr(from, end - from);
}

std::wstring ConsoleText::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}
