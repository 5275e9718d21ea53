// The rest of the run time's services: local time, locale, standard streams.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct LocalDateTime {
  unsigned year, month, day, hour, minute, second;
};
LocalDateTime LocalTimeNow();

// Selects the user's default locale for all categories and gives its name;
// when that locale cannot encode wide text (a "C" or "POSIX" locale), a
// UTF-8 locale is selected instead where one exists.
std::string SelectUserLocale();
// Selects a locale by a name that SelectUserLocale gave.
void SelectLocale(const std::string& name);

// Writes wide text to standard output (error false) or standard error.
void WriteStandardStream(bool error, const wchar_t* text, size_t length);
// True when the stream is an interactive terminal.
bool IsTerminal(bool error);

// For tests: sends a standard stream to a file (created or truncated) until
// RestoreStandardStream, so that what the default path writes can be read.
bool RedirectStandardStream(bool error, const std::wstring& path);
void RestoreStandardStream(bool error);

}  // namespace platform
