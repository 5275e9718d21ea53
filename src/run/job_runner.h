// The headless entry of the core: one call runs one job and gives what it
// came to. The console streams carry the job's lines as well.
#pragma once

#include "parse/job_outcome.h"
#include "run/parser_table.h"

class JobConfig;
class JobControl;

// Build, then the parser selection over the built-in parsers, then the
// parser's Run; the parser is destroyed before this returns.
JobOutcome RunJob(JobConfig* config, JobControl* control);
// The same over a parser table of the caller's.
JobOutcome RunJob(const ParserTable& parsers, JobConfig* config, JobControl* control);
