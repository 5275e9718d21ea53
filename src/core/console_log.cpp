// The two console streams: formatted wide text handed to the installed sink
// or written to the process's standard streams.
#include "core/console_log.h"

#include <atomic>
#include <string>

#include "platform/system.h"
#include "platform/text.h"

namespace {

std::atomic<ConsoleSink*> installed_sink{nullptr};
std::atomic<bool> information_enabled{true};

}  // namespace

int ConsoleLog::Print(ConsoleStream stream, const wchar_t* format, va_list args) {
  if (stream == ConsoleStream::INFORMATION &&
      !information_enabled.load(std::memory_order_relaxed)) {
    return 0;
  }
  std::wstring text = platform::FormatWideV(format, args);
  if (text.empty()) return 0;
  if (ConsoleSink* sink = installed_sink.load(std::memory_order_acquire)) {
    sink->Write(stream, text.data(), text.size());
  } else {
    platform::WriteStandardStream(stream == ConsoleStream::ERROR_STREAM, text.data(), text.size());
  }
  return static_cast<int>(text.size());
}

int ConsoleLog::Info(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = Print(ConsoleStream::INFORMATION, format, args);
  va_end(args);
  return n;
}

int ConsoleLog::Error(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = Print(ConsoleStream::ERROR_STREAM, format, args);
  va_end(args);
  return n;
}

ConsoleSink* ConsoleLog::SetSink(ConsoleSink* sink) {
  return installed_sink.exchange(sink, std::memory_order_acq_rel);
}

void ConsoleLog::SetInformationEnabled(bool enabled) {
  information_enabled.store(enabled, std::memory_order_relaxed);
}
