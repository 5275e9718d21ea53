// The store path that a front end hands to JobConfig::SetStoreFilePath when
// the user chose where the clip goes or what it is called. The command line
// (--dir, --name) and the desktop pages (save directory, file name) both
// compose it here, so the two give the same clip for the same choice.
#pragma once

#include <string>

// The directory (empty: the source file's own folder, or "." for a source
// named without a folder), one separator (none added behind a directory that
// already ends in one), then the file name. An empty name leaves the path
// ending in the separator: the job then names the clip from the source name
// and the slice. Nothing is cut: a path too long for the job is refused by
// SetStoreFilePath.
std::wstring ComposeStorePath(const std::wstring& source_path, const std::wstring& directory,
                              const std::wstring& name);
