// Running RealAudio jobs from the tests: a source written to a scoped folder,
// one RunJob over it, and what the job printed and wrote.
#pragma once

#include <cstdint>
#include <string>

#include "../../../tools/real_audio/real_audio_fixture.h"
#include "job/job_config.h"
#include "support/job_harness.h"
#include "support/test_support.h"

namespace ra_test {

using ra_fixture::Bytes;

// A RealAudio job: what the harness gives (test::JobResult), where the files
// were, and whether the source is untouched.
struct JobResult : test::JobResult {
  std::wstring source_path;
  std::wstring clip_path;
  bool source_unchanged = false;
};

// Cuts [start_ms, end_ms) out of `source` saved as `name`; the clip is
// "clip.ra" in the same folder.
inline JobResult RunRealAudioJob(const Bytes& source, uint32_t start_ms, uint32_t end_ms,
                                 const std::wstring& name = L"source.ra", bool stop = false) {
  test::JobHarness job;
  job.SetSource(name, source, L"clip.ra");
  job.Config().SetSplitEndTime(end_ms);
  job.Config().SetSplitStartTime(start_ms);
  if (stop) job.Control().RequestStop(1);
  JobResult result;
  static_cast<test::JobResult&>(result) = job.Run();
  result.source_path = job.SourcePath();
  result.clip_path = job.ClipPath();
  result.source_unchanged = test::ReadFileBytes(job.SourcePath()) == source;
  return result;
}

// The information stream of a job that detected the source: the detection,
// Parse and Start lines, the parser's own lines, the End line and, when the
// clip was saved, the Save line.
inline std::wstring ExpectedInfo(const JobResult& r, const std::wstring& parser_lines, bool saved) {
  std::wstring text = L"Real Audio(RA) File detected!\n======> Parse [" + r.source_path +
                      L"]... <======\n======> Start at <time> <======\n" + parser_lines +
                      L"======> End   at <time> <======\n";
  if (saved) text += L"======> Save [" + r.clip_path + L"] OK! <======\n";
  return text;
}

using test::ErrorLine;

inline uint32_t U32At(const Bytes& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

inline void SetU32At(Bytes& b, size_t at, uint32_t v) {
  ra_fixture::PutU32(b, at, v);
}

}  // namespace ra_test
