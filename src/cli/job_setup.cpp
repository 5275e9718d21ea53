#include "cli/job_setup.h"

#include "job/job_config.h"
#include "job/store_path.h"

std::wstring ComposeStorePath(const CliOptions& options) {
  if (!options.has_dir && !options.has_name) return std::wstring();
  return ::ComposeStorePath(options.source, options.has_dir ? options.dir : std::wstring(),
                            options.has_name ? options.name : std::wstring());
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
