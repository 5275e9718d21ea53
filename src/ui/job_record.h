// The main dialog's record of the job it runs, from Start until the worker
// reports its end: what the pages fill at PM_APPLY, what the worker reads,
// and where the job's console text goes. The main dialog owns it and frees
// it only after the worker has ended.
#pragma once

#include <windows.h>

#include <memory>

#include "job/job_config.h"
#include "parse/job_outcome.h"
#include "ui/model/console_text.h"

struct JobThreadArgs;

struct JobRecord {
  JobRecord();
  ~JobRecord();
  JobRecord(const JobRecord&) = delete;
  JobRecord& operator=(const JobRecord&) = delete;

  // Written by the pages' PM_APPLY through its setters.
  std::unique_ptr<JobConfig> config;
  std::unique_ptr<JobControl> control;
  // Both console streams while the job lasts (the core's sink from before
  // PM_APPLY, so that refused settings show their lines too).
  std::unique_ptr<ConsoleText> console;
  // The worker thread (its handle is closed with the record) and what it
  // was given.
  HANDLE thread = nullptr;
  std::unique_ptr<JobThreadArgs> thread_args;
  // What the job came to; the worker writes it before MD_JOB_FINISHED, the
  // window thread reads it only after that message.
  JobOutcome outcome;
};
