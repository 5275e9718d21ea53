// Relays the core's console lines to the standard streams and keeps a
// progress line on standard error out of their way.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "core/console_log.h"

class ConsoleRelay : public ConsoleSink {
 public:
  // quiet: information lines are not shown.
  explicit ConsoleRelay(bool quiet);
  ~ConsoleRelay() override;
  ConsoleRelay(const ConsoleRelay&) = delete;
  ConsoleRelay& operator=(const ConsoleRelay&) = delete;

  void Write(ConsoleStream stream, const wchar_t* text, size_t length) override;

  // Draws (or redraws) the progress line on standard error, `label` (the
  // clip count of a run) in front.
  void ShowProgress(const std::wstring& label, uint64_t position, uint64_t size, double seconds);
  void EraseProgress();

 private:
  void EraseProgressLocked();

  ConsoleSink* previous_;
  bool quiet_;
  std::mutex mutex_;
  size_t progress_width_ = 0;
};
