/*
 * Runs shell commands for the tests one at a time under a lock. Every command's output goes to one
 * file in a temporary folder shared by the whole process, and is read back afterwards when the
 * caller asks for it.
 */
#include "support/tool_runner.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/file.h"
#include "platform/text.h"
#include "support/test_support.h"

namespace test {

namespace {

// The folder that receives the output of every command of the process.
TempDir& OutputFolder() {
  // Created on first use and removed, with its output file, when the process exits.
  static TempDir folder;
  return folder;
}

}  // namespace

std::string ShellArg(const std::wstring& path) {
  return "\"" + platform::WideToUtf8(path) + "\"";
}

int RunCommand(const std::string& command, std::string* output) {
  static std::mutex mutex;
  // The lock keeps two commands from writing the single output file at once.
  std::lock_guard<std::mutex> lock(mutex);
  const std::wstring output_path = OutputFolder().File(L"command_output.txt");
  // The same redirection works for sh and cmd.exe.
  const std::string line = command + " > " + ShellArg(output_path) + " 2>&1";
  const int status = std::system(line.c_str());
  if (output) {
    const Bytes bytes = ReadFileBytes(output_path);
    output->assign(bytes.begin(), bytes.end());
  }
  return status;
}

bool ToolAvailable(const std::string& probe) {
  static std::mutex mutex;
  static std::map<std::string, bool> known;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = known.find(probe);
    if (it != known.end()) return it->second;
  }
  // The lock is released while the probe runs, so two threads can run the same probe; the last to
  // finish sets the kept answer.
  const bool available = RunCommand(probe) == 0;
  std::lock_guard<std::mutex> lock(mutex);
  known[probe] = available;
  return available;
}

}  // namespace test
