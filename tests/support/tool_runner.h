// Running the media tools (ffmpeg, ffprobe, lame, sox, flac) from a test:
// whether a tool is there, and its exit status and output. Tests that need
// a tool skip when it is missing (as under wine).
#pragma once

#include <string>

namespace test {

// True when the probe command (e.g. "ffmpeg -version") runs and exits with
// status 0. The answer is kept for the rest of the process.
bool ToolAvailable(const std::string& probe);

// Runs a command line through the system's command processor; its standard
// output and standard error go to *output when given. Gives the exit status
// as the command processor reports it: 0 is success.
int RunCommand(const std::string& command, std::string* output = nullptr);

// A path as a double-quoted argument of a command line (UTF-8).
std::string ShellArg(const std::wstring& path);

}  // namespace test

// Skips the current test when the probe command does not run.
#define TRIMLET_REQUIRE_TOOL(probe)                                        \
  do {                                                                     \
    if (!::test::ToolAvailable(probe)) GTEST_SKIP() << "needs: " << probe; \
  } while (0)
