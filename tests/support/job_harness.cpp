#include "support/job_harness.h"

#include <gtest/gtest.h>

#include <memory>

#include "job/job_config.h"
#include "parse/job_runner.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/clip_steps.h"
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
  const bool existed = platform::PathExists(job.clip);
  const Bytes before = ReadFileBytes(job.clip);
  {
    ClipWatch watch;
    RunJob(config.get(), job.control ? job.control : own_control.get());
    outcome.unfinished_clip = watch.Unfinished();
  }
  outcome.info = capture.Info();
  outcome.errors = capture.Errors();
  outcome.status = GetLastStatus();
  ExpectNoClipLeftBehind(job.clip, outcome.Saved(), existed, before);
  return outcome;
}

void ExpectNoClipLeftBehind(const std::wstring& clip_path, bool saved, bool existed,
                            const Bytes& before) {
  const platform::PathParts parts = platform::SplitPath(clip_path);
  const std::wstring folder = parts.drive + parts.directory;
  EXPECT_EQ(UnfinishedClipsIn(folder.empty() ? L"." : folder), std::vector<std::wstring>{});
  if (saved) return;
  EXPECT_EQ(platform::PathExists(clip_path), existed)
      << "a failed job changed " << platform::WideToUtf8(clip_path);
  if (existed) {
    EXPECT_EQ(ReadFileBytes(clip_path), before);
  }
}

}  // namespace test
