#include "io/clip_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "io/media_reader.h"
#include "io/reader_fixture.h"
#include "platform/file.h"
#include "support/clip_steps.h"
#include "support/test_support.h"

namespace {

using test::Bytes;
using test::PatternBytes;
using test::SortedNames;
using test::TempDir;
using Names = std::vector<std::wstring>;

constexpr uint64_t kSmallBuffer = MediaReader::kMinimumBufferSize;
constexpr uint64_t kSmallCapacity = kSmallBuffer - MediaReader::kZeroTailBytes;

class ClipWriterTest : public ::testing::Test {
 protected:
  void Open(uint64_t size) {
    source_ = test::WritePatternFile(dir_, L"source.bin", size);
    clip_ = dir_.File(L"clip.bin");
    ASSERT_TRUE(reader_.SetBufferSize(kSmallBuffer));
    ASSERT_TRUE(reader_.OpenSource(source_));
    ASSERT_TRUE(writer_.Create(clip_, &reader_));
  }
  Bytes FinishAndReadClip() {
    EXPECT_TRUE(writer_.Finish());
    return test::ReadFileBytes(clip_);
  }

  TempDir dir_;
  std::wstring source_;
  std::wstring clip_;
  MediaReader reader_;
  ClipWriter writer_;
  test::ConsoleCapture console_;
};

TEST_F(ClipWriterTest, CopyOfZeroWritesNothing) {
  Open(100);
  reader_.Skip(10);
  EXPECT_EQ(writer_.CopyFrom(reader_, 0), 0u);
  EXPECT_EQ(reader_.Position(), 10u);
  EXPECT_EQ(writer_.Position(), 0u);
  EXPECT_TRUE(FinishAndReadClip().empty());
}

TEST_F(ClipWriterTest, CopyPastTheEndCopiesWhatExists) {
  Open(1000);
  reader_.Skip(900);
  EXPECT_EQ(writer_.CopyFrom(reader_, 5000), 100u);
  EXPECT_TRUE(reader_.AtEnd());
  EXPECT_EQ(reader_.Position(), 1000u);
  EXPECT_EQ(writer_.Position(), 100u);
  EXPECT_EQ(FinishAndReadClip(), PatternBytes(900, 100));
}

TEST_F(ClipWriterTest, CopySpanningManyWindows) {
  const uint64_t size = 20 * kSmallCapacity + 333;
  Open(size);
  reader_.Skip(77);
  const uint64_t count = 15 * kSmallCapacity + 4321;
  EXPECT_EQ(writer_.CopyFrom(reader_, count), count);
  EXPECT_EQ(reader_.Position(), 77 + count);
  EXPECT_EQ(writer_.Position(), count);
  EXPECT_EQ(writer_.CopyFrom(reader_, 10), 10u);
  EXPECT_EQ(FinishAndReadClip(), PatternBytes(77, count + 10));
}

// Bytes of the parser's own go in wherever it writes them, whatever the
// source holds around the cursor: at the very start of the source, in the
// middle of copies, zeros, and past the end of the source.
TEST_F(ClipWriterTest, OwnBytesGoInAnywhere) {
  Open(100);
  const uint8_t own[3] = {0xDE, 0xAD, 0xBE};
  ASSERT_TRUE(writer_.Write(own, 3));
  (void)writer_.CopyFrom(reader_, 10);
  ASSERT_TRUE(writer_.Write(nullptr, 5000));  // zeros, in several pieces
  (void)writer_.CopyFrom(reader_, 1000);
  ASSERT_TRUE(writer_.Write(own, 3));
  EXPECT_EQ(reader_.Position(), 100u);
  EXPECT_EQ(test::ReadFileBytes(source_), PatternBytes(0, 100));  // the source is untouched
  const Bytes expected = test::Concat({Bytes(own, own + 3), PatternBytes(0, 10), Bytes(5000, 0),
                                       PatternBytes(10, 90), Bytes(own, own + 3)});
  EXPECT_EQ(writer_.Position(), expected.size());
  EXPECT_EQ(FinishAndReadClip(), expected);
}

// Random copies, skips and writes of own bytes against a model of the clip.
TEST_F(ClipWriterTest, RandomCopiesAndWritesMatchAModel) {
  const uint64_t size = 12 * kSmallCapacity + 5;
  Open(size);
  Bytes model;
  uint64_t position = 0;
  std::mt19937_64 random(99);
  for (int step = 0; step < 400; ++step) {
    const uint64_t kind = random() % 4;
    const uint64_t count = random() % (step % 2 ? 300 : 2 * kSmallCapacity);
    if (kind <= 1) {
      const uint64_t copied = std::min(count, size - position);
      ASSERT_EQ(writer_.CopyFrom(reader_, count), copied);
      test::Append(model, PatternBytes(position, copied));
      position += copied;
    } else if (kind == 2) {
      reader_.Skip(int64_t(count));
      position = std::min(position + count, size);
    } else {
      const Bytes own(size_t(count % 64), uint8_t(step));
      ASSERT_TRUE(writer_.Write(own.data(), own.size()));
      test::Append(model, own);
    }
    ASSERT_EQ(reader_.Position(), position) << "step " << step;
    ASSERT_EQ(writer_.Position(), model.size()) << "step " << step;
  }
  EXPECT_EQ(FinishAndReadClip(), model);
}

TEST_F(ClipWriterTest, WithoutAClipNothingIsWritten) {
  source_ = test::WritePatternFile(dir_, L"source.bin", 1000);
  ASSERT_TRUE(reader_.OpenSource(source_));
  EXPECT_EQ(writer_.CopyFrom(reader_, 600), 0u);
  const uint8_t byte = 1;
  EXPECT_FALSE(writer_.Write(&byte, 1));
  EXPECT_FALSE(writer_.Patch(0, &byte, 1));
  EXPECT_EQ(writer_.Position(), 0u);
  EXPECT_FALSE(writer_.Finish());
  writer_.Discard();
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"source.bin"}));
}

TEST_F(ClipWriterTest, PatchWritesAtAnOffsetAndKeepsThePosition) {
  Open(100);
  (void)writer_.CopyFrom(reader_, 50);
  const uint8_t patch[3] = {0xA1, 0xA2, 0xA3};
  ASSERT_TRUE(writer_.Patch(10, patch, 3));
  EXPECT_EQ(writer_.Position(), 50u);
  (void)writer_.CopyFrom(reader_, 10);
  Bytes expected = PatternBytes(0, 60);
  std::copy(patch, patch + 3, expected.begin() + 10);
  EXPECT_EQ(FinishAndReadClip(), expected);
}

// A clip started while another is unfinished discards the first.
TEST_F(ClipWriterTest, SecondClipDiscardsTheFirst) {
  Open(100);
  (void)writer_.CopyFrom(reader_, 20);
  std::wstring second = dir_.File(L"second.bin");
  ASSERT_TRUE(writer_.Create(second, &reader_));
  (void)writer_.CopyFrom(reader_, 5);
  ASSERT_TRUE(writer_.Finish());
  EXPECT_FALSE(platform::PathExists(clip_));
  EXPECT_EQ(test::ReadFileBytes(second), PatternBytes(20, 5));
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"second.bin", L"source.bin"}));
}

// Paths that cannot be created print the create line with the path.
TEST_F(ClipWriterTest, ClipThatCannotBeCreated) {
  source_ = test::WritePatternFile(dir_, L"source.bin", 10);
  std::vector<std::wstring> paths = {
      dir_.File(L"missing") + L"/clip.mp3",  // a directory that does not exist
      source_ + L"/clip.mp3",                // a "directory" that is a file
  };
  // NOTE: the tests run as root, where a directory's missing write permission
  // stops nothing; /proc is a directory that no one can create files in.
  if (platform::IsDirectory(L"/proc")) paths.push_back(L"/proc/clip.mp3");
  for (const std::wstring& path : paths) {
    console_.Clear();
    EXPECT_FALSE(writer_.Create(path, &reader_));
    EXPECT_EQ(console_.Errors(), L"Can't create file[" + path + L"]!\n");
    EXPECT_FALSE(writer_.IsOpen());
    EXPECT_EQ(writer_.Position(), 0u);
  }
  ASSERT_TRUE(reader_.OpenSource(source_));
  EXPECT_EQ(writer_.CopyFrom(reader_, 5), 0u);  // writes nothing
  EXPECT_FALSE(writer_.Finish());
}

// A folder, a FIFO or a device at the clip path is never replaced by the
// clip, whether it stood there from the start or was put there while the
// clip was written; the unfinished clip goes.
TEST_F(ClipWriterTest, ClipPathThatIsNoRegularFileIsLeftAlone) {
  struct Case {
    const char* what;
    bool (*make)(const std::wstring& path);
    platform::PathKind kind;
    std::wstring reason;
  };
  const std::wstring kNotAFile = L"the clip path is not a regular file (a FIFO, device or socket)";
  const Case cases[] = {
      {"folder", platform::MakeDirectory, platform::PathKind::DIRECTORY,
       L"[" + std::to_wstring(EISDIR) + L"]" + platform::ErrorText(EISDIR)},
      {"fifo", platform::MakeFifo, platform::PathKind::OTHER, kNotAFile},
      {"device", platform::MakeNullDeviceNode, platform::PathKind::OTHER, kNotAFile},
  };
  source_ = test::WritePatternFile(dir_, L"source.bin", 1000);
  for (const Case& c : cases) {
    for (bool planted_while_writing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (planted_while_writing ? " planted" : " there"));
      clip_ = dir_.File(L"clip.bin");
      if (!planted_while_writing && !c.make(clip_)) continue;  // none of these here
      bool made = !planted_while_writing;
      test::ClipWatch plant([&](ClipWriter::Step step, const std::wstring& path) {
        if (planted_while_writing && step == ClipWriter::Step::BEFORE_RENAME)
          made = c.make(path);
      });
      MediaReader reader;
      ClipWriter writer;
      ASSERT_TRUE(reader.OpenSource(source_));
      const bool created = writer.Create(clip_, &reader);
      EXPECT_EQ(created, planted_while_writing);
      (void)writer.CopyFrom(reader, 300);
      if (created) {
        const bool closed = writer.Finish();  // plants the node
        EXPECT_EQ(closed, !made);
      }
      if (made) {
        EXPECT_EQ(platform::EntryKindOf(clip_), c.kind);
        EXPECT_EQ(writer.FailureReason(), c.reason);
      }
      writer.Discard();
      // The source and what stands at the clip path (the node, or the clip
      // where none could be planted), and no temporary file.
      EXPECT_EQ(SortedNames(dir_.Path()).size(), 2u);
      if (c.kind == platform::PathKind::DIRECTORY)
        platform::RemoveTree(clip_);
      else
        platform::RemoveFile(clip_);
    }
  }
}

// ---- A clip appears whole or not at all ------------------------------------

TEST_F(ClipWriterTest, ClipAppearsAtItsPathOnlyWhenClosed) {
  Open(1000);
  (void)writer_.CopyFrom(reader_, 600);
  EXPECT_FALSE(platform::PathExists(clip_));
  EXPECT_EQ(SortedNames(dir_.Path()).size(), 2u);  // the source and the unfinished clip
  EXPECT_EQ(FinishAndReadClip(), PatternBytes(0, 600));
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"clip.bin", L"source.bin"}));
}

// An unfinished clip never costs the file that was at its path.
TEST_F(ClipWriterTest, DiscardLeavesTheClipPathAsItWas) {
  const Bytes kept = {1, 2, 3};
  for (bool existing : {false, true}) {
    if (existing) {
      ASSERT_TRUE(test::WriteFileBytes(dir_.File(L"clip.bin"), kept));
    }
    {
      MediaReader reader;
      ClipWriter writer;
      Open(1000);
      (void)writer_.CopyFrom(reader_, 600);
      writer_.Discard();
      ASSERT_TRUE(reader.OpenSource(source_));  // a reader that dies unfinished
      ASSERT_TRUE(writer.Create(clip_, &reader));
      (void)writer.CopyFrom(reader, 10);
    }
    EXPECT_EQ(platform::PathExists(clip_), existing);
    if (existing) {
      EXPECT_EQ(test::ReadFileBytes(clip_), kept);
    }
    EXPECT_EQ(SortedNames(dir_.Path()).size(), existing ? 2u : 1u);
    EXPECT_EQ(test::ReadFileBytes(source_), PatternBytes(0, 1000));
  }
}

TEST_F(ClipWriterTest, ClipPathThatIsTheSourceIsRefused) {
  source_ = test::WritePatternFile(dir_, L"source.bin", 100);
  const std::wstring hard_link = dir_.File(L"second name.bin");
  ASSERT_TRUE(platform::MakeHardLink(source_, hard_link));
  ASSERT_TRUE(reader_.OpenSource(source_));
  for (const std::wstring& path : {source_, hard_link}) {
    console_.Clear();
    EXPECT_FALSE(writer_.Create(path, &reader_));
    EXPECT_EQ(console_.Errors(), L"Can't create file[" + path + L"]!\n");
    EXPECT_TRUE(writer_.Failed());
    EXPECT_EQ(writer_.FailureReason(), L"the clip path names the source file");
  }
  EXPECT_EQ(writer_.CopyFrom(reader_, 100), 0u);
  EXPECT_FALSE(writer_.Finish());
  EXPECT_EQ(test::ReadFileBytes(source_), PatternBytes(0, 100));
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"second name.bin", L"source.bin"}));
}

// A link at the clip path is replaced by the clip; what it pointed at (the
// source, another file) keeps its bytes, even when the link is planted after
// the clip was started.
TEST_F(ClipWriterTest, LinkAtTheClipPathIsReplacedNeverWrittenThrough) {
  const std::wstring victim = dir_.File(L"victim.txt");
  ASSERT_TRUE(test::WriteFileBytes(victim, {7, 7, 7}));
  source_ = test::WritePatternFile(dir_, L"source.bin", 1000);
  clip_ = dir_.File(L"clip.bin");
  if (!platform::MakeSymbolicLink(victim, clip_)) GTEST_SKIP() << "no symbolic links here";
  for (const std::wstring& target : {victim, source_}) {
    for (ClipWriter::Step planted_at :
         {ClipWriter::Step::BEFORE_CREATE, ClipWriter::Step::BEFORE_RENAME}) {
      platform::RemoveFile(clip_);
      test::ClipWatch plant([&](ClipWriter::Step step, const std::wstring& path) {
        if (step == planted_at) {
          ASSERT_TRUE(platform::MakeSymbolicLink(target, path));
        }
      });
      MediaReader reader;
      ClipWriter writer;
      ASSERT_TRUE(reader.OpenSource(source_));
      ASSERT_TRUE(writer.Create(clip_, &reader));
      (void)writer.CopyFrom(reader, 300);
      EXPECT_TRUE(writer.Finish());
      EXPECT_EQ(platform::EntryKindOf(clip_), platform::PathKind::REGULAR);
      EXPECT_EQ(test::ReadFileBytes(clip_), PatternBytes(0, 300));
      EXPECT_EQ(test::ReadFileBytes(victim), (Bytes{7, 7, 7}));
      EXPECT_EQ(test::ReadFileBytes(source_), PatternBytes(0, 1000));
    }
  }
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"clip.bin", L"source.bin", L"victim.txt"}));
}

// The source given a second name at the clip path just before the rename:
// the job fails and the source, under both names, keeps its bytes.
TEST_F(ClipWriterTest, ClipPathThatBecameTheSourceBeforeTheRenameIsRefused) {
  Open(1000);
  test::ClipWatch move([this](ClipWriter::Step step, const std::wstring& path) {
    if (step == ClipWriter::Step::BEFORE_RENAME) {
      ASSERT_TRUE(platform::MakeHardLink(source_, path));
    }
  });
  (void)writer_.CopyFrom(reader_, 300);
  EXPECT_FALSE(writer_.Finish());
  EXPECT_EQ(console_.Errors(), L"Can't create file[" + clip_ + L"]!\n");
  EXPECT_EQ(writer_.FailureReason(), L"the clip path names the source file");
  EXPECT_TRUE(reader_.HasSource());
  EXPECT_EQ(test::ReadFileBytes(source_), PatternBytes(0, 1000));
  EXPECT_EQ(test::ReadFileBytes(clip_), PatternBytes(0, 1000));
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"clip.bin", L"source.bin"}));
}

// Two writers of one path: each has its own file, the last to finish wins,
// and the path always holds one whole clip.
TEST_F(ClipWriterTest, TwoWritersOfOnePath) {
  Open(1000);
  MediaReader other;
  ClipWriter other_writer;
  ASSERT_TRUE(other.OpenSource(source_));
  ASSERT_TRUE(other_writer.Create(clip_, &other));
  other.Skip(500);
  (void)writer_.CopyFrom(reader_, 200);
  (void)other_writer.CopyFrom(other, 300);
  (void)writer_.CopyFrom(reader_, 200);
  ASSERT_TRUE(writer_.Finish());
  EXPECT_EQ(test::ReadFileBytes(clip_), PatternBytes(0, 400));
  ASSERT_TRUE(other_writer.Finish());
  EXPECT_EQ(test::ReadFileBytes(clip_), PatternBytes(500, 300));
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"clip.bin", L"source.bin"}));
}

// The source cut short or rewritten while the clip was written: the reader
// takes the end of the file where it now is (a walk that goes on asking for
// the bytes up to the old size would never finish), the clip is refused and
// its temporary file goes.
TEST_F(ClipWriterTest, SourceThatChangesWhileReadFailsTheClip) {
  enum class Change { CUT_SHORT, GROWN };
  for (Change change : {Change::CUT_SHORT, Change::GROWN}) {
    SCOPED_TRACE(change == Change::CUT_SHORT ? "cut short" : "grown");
    Open(8 * kSmallCapacity);
    (void)writer_.CopyFrom(reader_, int64_t(kSmallCapacity) / 2);
    if (change == Change::CUT_SHORT) {
      ASSERT_TRUE(test::ResizeFile(source_, 2 * kSmallCapacity));
    } else {
      ASSERT_TRUE(test::ResizeFile(source_, 9 * kSmallCapacity));
    }
    EXPECT_TRUE(reader_.SourceChanged());
    (void)writer_.CopyFrom(reader_, int64_t(10 * kSmallCapacity));
    EXPECT_TRUE(reader_.AtEnd());
    if (change == Change::CUT_SHORT) {
      EXPECT_EQ(reader_.Position(), 2 * kSmallCapacity);
      EXPECT_EQ(reader_.FileSize(), 2 * kSmallCapacity);
    }
    console_.Clear();
    EXPECT_FALSE(writer_.Finish());
    EXPECT_EQ(console_.Errors(), L"Source file changed while it was read!\n");
    EXPECT_EQ(writer_.FailureReason(), L"the source file changed while it was read");
    writer_.Discard();
    EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"source.bin"}));
  }
}

// A write the system refuses (a full disk, here injected) is remembered with
// its reason; nothing more is written and the clip is never finished.
TEST_F(ClipWriterTest, FailedWriteIsKeptWithItsReason) {
  Open(5 * kSmallCapacity);
  platform::WriteFault fault;
  fault.accepted_bytes = 1000;
  fault.error_number = ENOSPC;
  platform::InjectWriteFault(fault);
  (void)writer_.CopyFrom(reader_, 500);
  EXPECT_FALSE(writer_.Failed());
  (void)writer_.CopyFrom(reader_, int64_t(3 * kSmallCapacity));
  platform::ClearWriteFault();
  EXPECT_TRUE(writer_.Failed());
  EXPECT_EQ(writer_.FailureReason(), L"[" + std::to_wstring(ENOSPC) + L"]" +
                                             platform::ErrorText(ENOSPC));
  (void)writer_.CopyFrom(reader_, 100);
  EXPECT_FALSE(writer_.Finish());
  EXPECT_EQ(console_.Errors(), L"Can't create file[" + clip_ + L"]!\n");
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"source.bin"}));
}

TEST_F(ClipWriterTest, FailedFlushFinishesNothing) {
  const Bytes kept = {1, 2, 3};
  ASSERT_TRUE(test::WriteFileBytes(dir_.File(L"clip.bin"), kept));
  Open(1000);
  (void)writer_.CopyFrom(reader_, 1000);
  platform::WriteFault fault;
  fault.fail_flush = true;
  fault.error_number = EIO;
  platform::InjectWriteFault(fault);
  EXPECT_FALSE(writer_.Finish());
  platform::ClearWriteFault();
  EXPECT_EQ(console_.Errors(), L"Flush file failed!\n");
  EXPECT_EQ(writer_.FailureReason(),
            L"[" + std::to_wstring(EIO) + L"]" + platform::ErrorText(EIO));
  EXPECT_EQ(test::ReadFileBytes(clip_), kept);
  EXPECT_EQ(SortedNames(dir_.Path()), (Names{L"clip.bin", L"source.bin"}));
}

}  // namespace
