// The process's own services for a command-line front end: its arguments as
// wide text, and an interrupt (Ctrl-C) hook.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments, argv[0] included, as wide text: from the wide
// command line on Windows; elsewhere from UTF-8, every byte kept
// (FileNameFromBytes).
std::vector<std::wstring> CommandLineArguments(int argc, char** argv);

// Calls `handler` when the user interrupts the program (Ctrl-C, Ctrl-Break,
// SIGINT, SIGTERM). The handler runs in a signal context (POSIX) or on a
// thread of the system's (Windows): it may only store to lock-free atomics.
void InstallInterruptHandler(void (*handler)());

// For tests: the interrupt the user would give, through the installed
// handler (POSIX: a real SIGTERM to this process).
void RaiseInterrupt();

}  // namespace platform
