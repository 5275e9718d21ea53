// The command-line program: parse, configure, run one job, report.
#pragma once

#include <string>
#include <vector>

enum ExitStatus { EXIT_CLIP_WRITTEN = 0, EXIT_JOB_FAILED = 1, EXIT_USAGE = 2 };

// Runs the program over its arguments (argv[0] excluded); gives the exit
// status.
int RunTrimlet(const std::vector<std::wstring>& arguments);
