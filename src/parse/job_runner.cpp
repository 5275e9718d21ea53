// The job runner and the fixed frame of every job (MediaParser::Run).
#include "parse/job_runner.h"

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "core/status.h"
#include "job/job_config.h"
#include "parse/format_table.h"
#include "parse/media_parser.h"

namespace {

const wchar_t* OrEmpty(const wchar_t* text) { return text != nullptr ? text : L""; }

// "label" followed by the local date and time, on the information stream.
void PrintTimeLine(const wchar_t* format) {
  ScratchText text;
  ConsoleLog::Info(format, text.FormatLocalTime());
}

}  // namespace

void RunJob(JobConfig* config, JobControl* control) {
  if (config == nullptr || !config->Build()) return;
  MediaParser* parser = SelectParser(config, control);
  if (parser == nullptr) return;
  parser->Run();
  delete parser;
}

// Open, Process and Fix run in turn until one fails. Then Close finishes the
// clip, or, after a failure, Discard removes it: a failed or stopped job
// leaves no partial clip and the clip path as it was. The error text of the
// first failure (or of Close's own) is printed once, after the End line.
bool MediaParser::Run() {
  if (!ScratchArena::Prepare()) return Fail(STATUS_PRINT_BUFFER_ALLOCATE);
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
  ScratchArena::Release();

  if (processed && closed) {
    ConsoleLog::Info(L"======> Save [%ls] OK! <======\n", OrEmpty(config_->StoreFilePath()));
    return true;
  }
  ConsoleLog::Error(L"%ls\n", LastErrorText());
  return false;
}
