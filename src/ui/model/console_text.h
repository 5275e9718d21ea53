// The text of a job's console: both of the core's streams, in the order the
// job printed them, as one text that the Output page shows.
//
// Installed as the core's console sink for the length of a job, it receives
// every print call on the thread that prints (the worker, or the window
// thread while the pages write the settings) and appends it under a lock,
// with its line feeds written as "\r\n" as an edit box wants them. The window
// thread takes what it does not show yet; while the job runs it takes whole
// lines only, so a line never appears in two halves. Nothing is ever cut or
// dropped, however much the job prints.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "core/console_log.h"

class ConsoleText : public ConsoleSink {
 public:
  void Write(ConsoleStream stream, const wchar_t* text, size_t length) override;

  // The text from character `from` on: all of it, or (whole_lines_only) up
  // to and including its last line break; empty when there is nothing new.
  std::wstring TakeFrom(size_t from, bool whole_lines_only) const;
  // The whole text so far.
  std::wstring Text() const;

 private:
  mutable std::mutex mutex_;
  std::wstring text_;
};
