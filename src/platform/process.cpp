#include "platform/process.h"

#include "platform/text.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <csignal>
#endif

namespace platform {

namespace {
void (*g_interrupt_handler)() = nullptr;
}  // namespace

#ifdef _WIN32

std::vector<std::wstring> CommandLineArguments(int, char**) {
  std::vector<std::wstring> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 0; i < count; ++i) arguments.emplace_back(wide[i]);
  LocalFree(wide);
  return arguments;
}

namespace {
BOOL WINAPI OnConsoleControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  if (g_interrupt_handler) g_interrupt_handler();
  return TRUE;
}
}  // namespace

void InstallInterruptHandler(void (*handler)()) {
  g_interrupt_handler = handler;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

#else

std::vector<std::wstring> CommandLineArguments(int argc, char** argv) {
  std::vector<std::wstring> arguments;
  // The bytes of each argument are kept (see FileNameFromBytes): a file name
  // that is not UTF-8 still names its file.
  for (int i = 0; i < argc; ++i) arguments.push_back(FileNameFromBytes(argv[i]));
  return arguments;
}

namespace {
void OnSignal(int) {
  if (g_interrupt_handler) g_interrupt_handler();
}
}  // namespace

void InstallInterruptHandler(void (*handler)()) {
  g_interrupt_handler = handler;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

#endif

}  // namespace platform
