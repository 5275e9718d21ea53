#include "support/job_harness.h"

#include <memory>

#include "job/job_config.h"
#include "parse/job_runner.h"
#include "support/test_support.h"

namespace test {

JobOutcome RunCut(const CutJob& job) {
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  std::unique_ptr<JobControl> own_control(CreateJobControl());
  JobOutcome outcome;
  ConsoleCapture capture;
  config->SetParseFilePath(job.source.c_str());
  config->SetStoreFilePath(job.clip.c_str());
  config->SetSplitStartTime(job.start_ms);
  config->SetSplitEndTime(job.end_ms);
  config->SetParseTags(job.parse_tags);
  SetLastStatus(STATUS_NO_ERROR);
  RunJob(config.get(), job.control ? job.control : own_control.get());
  outcome.info = capture.Info();
  outcome.errors = capture.Errors();
  outcome.status = GetLastStatus();
  return outcome;
}

}  // namespace test
