// Running one cut job through RunJob from a test, with both console streams
// captured and the last status read back.
#pragma once

#include <cstdint>
#include <string>

#include "core/status.h"
#include "support/test_support.h"

class JobControl;

namespace test {

struct CutJob {
  std::wstring source;
  std::wstring clip;  // the store file path, a file
  uint32_t start_ms = 0;
  uint32_t end_ms = 57600000;
  uint32_t parse_tags = 1;
  JobControl* control = nullptr;  // none: a fresh control
};

struct JobOutcome {
  std::wstring info;    // the information stream
  std::wstring errors;  // the error stream
  StatusCode status;    // the last status after the job (0 before it)
  Bytes unfinished_clip;  // what a failed job had written before its clip was removed
  // The job printed its Save line.
  bool Saved() const { return info.find(L"======> Save [") != std::wstring::npos; }
};

// Runs the job; the last status is cleared first. Every job is checked to
// leave no unfinished clip behind, and a job that fails to leave the clip
// path as it was.
JobOutcome RunCut(const CutJob& job);

// The checks of RunCut on the folder of `clip_path` after a job: no
// unfinished clip remains, and after a failure the clip path holds what it
// held before (`before`, or nothing when `existed` is false).
void ExpectNoClipLeftBehind(const std::wstring& clip_path, bool saved, bool existed,
                            const Bytes& before);

}  // namespace test
