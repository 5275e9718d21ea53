#include "cli/job_setup.h"

#include "job/job_config.h"
#include "platform/path.h"

std::wstring ComposeStorePath(const CliOptions& options) {
  if (!options.has_dir && !options.has_name) return std::wstring();
  std::wstring directory = options.dir;
  if (!options.has_dir) {
    platform::PathParts source = platform::SplitPath(options.source);
    directory = source.drive + source.directory;
    if (directory.empty()) directory = L".";
  }
  bool ends_in_separator = !directory.empty() && (directory.back() == platform::kPathSeparator ||
                                                  directory.back() == L'/');
  if (!ends_in_separator) directory += platform::kPathSeparator;
  if (options.has_name) directory += options.name;
  return directory;
}

void ConfigureJob(const CliOptions& options, JobConfig* config) {
  config->SetParseFilePath(options.source.c_str());
  if (options.has_output) {
    config->SetStoreFilePath(options.output.c_str());
  } else if (options.has_dir || options.has_name) {
    config->SetStoreFilePath(ComposeStorePath(options).c_str());
  }
  // As the General page does: the end only after an accepted start.
  if (options.has_slice && config->SetSplitStartTime(options.from_ms)) {
    config->SetSplitEndTime(options.to_ms);
  }
  if (options.no_tags) config->SetParseTags(0);
  if (options.has_max_pts) config->SetMaxPts(options.max_pts_ms);
  if (options.has_include) config->SetIncludeExtensionList(options.include_list.c_str());
  if (options.has_exclude) config->SetExcludeExtensionList(options.exclude_list.c_str());
  if (options.has_buffer_size) config->SetBufferSize(options.buffer_size);
}
