/*
 * Builds the config, picks a parser, then runs it. A failed Build gives a default outcome; when no
 * parser takes the source, the outcome holds the last status and the store path, or an empty path.
 */
#include "run/job_runner.h"

#include <memory>

#include "core/status.h"
#include "job/job_config.h"
#include "parse/media_parser.h"
#include "run/parser_selection.h"

JobOutcome RunJob(JobConfig* config, JobControl* control) {
  return RunJob(BuiltInParsers(), config, control);
}

JobOutcome RunJob(const ParserTable& parsers, JobConfig* config, JobControl* control) {
  JobOutcome outcome;
  if (config == nullptr || !config->Build()) return outcome;
  std::unique_ptr<MediaParser> parser(SelectParser(parsers, config, control));
  if (parser == nullptr) {
    outcome.status = GetLastStatus();
    const wchar_t* clip = config->StoreFilePath();
    outcome.clip_path = clip != nullptr ? clip : L"";
    return outcome;
  }
  return parser->Run();
}
