// Running one cut job through RunJob from a test, with both console streams
// captured and the last status read back.
#pragma once

#include <cstdint>
#include <string>

#include "core/status.h"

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
  // The job printed its Save line.
  bool Saved() const { return info.find(L"======> Save [") != std::wstring::npos; }
};

// Runs the job; the last status is cleared first.
JobOutcome RunCut(const CutJob& job);

}  // namespace test
