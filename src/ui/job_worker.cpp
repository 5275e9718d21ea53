// The worker thread.
#include "ui/job_worker.h"

#include <process.h>

#include "run/job_runner.h"
#include "ui/job_record.h"
#include "ui/main_messages.h"

namespace {

unsigned __stdcall WorkerBody(void* parameter) {
  auto* args = static_cast<JobThreadArgs*>(parameter);
  JobRecord& job = *args->job;
  job.outcome = RunJob(job.config.get(), job.control.get());
  // The last touch of the job: the dialog frees it on this message.
  PostMessageW(args->main_dialog, MD_JOB_FINISHED, 0, 0);
  return 0;
}

}  // namespace

HANDLE StartJobWorker(JobThreadArgs* args) {
  // _beginthreadex, not CreateThread: the job uses the C run time.
  return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &WorkerBody, args, 0, nullptr));
}
