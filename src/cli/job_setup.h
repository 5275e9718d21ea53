// Fills a JobConfig from the command line, in the order the desktop pages
// write their settings: source path, store path, slice start and end, then
// tags, max PTS, include and exclude lists, and the buffer size.
#pragma once

#include <string>

#include "cli/command_line.h"

class JobConfig;

// The store path that --dir and --name compose: the directory (--dir, else
// the source's own directory), a separator, then the name when given. A
// store path that ends in the separator leaves the clip name to the job,
// which composes it from the source name and the slice. Empty when neither
// option is given.
std::wstring ComposeStorePath(const CliOptions& options);

enum class SetupResult {
  READY,
  SOURCE_REFUSED,  // the source cannot be opened: the job fails
  OPTION_REFUSED,  // a setter refused an option's value: a usage error
};

// Writes every option through the configuration's setters; a setter that
// refuses a value has printed its setting-error lines. An option refused
// outweighs a source refused.
SetupResult ConfigureJob(const CliOptions& options, JobConfig* config);
