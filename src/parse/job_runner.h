// The headless entry of the core: one call runs one job. The outcome is told
// only on the console streams.
#pragma once

class JobConfig;
class JobControl;

void RunJob(JobConfig* config, JobControl* control);
