// Sources for the job tests and the command-line program beside them.
#include "job_media.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "ui_driver.h"

namespace ui_test {

// The media folder comes from TRIMLET_UI_MEDIA. The result is empty when that variable gives
// nothing or the copy fails; FALSE lets the copy overwrite a file of the same name.
std::wstring CopyMedia(const std::wstring& name, const test::TempDir& folder) {
  std::wstring media = DosPathFromEnvironment("TRIMLET_UI_MEDIA");
  if (media.empty()) return std::wstring();
  std::wstring copy = folder.File(name);
  if (!CopyFileW((media + L"\\" + name).c_str(), copy.c_str(), FALSE)) return std::wstring();
  return copy;
}

// The header is 44 bytes. The RIFF size counts everything after its own field: 36 header bytes
// plus the data. The byte rate is 44100 * 2 channels * 2 bytes = 176400, and the block align is 2
// * 2 = 4.
bool MakeLongWave(const std::wstring& path, uint32_t data_bytes) {
  test::Bytes header;
  test::AppendBytes(header, "RIFF");
  test::AppendU32LE(header, 36 + data_bytes);
  test::AppendBytes(header, "WAVEfmt ");
  test::AppendU32LE(header, 16);         // fmt chunk size
  test::AppendU16LE(header, 1);          // PCM
  test::AppendU16LE(header, 2);          // channels
  test::AppendU32LE(header, 44100);      // sample rate
  test::AppendU32LE(header, 44100 * 4);  // bytes per second
  test::AppendU16LE(header, 4);          // block align
  test::AppendU16LE(header, 16);         // bits per sample
  test::AppendBytes(header, "data");
  test::AppendU32LE(header, data_bytes);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  LARGE_INTEGER end;
  // Moving the pointer to header size plus data_bytes and calling SetEndOfFile gives the file its
  // full declared length without writing any samples.
  end.QuadPart = static_cast<LONGLONG>(header.size()) + data_bytes;
  bool ok = WriteFile(file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr) &&
            SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

namespace {

// Each argument is wrapped in double quotes so a path with spaces, such as "long tag.mp3", stays
// one argument.
std::wstring QuotedCommandLine(const std::wstring& program,
                               const std::vector<std::wstring>& arguments) {
  std::wstring line = L"\"" + program + L"\"";
  for (const auto& argument : arguments) line += L" \"" + argument + L"\"";
  return line;
}

std::wstring FromUtf8(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  // The first call, with a null buffer, returns the needed length in wide characters, and the
  // second fills the string. Empty input returns early because a zero length is an error for this
  // call.
  int length =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
  return text;
}

// Every line break as "\r\n", whatever the program's stream mode wrote.
std::wstring WindowsLineBreaks(const std::wstring& text) {
  // Drops every '\r' and writes each '\n' as "\r\n". For example, "a\r\nb\n" becomes "a\r\nb\r\n",
  // and a lone '\r' vanishes.
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\r') continue;
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

}  // namespace

CommandLineRun RunCommandLine(const std::vector<std::wstring>& arguments) {
  // status stays -1 and output stays empty when TRIMLET_CLI gives no program, the pipe cannot be
  // made, or the process does not start.
  CommandLineRun run;
  std::wstring program = DosPathFromEnvironment("TRIMLET_CLI");
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (program.empty() || !CreatePipe(&read_end, &write_end, &inherit, 0)) return run;
  // Only the write end may pass to the child; if the child also held the read end, that copy would
  // keep the pipe open.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // One pipe for both streams keeps their lines in the order printed.
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process = {};
  std::wstring line = QuotedCommandLine(program, arguments);
  // CreateProcessW may write into the command line buffer, hence the mutable &line[0]. TRUE lets
  // the child inherit the pipe's write end.
  bool started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                nullptr, nullptr, &startup, &process);
  // The parent's write end is closed at once, so ReadFile fails or reads nothing once the child
  // exits and the loop below ends.
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    return run;
  }
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  // The pipe is drained before waiting for the process; waiting first could block a child that
  // fills the pipe's buffer.
  while (ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  CloseHandle(read_end);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  run.status = static_cast<int>(status);
  run.output = WindowsLineBreaks(FromUtf8(bytes));
  return run;
}

std::wstring WithoutTimes(const std::wstring& console) {
  std::wstring out = console;
  for (size_t start = 0; start < out.size();) {
    // When find gives npos, min clamps it to the size, so a last line without a break is still
    // handled, and start becomes size + 1, which ends the loop.
    size_t end = std::min(out.find(L'\n', start), out.size());
    std::wstring line = out.substr(start, end - start);
    // rfind with position 0 is a starts-with test. On a matching line, each digit becomes '#', so
    // the text keeps its length: "======> End   at 12:05" turns into "======> End   at ##:##".
    if (line.rfind(L"======> Start at ", 0) == 0 || line.rfind(L"======> End   at ", 0) == 0) {
      for (size_t i = start; i < end; ++i) {
        if (std::iswdigit(out[i])) out[i] = L'#';
      }
    }
    start = end + 1;
  }
  return out;
}

}  // namespace ui_test
