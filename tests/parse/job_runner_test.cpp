// The job frame: the fixed lines around the stages, the one error line, the
// scratch arena's life.
#include "parse/job_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/scratch_text.h"
#include "core/status.h"
#include "job_harness.h"
#include "test_frame_parser.h"

namespace {

using test::Bytes;
using test::ErrorLine;
using test::Factory;

class JobRunnerTest : public testing::Test {
 protected:
  // Resetting before and after each test keeps the factory's options and its list of built parsers
  // from one test out of the next; RefusedBuildRunsNoParser counts on that list being empty.
  void SetUp() override { Factory().Reset(); }
  void TearDown() override { Factory().Reset(); }

  test::JobHarness job_;
};

TEST_F(JobRunnerTest, SuccessfulJobPrintsTheFixedLinesInOrder) {
  // The mixed-case extension "Song.Mp3" still selects the MP3 parser, as the detection line shows.
  const Bytes frames = test::BuildFrames(4);
  job_.SetSource(L"Song.Mp3", frames);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, L"MPEG1 layer3(MP3) File detected!\n"
                          L"======> Parse [" + job_.SourcePath() + L"]... <======\n"
                          L"======> Start at <time> <======\n"
                          L"======> End   at <time> <======\n"
                          L"======> Save [" + job_.ClipPath() + L"] OK! <======\n");
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, frames);
  // The scratch arena the job used is gone once RunJob returns.
  EXPECT_FALSE(ScratchArena::Exists());
}

// MP3 frames under an .ogg name are refused, and the message names only the file, not its folder.
TEST_F(JobRunnerTest, UnsupportedSourcePrintsOnlyTheSelectionLine) {
  job_.SetSource(L"song.ogg", test::BuildFrames(4));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, L"");
  EXPECT_EQ(outcome.errors, L"Not support this file format[song.ogg]!\n");
  EXPECT_FALSE(outcome.clip_exists);
}

// Content of 0x55 bytes that no parser recognises gives the same line as an unsupported extension.
TEST_F(JobRunnerTest, UnrecognisedContentPrintsOnlyTheSelectionLine) {
  job_.SetSource(L"song.flac", Bytes(100, 0x55));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, L"");
  EXPECT_EQ(outcome.errors, L"Not support this file format[song.flac]!\n");
}

TEST_F(JobRunnerTest, RefusedBuildRunsNoParser) {
  job_.SetSource(L"song.mp3", test::BuildFrames(4));
  // A start at 2:00:00 with a maximum of 1:00:00 makes the build fail, so no parser is made and no
  // information lines are printed.
  job_.Config().SetSplitStartTime(7200000);
  job_.Config().SetMaxPts(3600000);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, L"");
  EXPECT_NE(outcome.errors.find(L"BUILD ERROR"), std::wstring::npos);
  EXPECT_TRUE(Factory().built.empty());
  EXPECT_FALSE(outcome.clip_exists);
}

TEST_F(JobRunnerTest, JobWithoutSourcePrintsNothing) {
  Factory().Reset();
  test::ConsoleCapture capture;
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  // With either the control or the config null, RunJob prints nothing on either stream.
  RunJob(config.get(), nullptr);
  RunJob(nullptr, nullptr);
  EXPECT_EQ(capture.Info(), L"");
  EXPECT_EQ(capture.Errors(), L"");
}

TEST_F(JobRunnerTest, ClipThatCannotBeCreatedFailsTheOpenStage) {
  job_.SetSource(L"song.mp3", test::BuildFrames(4));
  // The folder "missing" is never created, so the open stage fails at position 0 with both the
  // create message and the error line.
  const std::wstring clip = job_.File(L"missing") + L"/clip.mp3";
  job_.Config().SetStoreFilePath(clip.c_str());
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(L"MPEG1 layer3(MP3)", L""));
  EXPECT_EQ(outcome.errors, L"Can't create file[" + clip + L"]!\n" +
                                ErrorLine(0, STATUS_FILE_CREATE, L"file can't be created!"));
  EXPECT_FALSE(ScratchArena::Exists());
}

TEST_F(JobRunnerTest, FailedStageLeavesTheClipAsFarAsItWasWritten) {
  // Junk between frames: the walk stops at it after copying the frames before.
  Bytes source = test::BuildFrames(3);
  // Each built frame is 20 bytes, so the junk starts at 60 and the error is reported there.
  test::AppendBytes(source, "JUNKJUNKJUNKJUNKJUNK");
  test::Append(source, test::BuildFrames(2));
  job_.SetSource(L"song.mp3", source);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(L"MPEG1 layer3(MP3)", L""));
  EXPECT_EQ(outcome.errors, ErrorLine(60, STATUS_FRAME_HEADER_INVALID, L"frame header invalid!"));
  // The clip holds the three frames copied before the junk, and the source stays untouched.
  EXPECT_EQ(outcome.clip, Bytes(source.begin(), source.begin() + 60));
  EXPECT_EQ(test::ReadFileBytes(job_.SourcePath()), source);
}

}  // namespace
