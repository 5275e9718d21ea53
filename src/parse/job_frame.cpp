// The fixed frame of every job: MediaParser::Run.
#include "core/console_log.h"
#include "core/scratch_text.h"
#include "core/status.h"
#include "job/job_config.h"
#include "parse/media_parser.h"

namespace {

const wchar_t* OrEmpty(const wchar_t* text) { return text != nullptr ? text : L""; }

// "label" followed by the local date and time, on the information stream.
void PrintTimeLine(const wchar_t* format) {
  ScratchText text;
  ConsoleLog::Info(format, text.FormatLocalTime());
}

}  // namespace

// Open, Process and Fix run in turn until one fails. Then Close finishes the
// clip, or, after a failure, Discard removes it: a failed or stopped job
// leaves no partial clip and the clip path as it was. The error text of the
// first failure (or of Close's own) is printed once, after the End line.
JobOutcome MediaParser::Run() {
  JobOutcome outcome;
  outcome.clip_path = OrEmpty(config_->StoreFilePath());
  if (!ScratchArena::Prepare()) {
    outcome.status = STATUS_PRINT_BUFFER_ALLOCATE;
    Fail(outcome.status);
    return outcome;
  }
  ConsoleLog::Info(L"======> Parse [%ls]... <======\n", OrEmpty(config_->ParseFilePath()));
  PrintTimeLine(L"======> Start at %ls <======\n");

  const bool processed = Open() && Process() && Fix();

  PrintTimeLine(L"======> End   at %ls <======\n");
  bool closed = false;
  if (processed) {
    closed = Close();
  } else {
    Discard();
  }
  outcome.output_failed = clip_.Failed() && !reader_.SourceChanged();
  ScratchArena::Release();

  if (processed && closed) {
    ConsoleLog::Info(L"======> Save [%ls] OK! <======\n", outcome.clip_path.c_str());
    outcome.clip_written = true;
    return outcome;
  }
  ConsoleLog::Error(L"%ls\n", LastErrorText());
  outcome.status = GetLastStatus();
  return outcome;
}
