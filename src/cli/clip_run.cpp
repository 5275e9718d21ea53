#include "cli/clip_run.h"

#include "cli/run_plan.h"
#include "parse/frame_index.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/system.h"

namespace {

enum RunStatus { RUN_ALL_WRITTEN = 0, RUN_FAILED = 1, RUN_USAGE = 2 };

void PrintError(const std::wstring& line) {
  platform::WriteStandardStream(true, line.c_str(), line.size());
}

std::wstring FileName(const std::wstring& path) {
  const platform::PathParts parts = platform::SplitPath(path);
  return parts.name + parts.extension;
}

// The slice of clip `index` of a source; false past the last one.
bool NextSlice(const CliOptions& run, uint64_t index, ClipSlice* slice) {
  switch (run.form) {
    case ClipForm::ONE:
      return index == 0;
    case ClipForm::EVERY:
      return EveryPiece(run.every_ticks, index, run.LimitTicks(), slice);
    case ClipForm::SLICES:
    case ClipForm::CUE:
      if (index >= run.slices.size()) return false;
      *slice = run.slices[size_t(index)];
      return true;
  }
  return false;
}

// The pieces of --every end with the media, or with the first that fails
// for its source (the next would fail the same way or lose its place). A
// piece that could not be saved (a folder at its path) leaves the next ones
// be, but a second such failure in a row (a missing folder, a full disk)
// ends them: a failed piece never tells whether the media goes on.
bool LastPiece(const ClipResult& result, unsigned output_failures_in_a_row) {
  constexpr unsigned kOutputFailuresThatEnd = 2;
  if (result.media_ended) return true;
  if (result.written) return false;
  return !result.output_failed || output_failures_in_a_row >= kOutputFailuresThatEnd;
}

unsigned KnownTotal(const CliOptions& run) {
  if (run.form == ClipForm::EVERY) return 0;
  const size_t per_source = run.form == ClipForm::ONE ? 1 : run.slices.size();
  return unsigned(per_source * run.sources.size());
}

}  // namespace

std::wstring CueFileWarning(const CliOptions& run, const std::wstring& source) {
  if (run.form != ClipForm::CUE || run.cue_file.empty()) return std::wstring();
  if (platform::FileNameKey(FileName(run.cue_file)) == platform::FileNameKey(FileName(source)))
    return std::wstring();
  return L"trimlet: warning: the cue sheet names the file '" + run.cue_file + L"', not '" + source +
         L"'; its tracks are cut from '" + source + L"'\n";
}

int RunClips(const CliOptions& run, const ClipJob& job) {
  int status = RUN_ALL_WRITTEN;
  ClipCount count;
  count.number = 0;
  count.total = KnownTotal(run);
  for (const std::wstring& source : run.sources) {
    const std::wstring warning = CueFileWarning(run, source);
    if (!warning.empty()) PrintError(warning);
    // The clips of one source are cut from one file: a source rewritten or
    // cut short between them would give clips of two different files.
    const platform::FileStamp stamp = platform::StampOf(source);
    FrameIndex index;  // what the clips of this source learn of its frames
    unsigned output_failures_in_a_row = 0;
    ClipSlice slice;
    for (uint64_t i = 0; NextSlice(run, i, &slice); ++i) {
      if (i > 0 && stamp.known && platform::StampOf(source) != stamp) {
        PrintError(L"trimlet: SOURCE '" + source +
                   L"' changed during the run; its remaining clips are not cut\n");
        status = RUN_FAILED;
        break;
      }
      ++count.number;
      const ClipResult result = job(ClipOptions(run, source, slice), &index, count);
      if (result.usage_error) return RUN_USAGE;
      if (result.stopped) {
        if (!result.cancel_told) PrintError(L"trimlet: user cancel!\n");
        return RUN_FAILED;
      }
      if (!result.written) status = RUN_FAILED;
      if (result.source_refused) break;
      output_failures_in_a_row = result.output_failed ? output_failures_in_a_row + 1 : 0;
      if (run.form == ClipForm::EVERY && LastPiece(result, output_failures_in_a_row)) break;
    }
  }
  return status;
}
