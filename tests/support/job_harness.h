// Running jobs from the tests: one job through RunJob with both console
// streams captured, the last status read back and the clip read in; a cut of
// an existing source; and a harness that keeps the source in a scoped
// temporary folder and lets a test set the job up as it likes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/status.h"
#include "job/job_config.h"
#include "parse/job_outcome.h"
#include "run/parser_table.h"
#include "support/test_support.h"

namespace test {

// What a job printed, what it came to, and the clip it left.
struct JobResult {
  JobOutcome outcome;     // as RunJob gave it
  std::wstring info;      // the information stream, local times as "<time>"
  std::wstring errors;    // the error stream
  StatusCode status = 0;  // the last status after the job (cleared before it)
  Bytes clip;             // the clip file's bytes; empty when there is none
  bool clip_exists = false;
  // What a failed job had written before its unfinished clip was removed.
  Bytes unfinished_clip;
  // The job wrote its clip (and printed its Save line).
  bool Saved() const { return outcome.clip_written; }
};

// Runs one job over `parsers` as the front ends do. Every job is checked to
// leave no unfinished clip behind, to print its Save line exactly when its
// outcome says the clip was written, and (unless `check_clip_path` is off)
// when it fails, to leave the clip path as it was.
JobResult RunCaptured(const ParserTable& parsers, JobConfig* config, JobControl* control,
                      const std::wstring& clip_path, bool check_clip_path = true);

// The checks of RunCaptured on the folder of `clip_path` after a job: no
// unfinished clip remains, and after a failure the clip path holds what it
// held before (`before`, or nothing when `existed` is false).
void ExpectNoClipLeftBehind(const std::wstring& clip_path, bool saved, bool existed,
                            const Bytes& before);

// One cut of an existing source into `clip`, with the built-in parsers. The
// settings must be accepted.
struct CutJob {
  std::wstring source;
  std::wstring clip;  // the store file path, a file
  uint32_t start_ms = 0;
  uint32_t end_ms = 57600000;
  uint64_t start_ticks = 0;  // when not 0, the slice's start in ticks, over start_ms
  uint64_t end_ticks = 0;    // the same for its end
  uint32_t parse_tags = 1;
  uint32_t buffer_size = 0;       // 0: the default
  bool whole_frames = false;      // the job keeps to whole frames of the slice
  bool flac_md5 = false;          // a FLAC clip gets its MD5 signature
  JobControl* control = nullptr;  // none: a fresh control
  const TrackTags* track_tags = nullptr;  // the clip is a cue track with these tags
};
JobResult RunCut(const CutJob& job);

// True when `text` at `at` has the shape of `pattern`, where '0' stands for
// any decimal digit and 'F' for any upper-case hexadecimal digit.
bool HasShape(const std::wstring& text, size_t at, const std::wstring& pattern);

// The local date and time of the Start and End lines as "<time>".
std::wstring MaskTimes(const std::wstring& text);

// "0x%08X" of the low 32 bits.
std::wstring Hex8(uint64_t value);

// The error line of a failing stage.
std::wstring ErrorLine(uint64_t position, uint32_t status, const std::wstring& message);

// A job on a source in a scoped temporary folder, set up by the test through
// Config() and Control().
class JobHarness {
 public:
  explicit JobHarness(const ParserTable& parsers = BuiltInParsers());

  // Writes the source under `name`; the clip goes to `clip_name` beside it.
  void SetSource(const std::wstring& name, const Bytes& bytes,
                 const std::wstring& clip_name = L"clip.out");

  JobConfig& Config() { return *config_; }
  JobControl& Control() { return *control_; }
  const std::wstring& SourcePath() const { return source_; }
  const std::wstring& ClipPath() const { return clip_; }
  std::wstring File(const std::wstring& name) const { return dir_.File(name); }

  JobResult Run();
  // The test itself puts something at the clip path while the job runs.
  void TestChangesTheClipPath() { check_clip_path_ = false; }

  // The lines of a job that succeeded, around the lines its stages printed.
  std::wstring SuccessLines(const std::wstring& detected, const std::wstring& body) const;
  // The information lines of a job whose stage failed.
  std::wstring FailureLines(const std::wstring& detected, const std::wstring& body) const;

 private:
  std::wstring StartLines(const std::wstring& detected) const;

  const ParserTable& parsers_;
  TempDir dir_;
  std::unique_ptr<JobConfig> config_;
  std::unique_ptr<JobControl> control_;
  std::wstring source_;
  std::wstring clip_;
  bool check_clip_path_ = true;
};

}  // namespace test
