// The program's exit status comes from what the job came to (its outcome),
// never from the lines it printed; an option value a setter refuses is a
// usage error before any job runs.
#include "cli/trimlet_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/media_reader.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/process.h"
#include "support/clip_steps.h"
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

// Ctrl-C or SIGTERM stops the job under way (its temporary file goes) and
// no later clip starts; a stop that comes after the job's last check still
// ends the run with exit status 1.
TEST(TrimletAppTest, AnInterruptStopsTheRun) {
  test::TempDir dir;
  const std::wstring source = dir.File(L"tone.wav");
  ASSERT_TRUE(test::WriteFileBytes(source, ShortWave()));
  for (ClipWriter::Step step :
       {ClipWriter::Step::BEFORE_CREATE, ClipWriter::Step::BEFORE_RENAME}) {
    const std::wstring out = dir.File(step == ClipWriter::Step::BEFORE_CREATE ? L"a" : L"b");
    ASSERT_TRUE(platform::MakeDirectory(out));
    bool interrupted = false;
    test::ClipWatch interrupt([&](ClipWriter::Step at, const std::wstring&) {
      if (at == step && !interrupted) {
        interrupted = true;
        platform::RaiseInterrupt();
      }
    });
    EXPECT_EQ(RunTrimlet({source, L"-q", L"--slice", L"0-0.5", L"--slice", L"1-1.5", L"--dir",
                          out}),
              EXIT_JOB_FAILED);
    // The first clip is saved only when the stop came after its last check.
    const size_t saved = step == ClipWriter::Step::BEFORE_RENAME ? 1u : 0u;
    EXPECT_EQ(platform::ListDirectory(out).size(), saved);
  }
}

// A temporary file that a killed run left beside the clip path is removed
// by the next run there; one written a moment ago may be a running job's.
TEST(TrimletAppTest, ALeftOverTemporaryFileIsRemoved) {
  test::TempDir dir;
  const std::wstring source = dir.File(L"tone.wav");
  ASSERT_TRUE(test::WriteFileBytes(source, ShortWave()));
  const std::wstring stale = dir.File(L".trimlet-00112233aabb.part");
  const std::wstring fresh = dir.File(L".trimlet-00112233aabc.part");
  ASSERT_TRUE(test::WriteFileBytes(stale, {1, 2, 3}));
  ASSERT_TRUE(test::WriteFileBytes(fresh, {1, 2, 3}));
  test::AgeFile(stale, 3600);
  EXPECT_EQ(RunTrimlet({source, L"-q", L"--to", L"1"}), EXIT_CLIP_WRITTEN);
  EXPECT_FALSE(platform::PathExists(stale));
  EXPECT_TRUE(platform::PathExists(fresh));
}

// A source and clip in a folder past the classic 260 characters are cut
// where the system takes such paths.
TEST(TrimletAppTest, LongPathsWhereTheSystemTakesThem) {
  if (platform::kLongestPathChars <= 300) GTEST_SKIP() << "the system's longest path is shorter";
  test::TempDir dir;
  std::wstring folder = dir.Path();
  for (wchar_t c : {L'a', L'b'}) {
    folder += platform::kPathSeparator + std::wstring(150, c);
    ASSERT_TRUE(platform::MakeDirectory(folder));
  }
  const std::wstring source = folder + platform::kPathSeparator + L"tone.wav";
  ASSERT_TRUE(test::WriteFileBytes(source, ShortWave()));
  EXPECT_EQ(RunTrimlet({source, L"-q", L"--to", L"1"}), EXIT_CLIP_WRITTEN);
  EXPECT_TRUE(
      platform::PathExists(folder + platform::kPathSeparator + L"tone[00.00.00@00.00.01].wav"));
}

// A CD image's tracks start on their exact samples: a cue frame is 588
// samples at 44.1 kHz (frame 112 is sample 65856, where a millisecond would
// give 65841).
TEST(TrimletAppTest, CueTracksOfAWaveStartOnTheirExactSample) {
  constexpr uint32_t kRate = 44100;
  constexpr uint32_t kBlock = 4;  // 16-bit stereo
  constexpr uint32_t kSamples = 3 * kRate;
  test::Bytes wave;
  test::AppendBytes(wave, "RIFF");
  test::AppendU32LE(wave, 36 + kSamples * kBlock);
  test::AppendBytes(wave, "WAVEfmt ");
  test::AppendU32LE(wave, 16);
  test::AppendU16LE(wave, 1);
  test::AppendU16LE(wave, 2);
  test::AppendU32LE(wave, kRate);
  test::AppendU32LE(wave, kRate * kBlock);
  test::AppendU16LE(wave, kBlock);
  test::AppendU16LE(wave, 16);
  test::AppendBytes(wave, "data");
  test::AppendU32LE(wave, kSamples * kBlock);
  const size_t data = wave.size();
  for (uint32_t i = 0; i < kSamples; ++i) test::AppendU32LE(wave, i);  // each sample its number
  test::TempDir dir;
  const std::wstring source = dir.File(L"disc.wav");
  ASSERT_TRUE(test::WriteFileBytes(source, wave));
  const std::string sheet =
      "FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:01\n"
      "  TRACK 02 AUDIO\n    INDEX 01 00:01:37\n";
  const std::wstring cue = dir.File(L"disc.cue");
  ASSERT_TRUE(test::WriteFileBytes(cue, test::Bytes(sheet.begin(), sheet.end())));
  // Without tags the clip is the source's header and its samples alone (a
  // track's INFO list would stand before the data).
  ASSERT_EQ(RunTrimlet({source, L"-q", L"--no-tags", L"--cue", cue}), EXIT_CLIP_WRITTEN);
  const struct {
    const wchar_t* name;
    uint32_t first;
    uint32_t end;
  } tracks[] = {{L"01.wav", 588, 112 * 588}, {L"02.wav", 112 * 588, kSamples}};
  for (const auto& track : tracks) {
    const test::Bytes clip = test::ReadFileBytes(dir.File(track.name));
    ASSERT_EQ(clip.size(), data + (track.end - track.first) * kBlock) << track.first;
    EXPECT_EQ(test::Bytes(clip.begin() + ptrdiff_t(data), clip.end()),
              test::Bytes(wave.begin() + ptrdiff_t(data + track.first * kBlock),
                          wave.begin() + ptrdiff_t(data + track.end * kBlock)))
        << track.first;
  }
}

}  // namespace
