// The two console streams of the core: information and error.
//
// Every line the core prints goes through here. By default the lines reach
// the process's standard output and standard error (as UTF-8 on POSIX, as
// wide text on a Windows console); a front end may install a sink that
// receives them instead (the desktop console window captures both streams).
// Format texts are wide: a wide string argument is written %ls.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

enum class ConsoleStream { INFORMATION, ERROR_STREAM };

// Receives the formatted text of one print call. Called on the thread that
// prints (the job's worker); a sink shared with another thread guards itself.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual void Write(ConsoleStream stream, const wchar_t* text, size_t length) = 0;
};

class ConsoleLog {
 public:
  // Prints on the information stream; returns the number of characters.
  static int Info(const wchar_t* format, ...);
  // Prints on the error stream; returns the number of characters.
  static int Error(const wchar_t* format, ...);
  static int Print(ConsoleStream stream, const wchar_t* format, va_list args);
  // An information line of a format or a tag, "0x%08llX : [NAME] --- "
  // then the formatted text and "\n": the source position whole (eight
  // hexadecimal digits at least, more past 4 GiB) and the four-character
  // name of the structure. Control characters in the formatted text (line
  // breaks, escapes) show as blanks. Returns the number of characters.
  static int InfoLine(uint64_t position, const wchar_t* name, const wchar_t* format, ...);

  // Installs a sink (none: back to the standard streams). Returns the old one.
  static ConsoleSink* SetSink(ConsoleSink* sink);
  // Suppresses the information stream (the errors still print); for --quiet.
  static void SetInformationEnabled(bool enabled);
};
