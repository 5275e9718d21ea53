#include "cli/clip_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "parse/frame_index.h"
#include "platform/file.h"
#include "platform/system.h"
#include "support/test_support.h"

namespace {

CliOptions Parsed(const std::vector<std::wstring>& words) {
  CliOptions o;
  std::wstring error;
  EXPECT_EQ(ParseCommandLine(words, &o, &error), CliAction::RUN);
  return o;
}

// A job that records what it was asked for and answers from a script: the
// media ends in the piece that starts at `media_end_ms`, the sources named
// in `refused` cannot be cut, and `failing_from_ms` fails.
struct ScriptedJob {
  uint32_t media_end_ms = 0xFFFFFFFFu;
  std::wstring refused;
  uint32_t failing_from_ms = 0xFFFFFFFFu;
  // Pieces from these starts cannot be saved (a folder at their path).
  std::vector<uint32_t> unsaved_from_ms;
  bool refuse_options = false;
  // Called with each clip before it is answered.
  std::function<void(const CliOptions&)> on_call;
  std::vector<std::wstring> calls;  // "source from-to clip/total"
  std::vector<FrameIndex*> indexes;

  ClipResult operator()(const CliOptions& clip, FrameIndex* index, const ClipCount& count) {
    const uint64_t from_ms = TimeSlice::MsOf(clip.from_ticks);
    const uint64_t to_ms = TimeSlice::MsOf(clip.to_ticks);
    calls.push_back(clip.source + L" " + std::to_wstring(from_ms) + L"-" +
                    std::to_wstring(to_ms) + L" " + std::to_wstring(count.number) + L"/" +
                    std::to_wstring(count.total));
    indexes.push_back(index);
    if (on_call) on_call(clip);
    ClipResult result;
    result.usage_error = refuse_options;
    result.source_refused = clip.source == refused;
    result.written =
        !result.usage_error && !result.source_refused && from_ms != failing_from_ms;
    result.media_ended = to_ms > media_end_ms;
    for (uint32_t from : unsaved_from_ms) {
      if (from_ms == from) result.written = false, result.output_failed = true;
    }
    return result;
  }
};

int RunScripted(const CliOptions& run, ScriptedJob* job) {
  return RunClips(run, [job](const CliOptions& clip, FrameIndex* index, const ClipCount& count) {
    return (*job)(clip, index, count);
  });
}

TEST(RunClipsTest, EveryRunsPiecesUntilTheMediaEnds) {
  ScriptedJob job;
  job.media_end_ms = 25000;
  EXPECT_EQ(RunScripted(Parsed({L"--every", L"10", L"a.mp3", L"b.mp3"}), &job), 0);
  EXPECT_EQ(job.calls,
            (std::vector<std::wstring>{L"a.mp3 0-10000 1/0", L"a.mp3 10000-20000 2/0",
                                       L"a.mp3 20000-30000 3/0", L"b.mp3 0-10000 4/0",
                                       L"b.mp3 10000-20000 5/0", L"b.mp3 20000-30000 6/0"}));
  // One index per source, shared by its clips.
  EXPECT_EQ(job.indexes[0], job.indexes[2]);
  EXPECT_NE(job.indexes[0], nullptr);
}

TEST(RunClipsTest, AFailedClipFailsTheRunButNotTheOthers) {
  ScriptedJob job;
  job.failing_from_ms = 1000;
  job.refused = L"bad.mp3";
  EXPECT_EQ(
      RunScripted(Parsed({L"--slice", L"1-2", L"--slice", L"3-4", L"a.mp3", L"bad.mp3", L"c.mp3"}),
                  &job),
      1);
  // The refused source skips its second slice; the failed slice does not
  // stop the next one.
  EXPECT_EQ(job.calls, (std::vector<std::wstring>{L"a.mp3 1000-2000 1/6", L"a.mp3 3000-4000 2/6",
                                                  L"bad.mp3 1000-2000 3/6", L"c.mp3 1000-2000 4/6",
                                                  L"c.mp3 3000-4000 5/6"}));
}

TEST(RunClipsTest, AFailedPieceEndsTheSourcesPieces) {
  ScriptedJob job;
  job.failing_from_ms = 10000;
  EXPECT_EQ(RunScripted(Parsed({L"--every", L"10", L"a.mp3"}), &job), 1);
  EXPECT_EQ(job.calls.size(), 2u);
}

// A piece that could not be saved says nothing of the media: the next ones
// are cut; a second such piece in a row (a missing folder, a full disk)
// ends them, or a run over a missing folder would fail every piece up to
// the largest timestamp.
TEST(RunClipsTest, APieceThatCannotBeSavedLeavesTheNextOnesBe) {
  struct Case {
    const char* name;
    std::vector<uint32_t> unsaved_from_ms;
    size_t calls;
  };
  const Case cases[] = {
      {"one in the middle", {10000}, 3},
      {"two apart", {0, 20000}, 3},
      {"two in a row", {0, 10000}, 2},
  };
  for (const Case& c : cases) {
    ScriptedJob job;
    job.media_end_ms = 25000;
    job.unsaved_from_ms = c.unsaved_from_ms;
    EXPECT_EQ(RunScripted(Parsed({L"--every", L"10", L"a.mp3"}), &job), 1) << c.name;
    EXPECT_EQ(job.calls.size(), c.calls) << c.name;
  }
}

// The clips of one source are cut from one file: once its size or write
// time changed, its remaining clips are not cut and the run fails; the
// next SOURCE is cut as usual.
TEST(RunClipsTest, ASourceChangedBetweenItsClipsEndsThem) {
  test::TempDir dir;
  const std::wstring a = dir.File(L"a.mp3");
  const std::wstring b = dir.File(L"b.mp3");
  ASSERT_TRUE(test::WriteFileBytes(a, test::Bytes(1000, 1)));
  ASSERT_TRUE(test::WriteFileBytes(b, test::Bytes(1000, 1)));
  ScriptedJob job;
  job.on_call = [&](const CliOptions& clip) {
    if (clip.source == a && clip.from_ticks == TimeSlice::TicksOfMs(1000)) {
      EXPECT_TRUE(test::ResizeFile(a, 500));
    }
  };
  EXPECT_EQ(RunScripted(Parsed({L"--slice", L"1-2", L"--slice", L"3-4", a, b}), &job), 1);
  EXPECT_EQ(job.calls, (std::vector<std::wstring>{a + L" 1000-2000 1/4", b + L" 1000-2000 2/4",
                                                  b + L" 3000-4000 3/4"}));
}

// A stop that came after the job's last check (or between two jobs) is
// still told once, by the run.
TEST(RunClipsTest, AStopIsAlwaysTold) {
  test::TempDir dir;
  const std::wstring errors = dir.File(L"errors.txt");
  for (bool told_by_the_job : {false, true}) {
    ASSERT_TRUE(platform::RedirectStandardStream(true, errors));
    const int status = RunClips(Parsed({L"--slice", L"1-2", L"--slice", L"3-4", L"a.mp3"}),
                                [&](const CliOptions&, FrameIndex*, const ClipCount&) {
                                  ClipResult result;
                                  result.written = true;
                                  result.stopped = true;
                                  result.cancel_told = told_by_the_job;
                                  return result;
                                });
    platform::RestoreStandardStream(true);
    EXPECT_EQ(status, 1);
    const test::Bytes text = test::ReadFileBytes(errors);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              told_by_the_job ? "" : "trimlet: user cancel!\n");
  }
}

TEST(RunClipsTest, ARefusedOptionStopsTheRunAsAUsageError) {
  ScriptedJob job;
  job.refuse_options = true;
  EXPECT_EQ(RunScripted(Parsed({L"--from", L"1", L"a.mp3", L"b.mp3"}), &job), 2);
  EXPECT_EQ(job.calls, (std::vector<std::wstring>{L"a.mp3 1000-57600000 1/2"}));
}

TEST(CueFileWarningTest, OnlyForAnotherFileName) {
  CliOptions run = Parsed({L"--every", L"10", L"x.flac"});
  EXPECT_EQ(CueFileWarning(run, L"x.flac"), L"");  // no cue sheet
  run.form = ClipForm::CUE;
  EXPECT_EQ(CueFileWarning(run, L"x.flac"), L"");  // no FILE line
  run.cue_file = L"x.flac";
  EXPECT_EQ(CueFileWarning(run, L"music/x.flac"), L"");
  run.cue_file = L"x.wav";
  EXPECT_NE(CueFileWarning(run, L"music/x.flac").find(L"names the file 'x.wav'"),
            std::wstring::npos);
}

}  // namespace
