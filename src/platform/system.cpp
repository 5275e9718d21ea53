// Local time, locale selection and the standard streams.
#include "platform/system.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Index 0 (false) is stdout and 1 (true) is stderr; saved_descriptor is indexed the same way.
FILE* StandardStream(bool error) { return error ? stderr : stdout; }

// Descriptors of the streams saved by RedirectStandardStream.
int saved_descriptor[2] = {-1, -1};

#ifndef _WIN32
// A locale whose multibyte coding is plain ASCII cannot print wide text.
bool LocaleEncodesWide() {
  // A null codeset, or either name of ASCII, counts as unable to print wide text.
  const char* codeset = nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "ANSI_X3.4-1968") != 0 &&
         std::strcmp(codeset, "ASCII") != 0;
}
#endif

}  // namespace

LocalDateTime LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  // The reentrant localtime forms below fill this caller-owned tm, not shared static storage.
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted to give the calendar year and
  // a month of 1 to 12.
  return LocalDateTime{
      static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
      static_cast<unsigned>(local.tm_mday),        static_cast<unsigned>(local.tm_hour),
      static_cast<unsigned>(local.tm_min),         static_cast<unsigned>(local.tm_sec)};
}

std::string SelectUserLocale() {
  // The empty name takes the locale from the environment.
  std::setlocale(LC_ALL, "");
#ifndef _WIN32
  if (!LocaleEncodesWide()) {
    // NOTE: with LANG unset the user's locale is "C"; prefer a UTF-8 one.
    for (const char* fallback : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      // The first fallback that the system accepts ends the loop; if none exists, the locale
      // chosen above stays.
      if (std::setlocale(LC_ALL, fallback)) break;
    }
  }
#endif
  // A null name only asks for the current locale's name, which SelectLocale can later select
  // again.
  const char* name = std::setlocale(LC_ALL, nullptr);
  return name ? name : "C";
}

void SelectLocale(const std::string& name) {
  // An empty name changes nothing, and a name the system refuses is ignored.
  if (!name.empty()) std::setlocale(LC_ALL, name.c_str());
}

#ifdef _WIN32

namespace {
HANDLE ConsoleHandle(bool error) {
  int fd = _fileno(StandardStream(error));
  if (fd < 0) return INVALID_HANDLE_VALUE;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  // Only a real console passes GetConsoleMode, so a file or pipe gives INVALID_HANDLE_VALUE;
  // IsTerminal relies on this.
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return INVALID_HANDLE_VALUE;
  return handle;
}
}  // namespace

void WriteStandardStream(bool error, const wchar_t* text, size_t length) {
  FILE* stream = StandardStream(error);
  HANDLE console = ConsoleHandle(error);
  if (console != INVALID_HANDLE_VALUE) {
    // A console shows wide text as it is, whatever its code page.
    std::fflush(stream);
    while (length > 0) {
      // At most 16384 units per call: 40000 units that are fully written go as 16384, 16384 and
      // 7232.
      DWORD chunk = length > 16384 ? 16384 : static_cast<DWORD>(length);
      DWORD written = 0;
      // A failed or zero-length write drops the rest rather than looping forever.
      if (!WriteConsoleW(console, text, chunk, &written, nullptr) || written == 0) return;
      text += written;
      length -= written;
    }
    return;
  }
  // Not a console: the text goes as UTF-8 bytes through the C stream.
  std::string bytes = WideToUtf8(std::wstring(text, length));
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

bool IsTerminal(bool error) { return ConsoleHandle(error) != INVALID_HANDLE_VALUE; }

bool RedirectStandardStream(bool error, const std::wstring& path) {
  FILE* stream = StandardStream(error);
  std::fflush(stream);
  int target = _fileno(stream);
  if (target < 0) return false;
  int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return false;
  // The stream's own descriptor is kept so that RestoreStandardStream can put it back.
  saved_descriptor[error] = _dup(target);
  bool ok = _dup2(fd, target) == 0;
  _close(fd);
  return ok;
}

void RestoreStandardStream(bool error) {
  FILE* stream = StandardStream(error);
  std::fflush(stream);
  // Without a saved descriptor, because nothing was redirected or the open failed, only the flush
  // happens.
  if (saved_descriptor[error] < 0) return;
  _dup2(saved_descriptor[error], _fileno(stream));
  _close(saved_descriptor[error]);
  saved_descriptor[error] = -1;
}

#else  // POSIX

void WriteStandardStream(bool error, const wchar_t* text, size_t length) {
  // Our own UTF-8 coding: a "C" locale never loses a line. A file name's
  // bytes that are not UTF-8 show as \xNN.
  std::string bytes = WideToUtf8Escaped(std::wstring(text, length));
  std::fwrite(bytes.data(), 1, bytes.size(), StandardStream(error));
}

bool IsTerminal(bool error) { return isatty(fileno(StandardStream(error))) == 1; }

bool RedirectStandardStream(bool error, const std::wstring& path) {
  FILE* stream = StandardStream(error);
  std::fflush(stream);
  // FileNameToBytes keeps a name's undecodable bytes, so the file opened is the one named.
  int fd = open(FileNameToBytes(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  saved_descriptor[error] = dup(fileno(stream));
  bool ok = dup2(fd, fileno(stream)) >= 0;
  close(fd);
  return ok;
}

void RestoreStandardStream(bool error) {
  FILE* stream = StandardStream(error);
  std::fflush(stream);
  if (saved_descriptor[error] < 0) return;
  dup2(saved_descriptor[error], fileno(stream));
  close(saved_descriptor[error]);
  saved_descriptor[error] = -1;
}

#endif

}  // namespace platform
