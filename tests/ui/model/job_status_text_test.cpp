/*
 * Checks the texts the job model gives a person: ByteCountText scales a byte count to bytes, KB,
 * MB or GB, and JobStatusText fills one of three caller-given formats from a JobOutcome, shown by
 * stepping one outcome through its states.
 */
#include "ui/model/job_status_text.h"

#include <gtest/gtest.h>

#include "core/status.h"

namespace {

TEST(ByteCountTextTest, UnitsAsAPersonReadsThem) {
  const struct {
    uint64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {0, L"0 bytes"},          {1023, L"1023 bytes"},           {1024, L"1 KB"},
      {358400, L"350 KB"},      {1048575, L"1023 KB"},           {1258291, L"1.2 MB"},
      {1048576, L"1.0 MB"},     {2684354560ull, L"2.5 GB"},
  };
  // Kilobytes are cut, not rounded: 1048575 / 1024 is 1023.999 and reads 1023 KB.
  for (const auto& c : cases) EXPECT_EQ(ByteCountText(c.bytes), c.text) << c.bytes;
}

TEST(JobStatusTextTest, SavedFailedOrRefused) {
  const std::wstring saved = L"Saved %ls (%ls)", failed = L"Failed: %ls", refused = L"Not started";
  JobOutcome outcome;
  outcome.clip_written = true;
  outcome.clip_path = L"C:\\Music\\song[00.00.05@00.00.12].mp3";
  // Only the file name after the last backslash or slash is shown.
  EXPECT_EQ(JobStatusText(outcome, 1258291, saved, failed, refused),
            L"Saved song[00.00.05@00.00.12].mp3 (1.2 MB)");
  outcome.clip_path = L"/home/me/a.flac";
  EXPECT_EQ(JobStatusText(outcome, 10, saved, failed, refused), L"Saved a.flac (10 bytes)");

  outcome.clip_written = false;
  outcome.status = STATUS_FILE_CREATE;
  EXPECT_EQ(JobStatusText(outcome, 0, saved, failed, refused),
            L"Failed: file can't be created!");
  outcome.status = STATUS_NO_ERROR;
  EXPECT_EQ(JobStatusText(outcome, 0, saved, failed, refused), L"Not started");
}

}  // namespace
