// A run of several clips: each SOURCE in turn, each with the run's slices,
// one job per clip; the jobs of one source share a frame index, so that the
// source is walked once, not once per clip.
#pragma once

#include <functional>
#include <string>

#include "cli/command_line.h"

class FrameIndex;

// How one clip's job ended.
struct ClipResult {
  bool written = false;         // the clip was saved
  bool usage_error = false;     // an option value was refused: nothing ran
  bool source_refused = false;  // the source cannot be cut at all
  bool stopped = false;         // the user stopped the run
  bool cancel_told = false;     // the job's own line said "user cancel!"
  bool media_ended = false;     // the slice ran to the end of the media
  // The clip failed for its output (its path, the disk), not its source:
  // the next pieces of --every are still cut.
  bool output_failed = false;
};

// Where a clip stands in its run, for the progress line: its number from 1,
// and the number of clips when it is known (0 for --every).
struct ClipCount {
  unsigned number = 1;
  unsigned total = 1;
};

// Runs one clip's job (the options of a one-clip run) with the source's
// shared frame index.
using ClipJob =
    std::function<ClipResult(const CliOptions& clip, FrameIndex* index, const ClipCount& count)>;

// Cuts every clip of the run: for --every, pieces until one runs to the end
// of the media, fails for its source, or is the second in a row that could
// not be saved; a failed clip does not stop the
// other slices or sources, but a refused source, or one whose size or last
// write time changed since its first clip, skips its remaining clips (with
// a line that says so). A stop by the user ends the run with "user cancel!"
// said once. Gives the exit status: 0 when every clip was written, 1 when
// any failed, 2 for a refused option value.
int RunClips(const CliOptions& run, const ClipJob& job);

// The warning for a cue sheet whose FILE line names another file than
// `source` (the tracks are cut from SOURCE all the same); empty when it names
// the source or nothing.
std::wstring CueFileWarning(const CliOptions& run, const std::wstring& source);
