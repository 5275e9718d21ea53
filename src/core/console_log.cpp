// The two console streams: formatted wide text handed to the installed sink
// or written to the process's standard streams.
#include "core/console_log.h"

#include <atomic>
#include <cwchar>
#include <string>

#include "platform/system.h"
#include "platform/text.h"

namespace {

std::atomic<ConsoleSink*> installed_sink{nullptr};
std::atomic<bool> information_enabled{true};

}  // namespace

namespace {

int Emit(ConsoleStream stream, const std::wstring& text) {
  if (text.empty()) return 0;
  if (ConsoleSink* sink = installed_sink.load(std::memory_order_acquire)) {
    sink->Write(stream, text.data(), text.size());
  } else {
    platform::WriteStandardStream(stream == ConsoleStream::ERROR_STREAM, text.data(), text.size());
  }
  return static_cast<int>(text.size());
}

bool InformationEnabled() { return information_enabled.load(std::memory_order_relaxed); }

// A line's text comes from the file (tag values, header texts): a line
// break in it would break the one line per structure, and other control
// characters (an escape sequence) would reach the terminal. Each shows as
// a blank.
std::wstring OnOneLine(std::wstring text) {
  for (wchar_t& c : text) {
    const unsigned code = unsigned(c);
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) c = L' ';
  }
  return text;
}

}  // namespace

int ConsoleLog::Print(ConsoleStream stream, const wchar_t* format, va_list args) {
  if (stream == ConsoleStream::INFORMATION && !InformationEnabled()) return 0;
  return Emit(stream, platform::FormatWideV(format, args));
}

int ConsoleLog::InfoLine(uint64_t position, const wchar_t* name, const wchar_t* format, ...) {
  if (!InformationEnabled()) return 0;
  wchar_t prefix[64];
  std::swprintf(prefix, sizeof prefix / sizeof prefix[0], L"0x%08llX : [%ls] --- ",
                static_cast<unsigned long long>(position), name);
  std::wstring text = prefix;
  va_list args;
  va_start(args, format);
  text += OnOneLine(platform::FormatWideV(format, args));
  va_end(args);
  return Emit(ConsoleStream::INFORMATION, text + L"\n");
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
