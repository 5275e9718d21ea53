/*
 * Turns parsed command-line options into settings of a JobConfig through its setters, and sorts
 * their refusals into the three outcomes of SetupResult.
 */
#include "cli/job_setup.h"

#include "job/job_config.h"
#include "job/store_path.h"

// An option not given is passed as an empty string.
std::wstring ComposeStorePath(const CliOptions& options) {
  if (!options.has_dir && !options.has_name) return std::wstring();
  return ::ComposeStorePath(options.source, options.has_dir ? options.dir : std::wstring(),
                            options.has_name ? options.name : std::wstring());
}

SetupResult ConfigureJob(const CliOptions& options, JobConfig* config) {
  // The source is set first, but its refusal is told only when every later setter accepted its
  // value.
  const bool source_accepted = config->SetParseFilePath(options.source.c_str());
  bool accepted = true;
  if (options.has_output) {
    // --output outweighs --dir and --name.
    accepted = config->SetStoreFilePath(options.output.c_str());
  } else if (options.has_dir || options.has_name) {
    accepted = config->SetStoreFilePath(ComposeStorePath(options).c_str());
  }
  if (options.has_slice) {
    // The start must lie below the end at hand and the end above the start:
    // a slice past the default end (with --max-pts) sets its end first.
    if (options.from_ticks < config->Slice().end_ticks) {
      // Each setter is called before `&& accepted`, so it still runs after an earlier refusal;
      // between the two slice setters, though, the second runs only when the first accepted.
      accepted = config->SetSliceStart(options.from_ticks) &&
                 config->SetSliceEnd(options.to_ticks) && accepted;
    } else {
      accepted = config->SetSliceEnd(options.to_ticks) &&
                 config->SetSliceStart(options.from_ticks) && accepted;
    }
  }
  if (options.no_tags) config->SetParseTags(0);
  if (options.has_track_tags) config->SetTrackTags(options.track_tags);
  if (options.whole_frames) config->SetWholeFrames(true);
  if (options.flac_md5) config->SetFlacMd5(true);
  if (options.has_max_pts) config->SetMaxPts(options.max_pts_ms);
  if (options.has_include) {
    accepted = config->SetIncludeExtensionList(options.include_list.c_str()) && accepted;
  }
  if (options.has_exclude) {
    accepted = config->SetExcludeExtensionList(options.exclude_list.c_str()) && accepted;
  }
  if (options.has_buffer_size) accepted = config->SetBufferSize(options.buffer_size) && accepted;
  // Setters do not stop at the first refusal, so each refused value prints its own lines before
  // the usage error.
  if (!accepted) return SetupResult::OPTION_REFUSED;
  return source_accepted ? SetupResult::READY : SetupResult::SOURCE_REFUSED;
}
