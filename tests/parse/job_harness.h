// Runs one job through RunJob on a source in a temporary folder and collects
// what it printed and wrote.
#pragma once

#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>

#include "job/job_config.h"
#include "parse/job_runner.h"
#include "platform/file.h"
#include "support/clip_steps.h"
#include "support/job_harness.h"
#include "support/test_support.h"

namespace test {

// NOTE: not JobOutcome: support/job_harness.h, linked into every test
// program, has a struct of that name with other members.
struct JobResult {
  std::wstring info;    // local times replaced by "<time>"
  std::wstring errors;
  Bytes clip;
  bool clip_exists = false;
  // What a failed job had written before its unfinished clip was removed.
  Bytes unfinished_clip;
};

// True when `text` at `at` has the shape of `pattern`, where '0' stands for
// any decimal digit and 'F' for any upper-case hexadecimal digit.
inline bool HasShape(const std::wstring& text, size_t at, const std::wstring& pattern) {
  if (at + pattern.size() > text.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t c = text[at + i];
    const bool digit = c >= L'0' && c <= L'9';
    if (pattern[i] == L'0' ? !digit
        : pattern[i] == L'F' ? !(digit || (c >= L'A' && c <= L'F'))
                              : c != pattern[i]) {
      return false;
    }
  }
  return true;
}

inline std::wstring MaskTimes(const std::wstring& text) {
  static const std::wstring kLocalTime = L"0000-00-00 00:00:00";
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    if (HasShape(text, i, kLocalTime)) {
      out += L"<time>";
      i += kLocalTime.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// "0x%08X" of the low 32 bits.
inline std::wstring Hex8(uint64_t value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"0x%08X", unsigned(uint32_t(value)));
  return text;
}

// The error line of a failing stage.
inline std::wstring ErrorLine(uint64_t position, uint32_t status, const std::wstring& message) {
  return Hex8(position) + L": ERROR: [" + Hex8(status) + L"]" + message + L"\n";
}

class JobHarness {
 public:
  JobHarness() : config_(CreateJobConfig()), control_(CreateJobControl()) {}

  // Writes the source under `name`; the clip goes to "clip.out" beside it.
  void SetSource(const std::wstring& name, const Bytes& bytes) {
    source_ = dir_.File(name);
    clip_ = dir_.File(L"clip.out");
    WriteFileBytes(source_, bytes);
    config_->SetParseFilePath(source_.c_str());
    config_->SetStoreFilePath(clip_.c_str());
  }

  JobConfig& Config() { return *config_; }
  JobControl& Control() { return *control_; }
  const std::wstring& SourcePath() const { return source_; }
  const std::wstring& ClipPath() const { return clip_; }
  std::wstring File(const std::wstring& name) const { return dir_.File(name); }

  // Runs the job; checks that it leaves no unfinished clip behind, and after
  // a failure the clip path as it was.
  JobResult Run() {
    JobResult outcome;
    const bool existed = platform::PathExists(clip_);
    const Bytes before = ReadFileBytes(clip_);
    {
      ConsoleCapture capture;
      ClipWatch watch;
      RunJob(config_.get(), control_.get());
      outcome.info = MaskTimes(capture.Info());
      outcome.errors = capture.Errors();
      outcome.unfinished_clip = watch.Unfinished();
    }
    outcome.clip_exists = platform::PathExists(clip_);
    if (outcome.clip_exists) outcome.clip = ReadFileBytes(clip_);
    const bool saved = outcome.info.find(L"======> Save [") != std::wstring::npos;
    ExpectNoClipLeftBehind(clip_, saved || !check_clip_path_, existed, before);
    return outcome;
  }
  // The test itself puts something at the clip path while the job runs.
  void TestChangesTheClipPath() { check_clip_path_ = false; }

  // The lines of a job that succeeded, around the lines its stages printed.
  std::wstring SuccessLines(const std::wstring& detected, const std::wstring& body) const {
    return StartLines(detected) + body + L"======> End   at <time> <======\n" +
           L"======> Save [" + clip_ + L"] OK! <======\n";
  }
  // The information lines of a job whose stage failed.
  std::wstring FailureLines(const std::wstring& detected, const std::wstring& body) const {
    return StartLines(detected) + body + L"======> End   at <time> <======\n";
  }

 private:
  std::wstring StartLines(const std::wstring& detected) const {
    return detected + L" File detected!\n" + L"======> Parse [" + source_ + L"]... <======\n" +
           L"======> Start at <time> <======\n";
  }

  TempDir dir_;
  std::unique_ptr<JobConfig> config_;
  std::unique_ptr<JobControl> control_;
  std::wstring source_;
  std::wstring clip_;
  bool check_clip_path_ = true;
};

}  // namespace test
