// The job's record: its thread handle is closed with it.
#include "ui/job_record.h"

#include "ui/job_worker.h"

JobRecord::JobRecord() = default;

JobRecord::~JobRecord() {
  if (thread) CloseHandle(thread);
}
