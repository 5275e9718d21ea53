// The plan of a run of several clips: the options of each clip's job, and
// the check, before anything runs, that no clip of the run takes another's
// path or replaces a SOURCE of the run.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

// The options of one clip: the run's options with one source and one slice,
// exactly those of the one-clip run `--from FROM --to TO` (with `--name
// "NN - TITLE.EXT"` for a cue track), so that both write the same clip. A
// run of several clips reads through a 256 KiB window unless --buffer-size
// is given (a clip's job reads the source's head and tail and its own part,
// not a whole default window at each).
CliOptions ClipOptions(const CliOptions& run, const std::wstring& source, const ClipSlice& slice);

// The slices whose clip names the check compares: --slice's, the cue's, or
// the first pieces of --every. The names of two pieces of one source can
// only clash when pieces are shorter than half a second (two in a row then
// fall within one whole second), which the first three pieces already show;
// pieces of several sources clash from the first one on or never.
std::vector<ClipSlice> SlicesToCheck(const CliOptions& run);

// The clip path the clip's job derives (as JobConfig::Build does, before
// its check against the source file itself).
std::wstring PlannedClipPath(const CliOptions& clip);

// False, with a reason that names the clips, when two clips of the run
// would get one path, a clip would replace another SOURCE of the run or its
// cue sheet, a clip's path or name is too long, or a slice starts at or
// after the largest timestamp: what would otherwise fail a clip after others
// were written is found before anything runs.
bool CheckClipPaths(const CliOptions& run, std::wstring* error);

// The folders the clips of the run are written to, each once.
std::vector<std::wstring> ClipFolders(const CliOptions& run);
