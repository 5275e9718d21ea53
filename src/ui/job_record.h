// The main dialog's record of the job it runs: what the pages fill at
// PM_APPLY and what the worker reads.
#pragma once

#include <memory>

#include "job/job_config.h"

struct JobRecord {
  // Written by the pages' PM_APPLY through its setters.
  std::unique_ptr<JobConfig> config;
  std::unique_ptr<JobControl> control;
};
