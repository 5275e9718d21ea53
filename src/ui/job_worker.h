// The worker thread of a job: it runs the job through the core's RunJob
// (the dialog stays responsive meanwhile) and posts MD_JOB_FINISHED to the
// main dialog when the job has ended.
//
// Between its start and that message the worker alone touches the job's
// JobConfig and records; the window thread writes only the JobControl's stop
// word and reads the console text, which guards itself.
#pragma once

#include <windows.h>

struct JobRecord;

// What the worker is given (owned by the JobRecord).
struct JobThreadArgs {
  HWND main_dialog;  // where MD_JOB_FINISHED goes
  JobRecord* job;    // its config and control
};

// Starts the worker; gives its handle, or null when no thread could be
// started (GetLastError tells why). A test may start it another way.
using WorkerStarter = HANDLE (*)(JobThreadArgs* args);

HANDLE StartJobWorker(JobThreadArgs* args);
