// The store path that a front end hands to JobConfig::SetStoreFilePath when
// the user chose where the clip goes or what it is called. The command line
// (--dir, --name) and the desktop pages (save directory, file name) both
// compose it here, so the two give the same clip for the same choice.
#pragma once

#include <cstdint>
#include <string>

// The directory (empty: the source file's own folder, or "." for a source
// named without a folder), one separator (none added behind a directory that
// already ends in one), then the file name. An empty name leaves the path
// ending in the separator: the job then names the clip from the source name
// and the slice. Nothing is cut: a path too long for the job is refused by
// SetStoreFilePath.
std::wstring ComposeStorePath(const std::wstring& source_path, const std::wstring& directory,
                              const std::wstring& name);

// The slice in whole seconds (rounded down), "[hh.mm.ss@hh.mm.ss]": the part
// of a clip's composed name that tells its slice.
std::wstring SliceSuffix(uint32_t start_ms, uint32_t end_ms);

// The clip path a job derives from its source and its store path (none: not
// set): beside the source, or in the store path's directory when it ends in
// a separator, the source name with `suffix` ("!" in its place when the path
// would reach the longest path, platform::kLongestPathChars, or the name
// would pass the file system's longest name) and the source extension; a store path that
// names a file is the clip path as it stands. The check that the clip is not
// the source itself comes after, on the files (JobConfig::Build).
std::wstring ComposeClipPath(const std::wstring& source_path, const wchar_t* store_path,
                             const std::wstring& suffix);
