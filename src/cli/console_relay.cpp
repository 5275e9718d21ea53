#include "cli/console_relay.h"

#include <cstdio>
#include <cwchar>

#include "platform/system.h"

ConsoleRelay::ConsoleRelay(bool quiet) : previous_(ConsoleLog::SetSink(this)), quiet_(quiet) {}

ConsoleRelay::~ConsoleRelay() { ConsoleLog::SetSink(previous_); }

void ConsoleRelay::Write(ConsoleStream stream, const wchar_t* text, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  EraseProgressLocked();
  bool error = stream == ConsoleStream::ERROR_STREAM;
  if (error || !quiet_) {
    platform::WriteStandardStream(error, text, length);
    // Each line as it comes: a pipe reader sees the job's progress, and the
    // two streams keep their order on a shared terminal or log.
    std::fflush(error ? stderr : stdout);
  }
}

void ConsoleRelay::ShowProgress(const std::wstring& label, uint64_t position, uint64_t size,
                                double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  double percent = size ? 100.0 * double(position) / double(size) : 0.0;
  if (percent > 100.0) percent = 100.0;
  double rate = seconds > 0 ? double(position) / seconds / 1048576.0 : 0.0;
  wchar_t line[96];
  int n = swprintf(line, sizeof line / sizeof line[0], L"\r%5.1f%%  %.1f MiB/s ", percent, rate);
  if (n <= 0) return;
  std::wstring text = L"\r" + label + std::wstring(line + 1, size_t(n) - 1);
  // Blank out what is left of a longer earlier line.
  if (progress_width_ > text.size()) text.append(progress_width_ - text.size(), L' ');
  platform::WriteStandardStream(true, text.c_str(), text.size());
  progress_width_ = text.size();
}

void ConsoleRelay::EraseProgress() {
  std::lock_guard<std::mutex> lock(mutex_);
  EraseProgressLocked();
}

void ConsoleRelay::EraseProgressLocked() {
  if (progress_width_ == 0) return;
  std::wstring blank = L"\r" + std::wstring(progress_width_, L' ') + L"\r";
  platform::WriteStandardStream(true, blank.c_str(), blank.size());
  progress_width_ = 0;
}
