#include "cli/clip_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/frame_index.h"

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
  bool refuse_options = false;
  std::vector<std::wstring> calls;  // "source from-to clip/total"
  std::vector<FrameIndex*> indexes;

  ClipResult operator()(const CliOptions& clip, FrameIndex* index, const ClipCount& count) {
    calls.push_back(clip.source + L" " + std::to_wstring(clip.from_ms) + L"-" +
                    std::to_wstring(clip.to_ms) + L" " + std::to_wstring(count.number) + L"/" +
                    std::to_wstring(count.total));
    indexes.push_back(index);
    ClipResult result;
    result.usage_error = refuse_options;
    result.source_refused = clip.source == refused;
    result.written =
        !result.usage_error && !result.source_refused && clip.from_ms != failing_from_ms;
    result.media_ended = clip.to_ms > media_end_ms;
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
