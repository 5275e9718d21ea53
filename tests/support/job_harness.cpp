/*
 * Runs cut jobs for tests and records what they print, their last status and the clip file, then
 * checks that no unfinished clip is left and that a failed job did not touch the clip path. RunCut
 * turns a CutJob into a fresh configuration and hands it to RunCaptured, which runs the job inside
 * a console capture and a clip watch. JobHarness keeps one configuration and control over a temp
 * folder, and its line builders write the expected console text with "<time>" where MaskTimes puts
 * it.
 */
#include "support/job_harness.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/text.h"
#include "run/job_runner.h"
#include "support/clip_steps.h"

namespace test {
// In the pattern, '0' matches any digit and 'F' a digit or an uppercase A to F; any other
// character must match itself. A pattern that would run past the end of text fails, so "12:3"
// matches "00:0" but "12:" does not.
bool HasShape(const std::wstring& text, size_t at, const std::wstring& pattern) {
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

// Scans left to right: each run shaped like a local time becomes "<time>", and every other
// character is copied one at a time.
std::wstring MaskTimes(const std::wstring& text) {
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

// Only the low 32 bits are printed, so 0x1000000FF gives "0x000000FF"; 16 characters hold "0x",
// eight digits and the terminator.
std::wstring Hex8(uint64_t value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"0x%08X", unsigned(uint32_t(value)));
  return text;
}

// Position 16, status 3 and " bad" give "0x00000010: ERROR: [0x00000003] bad\n"; the message
// follows the bracket with no space added.
std::wstring ErrorLine(uint64_t position, uint32_t status, const std::wstring& message) {
  return Hex8(position) + L": ERROR: [" + Hex8(status) + L"]" + message + L"\n";
}

JobResult RunCaptured(const ParserTable& parsers, JobConfig* config, JobControl* control,
                      const std::wstring& clip_path, bool check_clip_path) {
  JobResult result;
  // Recorded before the run so that ExpectNoClipLeftBehind can show that a failed job left an
  // earlier clip as it was.
  const bool existed = platform::PathExists(clip_path);
  const Bytes before = ReadFileBytes(clip_path);
  {
    ConsoleCapture capture;
    ClipWatch watch;
    // Cleared first so that result.status holds only what this job set.
    SetLastStatus(STATUS_NO_ERROR);
    result.outcome = RunJob(parsers, config, control);
    result.status = GetLastStatus();
    result.info = MaskTimes(capture.Info());
    result.errors = capture.Errors();
    result.unfinished_clip = watch.Unfinished();
  }
  result.clip_exists = platform::PathExists(clip_path);
  if (result.clip_exists) result.clip = ReadFileBytes(clip_path);
  // The outcome's clip_written flag must agree with whether a Save line was printed.
  const bool save_line = result.info.find(L"======> Save [") != std::wstring::npos;
  EXPECT_EQ(result.outcome.clip_written, save_line);
  // With check_clip_path false, the call is treated as saved, so only the unfinished-clip check
  // runs.
  ExpectNoClipLeftBehind(clip_path, result.Saved() || !check_clip_path, existed, before);
  return result;
}

JobResult RunCut(const CutJob& job) {
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  std::unique_ptr<JobControl> own_control(CreateJobControl());
  {
    // The setters print into a capture of their own, so their refusals never reach the job's
    // result; any refusal fails the test.
    ConsoleCapture refusals;  // a refused setting fails the test below
    EXPECT_TRUE(config->SetParseFilePath(job.source.c_str()));
    EXPECT_TRUE(config->SetStoreFilePath(job.clip.c_str()));
    EXPECT_TRUE(config->SetSplitStartTime(job.start_ms));
    EXPECT_TRUE(config->SetSplitEndTime(job.end_ms));
    // A zero tick count or buffer size means "not set", which leaves the configuration's default.
    if (job.start_ticks != 0) {
      EXPECT_TRUE(config->SetSliceStart(job.start_ticks));
    }
    if (job.end_ticks != 0) {
      EXPECT_TRUE(config->SetSliceEnd(job.end_ticks));
    }
    if (job.buffer_size != 0) {
      EXPECT_TRUE(config->SetBufferSize(job.buffer_size));
    }
    EXPECT_EQ(refusals.Errors(), L"");
  }
  config->SetParseTags(job.parse_tags);
  if (job.whole_frames) config->SetWholeFrames(true);
  if (job.flac_md5) config->SetFlacMd5(true);
  if (job.track_tags != nullptr) config->SetTrackTags(*job.track_tags);
  // The job's own control is used when one is given; otherwise the fresh one made above.
  return RunCaptured(BuiltInParsers(), config.get(),
                     job.control != nullptr ? job.control : own_control.get(), job.clip);
}

JobHarness::JobHarness(const ParserTable& parsers)
    : parsers_(parsers), config_(CreateJobConfig()), control_(CreateJobControl()) {}

// The written file and the two paths are not checked here.
void JobHarness::SetSource(const std::wstring& name, const Bytes& bytes,
                           const std::wstring& clip_name) {
  source_ = dir_.File(name);
  clip_ = dir_.File(clip_name);
  WriteFileBytes(source_, bytes);
  config_->SetParseFilePath(source_.c_str());
  config_->SetStoreFilePath(clip_.c_str());
}

JobResult JobHarness::Run() {
  return RunCaptured(parsers_, config_.get(), control_.get(), clip_, check_clip_path_);
}

// The full info text of a saved job: the start lines, the body, the end line, then the Save line
// with the clip path.
std::wstring JobHarness::SuccessLines(const std::wstring& detected,
                                      const std::wstring& body) const {
  return StartLines(detected) + body + L"======> End   at <time> <======\n" +
         L"======> Save [" + clip_ + L"] OK! <======\n";
}

std::wstring JobHarness::FailureLines(const std::wstring& detected,
                                      const std::wstring& body) const {
  return StartLines(detected) + body + L"======> End   at <time> <======\n";
}

std::wstring JobHarness::StartLines(const std::wstring& detected) const {
  return detected + L" File detected!\n" + L"======> Parse [" + source_ + L"]... <======\n" +
         L"======> Start at <time> <======\n";
}

void ExpectNoClipLeftBehind(const std::wstring& clip_path, bool saved, bool existed,
                            const Bytes& before) {
  // A bare clip name has an empty folder, which is checked as the current directory.
  const platform::PathParts parts = platform::SplitPath(clip_path);
  const std::wstring folder = parts.drive + parts.directory;
  EXPECT_EQ(UnfinishedClipsIn(folder.empty() ? L"." : folder), std::vector<std::wstring>{});
  // A failed job must leave the clip path existing exactly as before and, if it existed, with the
  // same bytes.
  if (saved) return;
  EXPECT_EQ(platform::PathExists(clip_path), existed)
      << "a failed job changed " << platform::WideToUtf8(clip_path);
  if (existed) {
    EXPECT_EQ(ReadFileBytes(clip_path), before);
  }
}

}  // namespace test
