#include "cli/run_plan.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "cli/job_setup.h"
#include "job/store_path.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

constexpr size_t kEveryPiecesToCheck = 3;
// Each clip's job reads the head and the tail of its source and its own
// part; a window of the default 4 MiB would read several MiB for a clip of
// a minute of MP3 (less than 1 MiB), so a run of several clips reads through
// a smaller one unless --buffer-size says otherwise. The clips are the same.
constexpr uint32_t kRunBufferBytes = 262144;

// H:MM:SS.mmm, as a TIME of the command line (whole milliseconds).
std::wstring TimeText(uint64_t ticks) {
  const unsigned ms = unsigned(TimeSlice::MsOf(ticks));  // below 2^32: a TIME's bound
  wchar_t text[32];
  std::swprintf(text, sizeof text / sizeof text[0], L"%u:%02u:%02u.%03u", ms / 3600000u,
                ms / 60000u % 60u, ms / 1000u % 60u, ms % 1000u);
  return text;
}

std::wstring ClipText(const CliOptions& clip) {
  return L"'" + clip.source + L"' " + TimeText(clip.from_ticks) + L"-" + TimeText(clip.to_ticks);
}

// Two clip paths that reach one file have one key: the folder's identity
// (any spelling of it) with the name as this system compares names. A
// folder that does not exist (the job will fail to create the clip) keys by
// its spelling.
std::wstring PathKey(const std::wstring& path) {
  const platform::PathParts parts = platform::SplitPath(path);
  std::wstring folder = parts.drive + parts.directory;
  if (folder.empty()) folder = L".";
  const platform::FileIdentity identity = platform::IdentityOf(folder);
  const std::wstring name = platform::FileNameKey(parts.name + parts.extension);
  if (!identity.known) return L"path:" + platform::FileNameKey(path);
  return std::to_wstring(identity.device) + L":" + std::to_wstring(identity.index) + L"/" + name;
}

bool ReplacesASource(const CliOptions& run, const CliOptions& clip, const std::wstring& path,
                     std::wstring* error) {
  for (const std::wstring& source : run.sources) {
    // A clip at its own source's path is renamed by the job ("!").
    if (source == clip.source || platform::IsSameFile(source, clip.source)) continue;
    if (platform::IsSameFile(path, source)) {
      *error = L"the clip of " + ClipText(clip) + L" would replace the SOURCE '" + source + L"'";
      return true;
    }
  }
  return false;
}

bool ReplacesTheCueSheet(const CliOptions& run, const CliOptions& clip, const std::wstring& path,
                         std::wstring* error) {
  if (run.form != ClipForm::CUE || !platform::IsSameFile(path, run.cue_path)) return false;
  *error = L"the clip of " + ClipText(clip) + L" would replace the cue sheet '" + run.cue_path +
           L"'";
  return true;
}

// A slice that the job would refuse (it starts at or after the largest
// timestamp) is found here, before any clip of the run is written.
bool StartsTooLate(const CliOptions& run, const CliOptions& clip, std::wstring* error) {
  if (run.form == ClipForm::ONE) return false;  // the job's own check tells
  const uint64_t limit = run.LimitTicks();
  if (clip.from_ticks < limit) return false;
  *error = L"the clip of " + ClipText(clip) + L" starts at or after the largest timestamp " +
           TimeText(limit);
  return true;
}

// The store path must fit the job's path setting, and the clip's file name
// the file system; either would otherwise fail the clip after others were
// written.
bool PathTooLong(const CliOptions& run, const CliOptions& clip, const std::wstring& path,
                 std::wstring* error) {
  if (run.form == ClipForm::ONE) return false;  // the job's own check tells
  const std::wstring store = clip.has_output ? clip.output : ComposeStorePath(clip);
  if (store.size() > platform::kLongestPathChars) {
    *error = L"the clip path of " + ClipText(clip) + L" is too long (" +
             std::to_wstring(store.size()) + L" characters, at most " +
             std::to_wstring(platform::kLongestPathChars) + L"): '" + store + L"'";
    return true;
  }
  const platform::PathParts parts = platform::SplitPath(path);
  if (platform::FileNameFitsSystem(parts.name + parts.extension)) return false;
  *error = L"the clip name of " + ClipText(clip) + L" is too long for the file system: '" +
           parts.name + parts.extension + L"'";
  return true;
}

}  // namespace

CliOptions ClipOptions(const CliOptions& run, const std::wstring& source, const ClipSlice& slice) {
  CliOptions clip = run;
  clip.source = source;
  clip.sources = {source};
  clip.form = ClipForm::ONE;
  clip.slices.clear();
  clip.every_ticks = 0;
  clip.cue_path.clear();
  if (!run.has_buffer_size && GivesSeveralClips(run)) {
    clip.has_buffer_size = true;
    clip.buffer_size = kRunBufferBytes;
  }
  if (run.form == ClipForm::ONE) return clip;
  clip.has_slice = true;
  clip.from_ticks = slice.from_ticks;
  clip.to_ticks = slice.to_ticks;
  if (!slice.name_stem.empty() && !run.has_name && !run.has_output) {
    clip.has_name = true;
    clip.name = slice.name_stem + platform::SplitPath(source).extension;
  }
  clip.has_track_tags = slice.has_tags;
  clip.track_tags = slice.tags;
  return clip;
}

std::vector<ClipSlice> SlicesToCheck(const CliOptions& run) {
  if (run.form == ClipForm::ONE) return {ClipSlice()};
  if (run.form != ClipForm::EVERY) return run.slices;
  std::vector<ClipSlice> pieces;
  ClipSlice piece;
  for (uint64_t i = 0;
       i < kEveryPiecesToCheck && EveryPiece(run.every_ticks, i, run.LimitTicks(), &piece); ++i)
    pieces.push_back(piece);
  return pieces;
}

std::wstring PlannedClipPath(const CliOptions& clip) {
  std::wstring store;
  if (clip.has_output)
    store = clip.output;
  else if (clip.has_dir || clip.has_name)
    store = ComposeStorePath(clip);
  const bool has_store = clip.has_output || clip.has_dir || clip.has_name;
  const uint64_t end = std::min(clip.to_ticks, clip.LimitTicks());
  return ComposeClipPath(clip.source, has_store ? store.c_str() : nullptr,
                         SliceSuffix(uint32_t(TimeSlice::MsOf(clip.from_ticks)),
                                     uint32_t(TimeSlice::MsOf(end))));
}

bool CheckClipPaths(const CliOptions& run, std::wstring* error) {
  std::map<std::wstring, CliOptions> planned;
  for (const std::wstring& source : run.sources) {
    for (const ClipSlice& slice : SlicesToCheck(run)) {
      const CliOptions clip = ClipOptions(run, source, slice);
      const std::wstring path = PlannedClipPath(clip);
      if (StartsTooLate(run, clip, error) || PathTooLong(run, clip, path, error) ||
          ReplacesASource(run, clip, path, error) || ReplacesTheCueSheet(run, clip, path, error)) {
        return false;
      }
      auto placed = planned.emplace(PathKey(path), clip);
      if (!placed.second) {
        *error = L"two clips would be saved as '" + path + L"': " + ClipText(placed.first->second) +
                 L" and " + ClipText(clip);
        return false;
      }
    }
  }
  return true;
}

std::vector<std::wstring> ClipFolders(const CliOptions& run) {
  std::vector<std::wstring> folders;
  std::map<std::wstring, bool> seen;
  for (const std::wstring& source : run.sources) {
    for (const ClipSlice& slice : SlicesToCheck(run)) {
      const platform::PathParts parts =
          platform::SplitPath(PlannedClipPath(ClipOptions(run, source, slice)));
      std::wstring folder = parts.drive + parts.directory;
      if (folder.empty()) folder = L".";
      if (seen.emplace(PathKey(folder + platform::kPathSeparator), true).second)
        folders.push_back(folder);
    }
  }
  return folders;
}
