// trimlet: cut a time slice out of an audio file without re-encoding it.
#include "cli/trimlet_app.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> arguments = platform::CommandLineArguments(argc, argv);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return RunTrimlet(arguments);
}
