#include "io/clip_writer.h"

#include <algorithm>
#include <cassert>
#include <cerrno>

#include "core/console_log.h"
#include "io/media_reader.h"

namespace {

ClipWriter::StepHook step_hook = nullptr;

void RunStep(ClipWriter::Step step, const std::wstring& path) {
  if (step_hook != nullptr) step_hook(step, path);
}

// "[28]No space left on device"
std::wstring ErrorReason(int error_number) {
  return L"[" + std::to_wstring(error_number) + L"]" + platform::ErrorText(error_number);
}

// Zeros are written from here, a piece at a time.
constexpr uint64_t kZeroPieceBytes = 4096;

}  // namespace

void ClipWriter::SetStepHook(StepHook hook) { step_hook = hook; }

ClipWriter::~ClipWriter() { Discard(); }

bool ClipWriter::Create(const std::wstring& path, MediaReader* source) {
  Discard();
  source_ = source;
  position_ = 0;
  error_ = 0;
  refusal_ = Refusal::NONE;
  RunStep(Step::BEFORE_CREATE, path);
  if (!Refuse(RefusalOf(path))) {
    if (platform::CreateTemporaryBeside(path, &file_, &temp_path_)) {
      (void)lock_.Hold(temp_path_);
      path_ = path;
      return true;
    }
    RecordError(platform::LastErrorNumber());
  }
  ConsoleLog::Error(L"Can't create file[%ls]!\n", path.c_str());
  return false;
}

// After a failed write nothing more is written: the clip is lost anyway, and
// a full disk need not be asked again for every piece.
bool ClipWriter::Write(const void* bytes, uint64_t count) {
  if (!file_.IsOpen() || Failed() || !CopyRun()) return false;
  if (bytes == nullptr) {
    static const uint8_t kZeros[kZeroPieceBytes] = {};
    while (count > 0) {
      const uint64_t piece = count < kZeroPieceBytes ? count : kZeroPieceBytes;
      if (!Write(kZeros, piece)) return false;
      count -= piece;
    }
    return true;
  }
  if (count == 0) return true;
  const size_t written = file_.Write(bytes, size_t(count));
  position_ += written;
  if (written != count) RecordError(file_.ErrorNumber());
  return written == count;
}

uint64_t ClipWriter::CopyFrom(MediaReader& reader, uint64_t count) {
  if (!file_.IsOpen() || Failed() || !reader.HasSource()) return 0;
  const uint64_t start = reader.Position();
  const uint64_t size = reader.FileSize();
  const uint64_t bytes = count < size - std::min(start, size) ? count : size - std::min(start, size);
  if (bytes == 0) return 0;
  if (run_bytes_ > 0 && (run_reader_ != &reader || run_start_ + run_bytes_ != start) && !CopyRun())
    return 0;
  if (run_bytes_ == 0) {
    run_reader_ = &reader;
    run_start_ = start;
  }
  run_bytes_ += bytes;
  position_ += bytes;
  reader.Skip(int64_t(bytes));
  // A copy to the end of the source is made at once, so that a source cut
  // short shows in the reader before the caller goes on. NOTE: a write
  // fault injected by a test fails the copy that reaches it, as it fails
  // the Write that reaches it.
  if (run_bytes_ < kRunBytes && start + bytes < size && !file_.FaultWithin(run_bytes_))
    return bytes;
  const uint64_t before = position_;
  (void)CopyRun();
  // What the run came short by is taken from this copy's bytes.
  const uint64_t lost = before - position_;
  return lost < bytes ? bytes - lost : 0;
}

bool ClipWriter::CopyRun() {
  if (run_bytes_ == 0) return !Failed();
  MediaReader& reader = *run_reader_;
  const uint64_t wanted = run_bytes_;
  run_bytes_ = 0;
  // A short run between bytes of the parser's own (a format that rewrites
  // each frame's header) goes through the write buffer from the source's
  // map: a system call per frame would cost more than the bytes.
  const uint8_t* mapped = wanted < kSmallRunBytes ? reader.MappedBytes(run_start_, wanted) : nullptr;
  if (mapped != nullptr) {
    position_ -= wanted;
    return Write(mapped, wanted);
  }
  const uint64_t copied = file_.CopyRangeFrom(reader.SourceFile(), run_start_, wanted);
  if (copied == wanted) return true;
  position_ -= wanted - copied;
  if (file_.ErrorNumber() != 0) {
    RecordError(file_.ErrorNumber());
    return false;
  }
  // The source ends before its size: it was cut while the job ran. The
  // reader knows it now, and the clip is refused when it is finished.
  reader.NoteSourceEnd(run_start_ + copied);
  return true;
}

bool ClipWriter::Patch(uint64_t position, const void* bytes, uint64_t count) {
  if (!file_.IsOpen() || position > uint64_t(INT64_MAX) || !CopyRun()) return false;
  // A patch past what was written would grow the clip: a parser's fault.
  assert(position <= position_ && count <= position_ - position);
  const bool ok = file_.Seek(int64_t(position), platform::SeekOrigin::FROM_START) &&
                  file_.Write(bytes, size_t(count)) == count;
  const bool restored = file_.Seek(int64_t(position_), platform::SeekOrigin::FROM_START);
  if (!ok || !restored) RecordError(file_.ErrorNumber());
  return ok && restored;
}

// NOTE: the source is still open here, so its identity cannot have been
// reused by another file; a path that has become the source (a link, a
// rename) or something other than a file is refused rather than replaced.
bool ClipWriter::Finish() {
  if (!file_.IsOpen()) return false;
  (void)CopyRun();
  const bool written = !Failed();
  if (written && (!file_.Flush() || !file_.Close())) {
    RecordError(file_.ErrorNumber());
    ConsoleLog::Error(L"Flush file failed!\n");
    Discard();
    return false;
  }
  file_.Close();
  if (written && Rename()) return true;
  if (refusal_ == Refusal::SOURCE_CHANGED)
    ConsoleLog::Error(L"Source file changed while it was read!\n");
  else
    ConsoleLog::Error(L"Can't create file[%ls]!\n", path_.c_str());
  Discard();
  return false;
}

bool ClipWriter::Rename() {
  RunStep(Step::BEFORE_RENAME, path_);
  if (Refuse(RefusalOf(path_))) return false;
  if (!platform::RenameOver(temp_path_, path_)) {
    RecordError(platform::LastErrorNumber());
    return false;
  }
  lock_.Release();
  temp_path_.clear();
  path_.clear();
  return true;
}

// The run goes in before the close, as buffered bytes would: an unfinished
// clip holds every byte handed to it.
void ClipWriter::Discard() {
  if (file_.IsOpen()) (void)CopyRun();
  run_bytes_ = 0;
  file_.Close();
  if (!temp_path_.empty()) {
    RunStep(Step::BEFORE_DISCARD, temp_path_);
    if (!platform::RemoveFile(temp_path_)) {
      ConsoleLog::Error(L"Can't remove file[%ls]!\n", temp_path_.c_str());
    }
  }
  lock_.Release();
  temp_path_.clear();
  path_.clear();
}

// A link at the path is replaced by the rename, never written through; a
// folder, a FIFO or a device would be replaced by a regular file (as root
// even /dev/null), so they are refused.
ClipWriter::Refusal ClipWriter::RefusalOf(const std::wstring& path) {
  if (source_ != nullptr && source_->SourceChanged()) return Refusal::SOURCE_CHANGED;
  if (source_ != nullptr && source_->HasSource() &&
      platform::EntryIdentityOf(path) == source_->SourceIdentity()) {
    return Refusal::IS_SOURCE;
  }
  switch (platform::EntryKindOf(path)) {
    case platform::PathKind::DIRECTORY:
      return Refusal::IS_FOLDER;
    case platform::PathKind::OTHER:
      return Refusal::NOT_A_FILE;
    default:
      return Refusal::NONE;
  }
}

bool ClipWriter::Refuse(Refusal refusal) {
  if (refusal_ == Refusal::NONE) refusal_ = refusal;
  return Failed();
}

void ClipWriter::RecordError(int error_number) {
  if (error_ == 0) error_ = error_number != 0 ? error_number : EIO;
}

std::wstring ClipWriter::FailureReason() const {
  switch (refusal_) {
    case Refusal::IS_SOURCE:
      return L"the clip path names the source file";
    case Refusal::IS_FOLDER:
      return ErrorReason(EISDIR);
    case Refusal::NOT_A_FILE:
      return L"the clip path is not a regular file (a FIFO, device or socket)";
    case Refusal::SOURCE_CHANGED:
      return L"the source file changed while it was read";
    case Refusal::NONE:
      break;
  }
  return error_ != 0 ? ErrorReason(error_) : std::wstring();
}
