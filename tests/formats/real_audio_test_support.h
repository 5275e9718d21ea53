// Running RealAudio jobs from the tests: a source written to a scoped folder,
// one RunJob over it, and what the job printed and wrote.
#pragma once

#include <cstdint>
#include <memory>
#include <cstdio>
#include <cwchar>
#include <string>

#include "../../tools/real_audio/real_audio_fixture.h"
#include "job/job_config.h"
#include "parse/job_runner.h"
#include "platform/file.h"
#include "support/clip_steps.h"
#include "support/job_harness.h"
#include "support/test_support.h"

namespace ra_test {

using ra_fixture::Bytes;

struct JobResult {
  std::wstring source_path;
  std::wstring clip_path;
  std::wstring info;    // the information stream, with the clock times masked
  std::wstring errors;  // the error stream
  Bytes clip;           // empty when no clip was written
  bool clip_exists = false;
  Bytes unfinished_clip;  // what a failed job had written before its clip was removed
  bool source_unchanged = false;
};

// The "Start at" and "End   at" lines carry the local time; they become
// "<time>" so that whole outputs can be compared.
inline std::wstring MaskTimes(std::wstring text) {
  for (const wchar_t* line : {L"======> Start at ", L"======> End   at "}) {
    const size_t at = text.find(line);
    if (at == std::wstring::npos) continue;
    const size_t from = at + std::wcslen(line);
    const size_t to = text.find(L" <======", from);
    if (to != std::wstring::npos) text.replace(from, to - from, L"<time>");
  }
  return text;
}

// Cuts [start_ms, end_ms) out of `source` saved as `name`; the clip is
// "clip.ra" in the same folder.
inline JobResult RunRealAudioJob(const Bytes& source, uint32_t start_ms, uint32_t end_ms,
                                 const std::wstring& name = L"source.ra", bool stop = false) {
  JobResult result;
  test::TempDir dir;
  const std::wstring source_path = result.source_path = dir.File(name);
  const std::wstring clip_path = result.clip_path = dir.File(L"clip.ra");
  if (!test::WriteFileBytes(source_path, source)) return result;
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  std::unique_ptr<JobControl> control(CreateJobControl());
  if (!config || !control) return result;
  {
    test::ConsoleCapture capture;
    config->SetParseFilePath(source_path.c_str());
    config->SetStoreFilePath(clip_path.c_str());
    config->SetSplitEndTime(end_ms);
    config->SetSplitStartTime(start_ms);
    if (stop) control->RequestStop(1);
    test::ClipWatch watch;
    RunJob(config.get(), control.get());
    result.info = MaskTimes(capture.Info());
    result.errors = capture.Errors();
    result.unfinished_clip = watch.Unfinished();
  }
  result.clip_exists = platform::PathExists(clip_path);
  result.clip = test::ReadFileBytes(clip_path);
  test::ExpectNoClipLeftBehind(clip_path, result.info.find(L"======> Save [") != std::wstring::npos,
                               false, Bytes());
  result.source_unchanged = test::ReadFileBytes(source_path) == source;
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

// The one error line of a failed job.
inline std::wstring ErrorLine(uint32_t position, uint32_t status, const wchar_t* message) {
  wchar_t prefix[64];
  std::swprintf(prefix, 64, L"0x%08X: ERROR: [0x%08X]", position, status);
  return std::wstring(prefix) + message + L"\n";
}

inline uint32_t U32At(const Bytes& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

inline void SetU32At(Bytes& b, size_t at, uint32_t v) {
  ra_fixture::PutU32(b, at, v);
}

}  // namespace ra_test
