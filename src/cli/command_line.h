// The command line of `trimlet`: options, times and usage errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/clip_slices.h"
#include "job/time_limits.h"

// How the clips of a run are given: one slice (--from, --to), a list of
// slices (--slice, repeated), consecutive pieces (--every) or the tracks of
// a cue sheet (--cue).
enum class ClipForm { ONE, SLICES, EVERY, CUE };

struct CliOptions {
  // The largest timestamp of the run in ticks: --max-pts, else 16 hours.
  uint64_t LimitTicks() const {
    return has_max_pts ? TimeSlice::TicksOfMs(max_pts_ms) : ClipSlice::kOpenEndTicks;
  }

  // The source of the job; for a run, the first of `sources`.
  std::wstring source;
  std::vector<std::wstring> sources;
  ClipForm form = ClipForm::ONE;
  // --slice, or the cue sheet's tracks.
  std::vector<ClipSlice> slices;
  uint64_t every_ticks = 0;
  std::wstring cue_path;
  // The cue sheet's FILE name, empty without one.
  std::wstring cue_file;
  bool has_slice = false;  // --from or --to given
  // Times in ticks of TimeSlice (job/time_slice.h); --max-pts in whole
  // milliseconds, the unit of the job's setting.
  uint64_t from_ticks = 0;
  uint64_t to_ticks = ClipSlice::kOpenEndTicks;
  bool has_dir = false;
  std::wstring dir;
  bool has_name = false;
  std::wstring name;
  bool has_output = false;
  std::wstring output;
  bool no_tags = false;
  // A cue track's tags, which its clip's job writes (see TrackTags).
  bool has_track_tags = false;
  TrackTags track_tags;
  bool whole_frames = false;  // --frames
  bool flac_md5 = false;      // --md5
  bool has_max_pts = false;
  uint32_t max_pts_ms = 0;
  bool has_include = false;
  std::wstring include_list;
  bool has_exclude = false;
  std::wstring exclude_list;
  bool has_buffer_size = false;
  uint32_t buffer_size = 0;
  bool quiet = false;
};

enum class CliAction { RUN, HELP, VERSION, USAGE_ERROR };

// Parses the arguments (argv[0] excluded) and reads the cue sheet of --cue.
// USAGE_ERROR leaves a one-line reason in *error.
CliAction ParseCommandLine(const std::vector<std::wstring>& arguments, CliOptions* options,
                           std::wstring* error);

// [[HH:]MM:]SS[.fraction] in ticks of TimeSlice: "90", "1:30", "01:30.250"
// and "00:01:30.250". Minutes and seconds after a colon are below 60; the
// fraction has one digit or more, rounded to the nearest tick (digits past
// the eighteenth are left out). False for anything else or a value past
// 2^32 - 1 ms.
bool ParseTime(const std::wstring& text, uint64_t* ticks);

// True when the options may give more than one clip: several SOURCEs or
// slices, --every, or a cue sheet of several tracks.
bool GivesSeveralClips(const CliOptions& options);

// The usage text printed by --help.
const wchar_t* UsageText();
