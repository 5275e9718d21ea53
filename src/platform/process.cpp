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

// NOTE: a console control event reaches every process of the console (and
// none without one), so the handler is called as the system would call it.
void RaiseInterrupt() { (void)OnConsoleControl(CTRL_C_EVENT); }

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
  action.sa_flags = SA_RESTART;  // a read or write under way goes on
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void RaiseInterrupt() { std::raise(SIGTERM); }

#endif

}  // namespace platform
