// What one job came to, as a value: the command line's exit status and the
// desktop front end's end-of-job display read it instead of the console.
#pragma once

#include <string>

#include "core/status.h"

struct JobOutcome {
  // The clip was written, its header fields fixed and the files closed: the
  // "Save" line was printed.
  bool clip_written = false;
  // STATUS_NO_ERROR when the clip was written. Otherwise the status of the
  // failure (the one its error line shows, or the format selection's), and
  // STATUS_NO_ERROR again for a configuration that Build refused: Build sets
  // no status, its own line says why.
  StatusCode status = STATUS_NO_ERROR;
  // The failure was the clip's output, not its source: the clip could not
  // take its path (a folder or a device there, a missing folder) or be
  // written (a full disk).
  bool output_failed = false;
  // Where the clip is saved: the store path that Build derived; empty when
  // Build refused. A failed job leaves that path as it was.
  std::wstring clip_path;
};
