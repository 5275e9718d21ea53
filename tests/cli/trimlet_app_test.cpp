// The program's exit status comes from what the job came to (its outcome),
// never from the lines it printed; an option value a setter refuses is a
// usage error before any job runs.
#include "cli/trimlet_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "support/test_support.h"

namespace {

using test::Bytes;

// Two seconds of 8 kHz mono 16-bit PCM (the samples are all zero).
Bytes ShortWave() {
  constexpr uint32_t kDataBytes = 2 * 8000 * 2;
  Bytes out;
  test::AppendBytes(out, "RIFF");
  test::AppendU32LE(out, 36 + kDataBytes);
  test::AppendBytes(out, "WAVEfmt ");
  test::AppendU32LE(out, 16);
  test::AppendU16LE(out, 1);      // PCM
  test::AppendU16LE(out, 1);      // mono
  test::AppendU32LE(out, 8000);   // samples per second
  test::AppendU32LE(out, 16000);  // bytes per second
  test::AppendU16LE(out, 2);      // block
  test::AppendU16LE(out, 16);     // bits per sample
  test::AppendBytes(out, "data");
  test::AppendU32LE(out, kDataBytes);
  test::AppendZeros(out, kDataBytes);
  return out;
}

TEST(TrimletAppTest, ExitStatusFollowsTheOutcomeAndTheSettings) {
  test::TempDir dir;
  const std::wstring source = dir.File(L"tone.wav");
  ASSERT_TRUE(test::WriteFileBytes(source, ShortWave()));
  struct Case {
    const char* name;
    std::vector<std::wstring> options;
    int status;
    bool clip_written;  // the clip file is there afterwards
  };
  const Case cases[] = {
      {"clip written", {L"--to", L"1"}, EXIT_CLIP_WRITTEN, true},
      {"slice after the end", {L"--from", L"5"}, EXIT_JOB_FAILED, false},
      {"refused buffer size", {L"--to", L"1", L"--buffer-size", L"1000"}, EXIT_USAGE, false},
  };
  for (const Case& c : cases) {
    const std::wstring clip = dir.File(L"clip.wav");
    (void)platform::RemoveFile(clip);
    std::vector<std::wstring> arguments = {source, L"-q", L"-o", clip};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(RunTrimlet(arguments), c.status) << c.name;
    EXPECT_EQ(platform::PathExists(clip), c.clip_written) << c.name;
  }
}

}  // namespace
