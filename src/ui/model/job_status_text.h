// The line under the pages that tells how the last job ended, so that the
// user need not look for the end of the Save line in the console box.
#pragma once

#include <cstdint>
#include <string>

#include "parse/job_outcome.h"

// A byte count as a person reads it: "900 bytes", "350 KB", "1.2 MB",
// "2.5 GB" (1 KB = 1024 bytes; one decimal from MB on).
std::wstring ByteCountText(uint64_t bytes);

// The job's line: `saved_format` ("Saved %ls (%ls)") with the clip's file
// name and ByteCountText(clip_bytes) when the clip was written, else
// `failed_format` ("Failed: %ls") with the failure's status message, or
// `refused_text` when the job ended before it began (no status).
std::wstring JobStatusText(const JobOutcome& outcome, uint64_t clip_bytes,
                           const std::wstring& saved_format, const std::wstring& failed_format,
                           const std::wstring& refused_text);
