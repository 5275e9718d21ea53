// ClipWriter: the clip file of a job.
//
// Bytes reach the clip three ways, all at the writer's own positions and
// whatever the source holds:
//   Write      the parser's own bytes (a new header frame, a pad, a chunk),
//              at the end of the clip;
//   CopyFrom   source bytes at a reader's cursor, which moves past them:
//              they go from the source file to the clip file by the
//              system's file-to-file copy (File::CopyRangeFrom), never
//              through the reader's window. Copies that follow each other
//              in the source (the frames of a walk) are gathered into one
//              run of up to kRunBytes and copied at once;
//   Patch      bytes put over ones written earlier (the header fields).
//
// The clip is written to a new temporary file beside its path, created
// without following links, and takes the path in one rename only in
// Finish, so the path holds the whole clip or what it held before. The
// first failure is kept with its reason, and nothing more is written after
// it. The writer sets no status: a failure prints one line on the error
// stream and gives false; the calling stage sets the code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

class MediaReader;

class ClipWriter {
 public:
  ClipWriter() = default;
  // Discards an unfinished clip.
  ~ClipWriter();
  ClipWriter(const ClipWriter&) = delete;
  ClipWriter& operator=(const ClipWriter&) = delete;

  // Starts the clip at `path` (discarding one still open). `source` is the
  // reader of the job's source: the clip must never take the source's path,
  // and a source that changes while the clip is written fails the clip.
  // Failure prints "Can't create file[%ls]!\n": the temporary file cannot
  // be created, `path` is the open source itself (by file identity), or
  // something other than a regular file or a link stands at `path` (a
  // folder, a FIFO, a device), which the clip must never replace.
  [[nodiscard]] bool Create(const std::wstring& path, MediaReader* source);
  bool IsOpen() const { return file_.IsOpen(); }

  // The write position: the bytes written so far; 0 without a clip.
  uint64_t Position() const { return position_; }

  // Appends `count` bytes (zeros when `bytes` is none). False once the clip
  // has failed (this write or an earlier one).
  bool Write(const void* bytes, uint64_t count);
  // Appends the `count` source bytes at the reader's cursor and moves the
  // cursor past them; gives the number copied, fewer when the source ends
  // first or a write fails (see Failed). The bytes wait in the run until it
  // holds kRunBytes, as bytes handed to Write wait in the file's write
  // buffer: a failure to write them shows at a later copy, Write, Patch or
  // Finish. A source that turns out shorter than its
  // size (cut while read) fails the clip (SourceChanged of the reader).
  uint64_t CopyFrom(MediaReader& reader, uint64_t count);
  // The most bytes a run gathers before it is copied.
  static constexpr uint64_t kRunBytes = 1048576;
  // A shorter run is written from the source's map when it has one.
  static constexpr uint64_t kSmallRunBytes = 65536;
  // Writes `count` bytes at clip `position` (inside what was written); the
  // write position stays. False on failure.
  [[nodiscard]] bool Patch(uint64_t position, const void* bytes, uint64_t count);

  // Flushes and closes the temporary file, then puts it in the place of the
  // clip path (a link there is replaced, never written through). A clip
  // with a failed write, a failed flush or close ("Flush file failed!\n"), a
  // clip path that has become the source or no regular file, or that cannot
  // be replaced ("Can't create file[%ls]!\n"), or a source that changed
  // while it was read ("Source file changed while it was read!\n") fails:
  // the temporary file is removed.
  [[nodiscard]] bool Finish();
  // Closes and removes the unfinished clip; the clip path stays as it was.
  void Discard();

  // True once the clip could not be made or a write to it failed.
  bool Failed() const { return error_ != 0 || refusal_ != Refusal::NONE; }
  // Why: the system's error number and text ("[28]No space left on
  // device"), or what was found at the path or of the source.
  std::wstring FailureReason() const;

  // Steps of making a clip at which a test may act as another process could
  // (plant a link, move the source), to play a race out in a fixed order;
  // the path is the clip path, except at BEFORE_DISCARD, where it is the
  // closed unfinished clip that is about to be removed (a test may read it).
  enum class Step { BEFORE_CREATE, BEFORE_RENAME, BEFORE_DISCARD };
  using StepHook = void (*)(Step step, const std::wstring& path);
  // For tests: `hook` is called at every step from then on; none to stop.
  static void SetStepHook(StepHook hook);

 private:
  // Why the clip cannot take its path, found by a look at the path (links
  // not followed) and at the source; NONE when it can.
  enum class Refusal { NONE, IS_SOURCE, IS_FOLDER, NOT_A_FILE, SOURCE_CHANGED };
  Refusal RefusalOf(const std::wstring& path);
  // Keeps the first refusal; gives whether the clip has failed.
  bool Refuse(Refusal refusal);
  void RecordError(int error_number);
  bool Rename();
  // Copies the gathered run; false when a write failed (the reason kept).
  // A run that the source ends inside is copied as far as it goes.
  bool CopyRun();

  platform::File file_;
  platform::TemporaryFileLock lock_;  // held on the temporary file
  MediaReader* source_ = nullptr;
  std::wstring path_;       // where the finished clip goes
  std::wstring temp_path_;  // the temporary file written meanwhile
  uint64_t position_ = 0;  // with the run's bytes
  // The run: source bytes [run_start_, run_start_ + run_bytes_) of
  // run_reader_'s source, not yet copied.
  MediaReader* run_reader_ = nullptr;
  uint64_t run_start_ = 0;
  uint64_t run_bytes_ = 0;
  int error_ = 0;  // the first failure's error number
  Refusal refusal_ = Refusal::NONE;
};
