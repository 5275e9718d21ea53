// The job frame: the fixed lines around the stages, the one error line, the
// scratch arena's life, and the outcome the job gives back.
#include "run/job_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "core/scratch_text.h"
#include "core/status.h"
#include "platform/file.h"
#include "support/clip_steps.h"
#include "support/job_harness.h"
#include "support/test_frame_parser.h"

namespace {

using test::Bytes;

// "[number]text" of a system error number, as the error line gives it.
std::wstring Reason(int error_number) {
  return L"[" + std::to_wstring(error_number) + L"]" + platform::ErrorText(error_number);
}
using test::ErrorLine;
using test::Factory;

class JobRunnerTest : public testing::Test {
 protected:
  void SetUp() override { Factory().Reset(); }
  void TearDown() override { Factory().Reset(); }

  test::JobHarness job_{test::TestParsers()};
};

TEST_F(JobRunnerTest, SuccessfulJobPrintsTheFixedLinesInOrder) {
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
  EXPECT_FALSE(ScratchArena::Exists());
  EXPECT_TRUE(outcome.outcome.clip_written);
  EXPECT_EQ(outcome.outcome.status, STATUS_NO_ERROR);
  EXPECT_EQ(outcome.outcome.clip_path, job_.ClipPath());
}

TEST_F(JobRunnerTest, UnsupportedSourcePrintsOnlyTheSelectionLine) {
  job_.SetSource(L"song.ogg", test::BuildFrames(4));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, L"");
  EXPECT_EQ(outcome.errors, L"Not support this file format[song.ogg]!\n");
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_FALSE(outcome.outcome.clip_written);
  EXPECT_EQ(outcome.outcome.status, STATUS_UNSUPPORTED_FORMAT);
  EXPECT_EQ(outcome.outcome.clip_path, job_.ClipPath());  // derived, never created
}

TEST_F(JobRunnerTest, UnrecognisedContentPrintsOnlyTheSelectionLine) {
  job_.SetSource(L"song.flac", Bytes(100, 0x55));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, L"");
  EXPECT_EQ(outcome.errors, L"Not support this file format[song.flac]!\n");
}

TEST_F(JobRunnerTest, RefusedBuildRunsNoParser) {
  job_.SetSource(L"song.mp3", test::BuildFrames(4));
  job_.Config().SetSplitStartTime(7200000);
  job_.Config().SetMaxPts(3600000);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, L"");
  EXPECT_NE(outcome.errors.find(L"BUILD ERROR"), std::wstring::npos);
  EXPECT_TRUE(Factory().built.empty());
  EXPECT_FALSE(outcome.clip_exists);
  // Build sets no status: the outcome carries none, and no clip path.
  EXPECT_FALSE(outcome.outcome.clip_written);
  EXPECT_EQ(outcome.outcome.status, STATUS_NO_ERROR);
  EXPECT_EQ(outcome.outcome.clip_path, L"");
}

TEST_F(JobRunnerTest, JobWithoutSourcePrintsNothing) {
  Factory().Reset();
  test::ConsoleCapture capture;
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  EXPECT_FALSE(RunJob(test::TestParsers(), config.get(), nullptr).clip_written);
  EXPECT_FALSE(RunJob(nullptr, nullptr).clip_written);
  EXPECT_EQ(capture.Info(), L"");
  EXPECT_EQ(capture.Errors(), L"");
}

TEST_F(JobRunnerTest, ClipThatCannotBeCreatedFailsTheOpenStage) {
  job_.SetSource(L"song.mp3", test::BuildFrames(4));
  const std::wstring clip = job_.File(L"missing") + L"/clip.mp3";
  job_.Config().SetStoreFilePath(clip.c_str());
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(L"MPEG1 layer3(MP3)", L""));
  EXPECT_EQ(outcome.errors, L"Can't create file[" + clip + L"]!\n" +
                                ErrorLine(0, STATUS_FILE_CREATE,
                                          L"file can't be created!---: " + Reason(ENOENT)));
  EXPECT_FALSE(ScratchArena::Exists());
  EXPECT_FALSE(outcome.outcome.clip_written);
  EXPECT_EQ(outcome.outcome.status, STATUS_FILE_CREATE);
}

// A job that fails never costs the file at the clip path: the clip is written
// aside and removed. Junk between frames: the walk stops at it after copying
// the frames before.
TEST_F(JobRunnerTest, FailedStageLeavesTheClipPathAsItWas) {
  Bytes source = test::BuildFrames(3);
  test::AppendBytes(source, "JUNKJUNKJUNKJUNKJUNK");
  test::Append(source, test::BuildFrames(2));
  job_.SetSource(L"song.mp3", source);
  const Bytes kept = {'k', 'e', 'e', 'p'};
  ASSERT_TRUE(test::WriteFileBytes(job_.ClipPath(), kept));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(L"MPEG1 layer3(MP3)", L""));
  EXPECT_EQ(outcome.errors, ErrorLine(60, STATUS_FRAME_HEADER_INVALID, L"frame header invalid!"));
  EXPECT_EQ(outcome.clip, kept);
  EXPECT_EQ(outcome.unfinished_clip, Bytes(source.begin(), source.begin() + 60));
  EXPECT_EQ(test::ReadFileBytes(job_.SourcePath()), source);
  EXPECT_FALSE(outcome.outcome.clip_written);
  EXPECT_EQ(outcome.outcome.status, STATUS_FRAME_HEADER_INVALID);
  EXPECT_EQ(outcome.outcome.clip_path, job_.ClipPath());  // the path it would have taken
}

// The built-in table is the default: a source that no made-up parser would
// take is cut by the real MPEG audio parser.
TEST_F(JobRunnerTest, BuiltInParsersAreTheDefault) {
  const Bytes frame = {0xFF, 0xFB, 0x90, 0x00};  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
  Bytes source;
  for (int i = 0; i < 3; ++i) {
    test::Append(source, frame);
    test::AppendZeros(source, 417 - frame.size());
  }
  test::JobHarness job;
  job.SetSource(L"song.mp3", source);
  const test::JobResult outcome = job.Run();
  EXPECT_TRUE(outcome.outcome.clip_written) << outcome.errors;
  EXPECT_EQ(outcome.clip, source);
  EXPECT_TRUE(Factory().built.empty());
}

// A full disk (injected) in each place it can show: the copy, or the flush
// when the clip is finished. The error line gives the system's reason; the
// clip path keeps what it held.
TEST_F(JobRunnerTest, WriteFailureNamesTheSystemsReason) {
  const Bytes frames = test::BuildFrames(4);
  const Bytes kept = {'k', 'e', 'e', 'p'};
  struct Case {
    const char* name;
    platform::WriteFault fault;
    std::wstring errors;
  };
  platform::WriteFault short_write;
  short_write.accepted_bytes = 30;
  short_write.error_number = ENOSPC;
  platform::WriteFault failed_flush;
  failed_flush.fail_flush = true;
  failed_flush.error_number = EIO;
  const Case cases[] = {
      {"short write", short_write,
       ErrorLine(40, STATUS_FILE_CREATE, L"file can't be created!---: " + Reason(ENOSPC))},
      {"failed flush", failed_flush,
       L"Flush file failed!\n" +
           ErrorLine(80, STATUS_CLOSE_FILE, L"close file failed!---: " + Reason(EIO))},
  };
  for (const Case& c : cases) {
    job_.SetSource(L"song.mp3", frames);
    ASSERT_TRUE(test::WriteFileBytes(job_.ClipPath(), kept));
    platform::InjectWriteFault(c.fault);
    const test::JobResult outcome = job_.Run();
    platform::ClearWriteFault();
    EXPECT_EQ(outcome.info, job_.FailureLines(L"MPEG1 layer3(MP3)", L"")) << c.name;
    EXPECT_EQ(outcome.errors, c.errors) << c.name;
    EXPECT_EQ(outcome.clip, kept) << c.name;
  }
}

// The source given a second name at the clip path by another process, after
// the clip path was derived: before the clip is started, or just before it
// takes its path. Either way the job fails and the source keeps its bytes.
TEST_F(JobRunnerTest, ClipPathThatBecomesTheSourceFailsTheJob) {
  const Bytes frames = test::BuildFrames(4);
  const std::wstring reason = L"the clip path names the source file";
  struct Case {
    ClipWriter::Step step;
    StatusCode status;
    uint64_t position;
    const wchar_t* message;
  } cases[] = {
      {ClipWriter::Step::BEFORE_CREATE, STATUS_FILE_CREATE, 0, L"file can't be created!"},
      {ClipWriter::Step::BEFORE_RENAME, STATUS_CLOSE_FILE, 80, L"close file failed!"},
  };
  job_.TestChangesTheClipPath();
  for (const Case& c : cases) {
    job_.SetSource(L"song.mp3", frames);
    platform::RemoveFile(job_.ClipPath());
    test::ClipWatch link([&](ClipWriter::Step step, const std::wstring& path) {
      if (step == c.step) {
        ASSERT_TRUE(platform::MakeHardLink(job_.SourcePath(), path));
      }
    });
    const test::JobResult outcome = job_.Run();
    EXPECT_EQ(outcome.errors, L"Can't create file[" + job_.ClipPath() + L"]!\n" +
                                  ErrorLine(c.position, c.status, c.message + (L"---: " + reason)));
    EXPECT_EQ(test::ReadFileBytes(job_.SourcePath()), frames);
    EXPECT_EQ(outcome.clip, frames);  // the second name of the source
  }
}

// The source cut short or grown by another process once the job has opened
// it: the walk meets the end where the file now ends, and the job fails with
// the reason instead of saving a clip that lacks the slice's end (or, on a
// cut that the walk would wait out, never ending).
TEST_F(JobRunnerTest, SourceThatChangesDuringTheJobFailsIt) {
  const Bytes frames = test::BuildFrames(8);
  const std::wstring line_end =
      L"read file failed!---: the source file changed while it was read\n";
  for (uint64_t new_size : {uint64_t(0), uint64_t(45), uint64_t(200)}) {
    SCOPED_TRACE(new_size);
    job_.SetSource(L"song.mp3", frames);
    bool resized = true;
    test::ClipWatch cut([&](ClipWriter::Step step, const std::wstring&) {
      if (step == ClipWriter::Step::BEFORE_CREATE)
        resized = test::ResizeFile(job_.SourcePath(), new_size);
    });
    const test::JobResult outcome = job_.Run();
    if (!resized) {
      // Windows keeps a file whose view the job maps as it is: the job cuts
      // what it opened.
      EXPECT_TRUE(outcome.Saved()) << outcome.errors;
      continue;
    }
    EXPECT_FALSE(outcome.Saved());
    EXPECT_EQ(outcome.status, STATUS_READ_FILE);
    ASSERT_GE(outcome.errors.size(), line_end.size());
    EXPECT_EQ(outcome.errors.substr(outcome.errors.size() - line_end.size()), line_end)
        << outcome.errors;
  }
}

}  // namespace
