/*
 * Turns a job's outcome into the status line under the pages. A written clip gives the saved
 * format with the clip's file name and its size from ByteCountText. A failure gives the failed
 * format with the status message. A job with no clip and no error status gives the refused text.
 * The caller supplies all three texts.
 */
#include "ui/model/job_status_text.h"

#include <cwchar>

#include "core/status.h"

namespace {

constexpr uint64_t kKilobyte = 1024;

// The file name part of a path with either separator.
std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The buffer holds the format plus both arguments plus 16 characters. An unused second argument is
// ignored by swprintf.
std::wstring Format(const std::wstring& format, const std::wstring& first,
                    const std::wstring& second = std::wstring()) {
  std::wstring text(format.size() + first.size() + second.size() + 16, L'\0');
  const int length =
      std::swprintf(&text[0], text.size(), format.c_str(), first.c_str(), second.c_str());
  // swprintf returns a negative count when the text does not fit or fails, and the result is then
  // empty.
  text.resize(length > 0 ? size_t(length) : 0);
  return text;
}

}  // namespace

// KB divides as integers, so 1536 bytes reads "1 KB". From MB on it divides as doubles: 1572864
// bytes reads "1.5 MB".
std::wstring ByteCountText(uint64_t bytes) {
  wchar_t text[32];
  if (bytes < kKilobyte) {
    std::swprintf(text, 32, L"%llu bytes", static_cast<unsigned long long>(bytes));
  } else if (bytes < kKilobyte * kKilobyte) {
    std::swprintf(text, 32, L"%llu KB", static_cast<unsigned long long>(bytes / kKilobyte));
  } else if (bytes < kKilobyte * kKilobyte * kKilobyte) {
    std::swprintf(text, 32, L"%.1f MB", double(bytes) / double(kKilobyte * kKilobyte));
  } else {
    std::swprintf(text, 32, L"%.1f GB", double(bytes) / double(kKilobyte * kKilobyte * kKilobyte));
  }
  return text;
}

std::wstring JobStatusText(const JobOutcome& outcome, uint64_t clip_bytes,
                           const std::wstring& saved_format, const std::wstring& failed_format,
                           const std::wstring& refused_text) {
  // Checked before the status, so a written clip reads as saved whatever its status.
  if (outcome.clip_written)
    return Format(saved_format, FileNameOf(outcome.clip_path), ByteCountText(clip_bytes));
  if (outcome.status == STATUS_NO_ERROR) return refused_text;
  return Format(failed_format, StatusMessageOf(outcome.status));
}
