// The clip side of MediaReader: the clip file is written only by the copy
// moves, straight from the window, and patched by the fix list at the end.
#include <cerrno>
#include <cstring>

#include "core/console_log.h"
#include "io/media_reader.h"
#include "platform/file.h"

namespace {

MediaReader::ClipStepHook clip_step_hook = nullptr;

void RunClipStep(MediaReader::ClipStep step, const std::wstring& path) {
  if (clip_step_hook != nullptr) clip_step_hook(step, path);
}

// "[28]No space left on device"
std::wstring ErrorReason(int error_number) {
  return L"[" + std::to_wstring(error_number) + L"]" + platform::ErrorText(error_number);
}

}  // namespace

void MediaReader::SetClipStepHook(ClipStepHook hook) { clip_step_hook = hook; }

bool MediaReader::CreateClip(const std::wstring& path) {
  if (clip_.IsOpen()) (void)FinishClip();
  clip_error_ = 0;
  clip_refusal_ = ClipRefusal::NONE;
  RunClipStep(ClipStep::BEFORE_CREATE, path);
  if (!Refuse(RefusalOf(path))) {
    if (platform::CreateTemporaryBeside(path, &clip_, &clip_temp_path_)) {
      (void)clip_lock_.Hold(clip_temp_path_);
      clip_path_ = path;
      return true;
    }
    RecordClipError(platform::LastErrorNumber());
  }
  ConsoleLog::Error(L"Can't create file[%ls]!\n", path.c_str());
  return false;
}

bool MediaReader::Close() {
  if (clip_.IsOpen() && !FinishClip()) return false;  // the source stays open
  if (source_.IsOpen()) source_.Close();
  EmptyWindow();
  return true;
}

void MediaReader::Discard() {
  DiscardClip();
  if (source_.IsOpen()) source_.Close();
  EmptyWindow();
}

// NOTE: the source is still open here, so its identity cannot have been
// reused by another file; a path that has become the source (a link, a
// rename) or something other than a file is refused rather than replaced.
bool MediaReader::FinishClip() {
  const bool written = !ClipFailed();
  if (written && (!clip_.Flush() || !clip_.Close())) {
    RecordClipError(clip_.ErrorNumber());
    ConsoleLog::Error(L"Flush file failed!\n");
    DiscardClip();
    return false;
  }
  clip_.Close();
  if (written) {
    RunClipStep(ClipStep::BEFORE_RENAME, clip_path_);
    if (!Refuse(RefusalOf(clip_path_))) {
      if (platform::RenameOver(clip_temp_path_, clip_path_)) {
        clip_lock_.Release();
        clip_temp_path_.clear();
        clip_path_.clear();
        return true;
      }
      RecordClipError(platform::LastErrorNumber());
    }
  }
  if (clip_refusal_ == ClipRefusal::SOURCE_CHANGED)
    ConsoleLog::Error(L"Source file changed while it was read!\n");
  else
    ConsoleLog::Error(L"Can't create file[%ls]!\n", clip_path_.c_str());
  DiscardClip();
  return false;
}

void MediaReader::DiscardClip() {
  clip_.Close();
  if (!clip_temp_path_.empty()) {
    RunClipStep(ClipStep::BEFORE_DISCARD, clip_temp_path_);
    if (!platform::RemoveFile(clip_temp_path_)) {
      ConsoleLog::Error(L"Can't remove file[%ls]!\n", clip_temp_path_.c_str());
    }
  }
  clip_lock_.Release();
  clip_temp_path_.clear();
  clip_path_.clear();
}

// A link at the path is replaced by the rename, never written through; a
// folder, a FIFO or a device would be replaced by a regular file (as root
// even /dev/null), so they are refused.
MediaReader::ClipRefusal MediaReader::RefusalOf(const std::wstring& path) {
  if (SourceChanged()) return ClipRefusal::SOURCE_CHANGED;
  if (source_.IsOpen() && platform::EntryIdentityOf(path) == source_identity_)
    return ClipRefusal::IS_SOURCE;
  switch (platform::EntryKindOf(path)) {
    case platform::PathKind::DIRECTORY:
      return ClipRefusal::IS_FOLDER;
    case platform::PathKind::OTHER:
      return ClipRefusal::NOT_A_FILE;
    default:
      return ClipRefusal::NONE;
  }
}

bool MediaReader::Refuse(ClipRefusal refusal) {
  if (clip_refusal_ == ClipRefusal::NONE) clip_refusal_ = refusal;
  return ClipFailed();
}

void MediaReader::RecordClipError(int error_number) {
  if (clip_error_ == 0) clip_error_ = error_number != 0 ? error_number : EIO;
}

std::wstring MediaReader::ClipFailureReason() const {
  switch (clip_refusal_) {
    case ClipRefusal::IS_SOURCE:
      return L"the clip path names the source file";
    case ClipRefusal::IS_FOLDER:
      return ErrorReason(EISDIR);
    case ClipRefusal::NOT_A_FILE:
      return L"the clip path is not a regular file (a FIFO, device or socket)";
    case ClipRefusal::SOURCE_CHANGED:
      return L"the source file changed while it was read";
    case ClipRefusal::NONE:
      break;
  }
  return clip_error_ != 0 ? ErrorReason(clip_error_) : std::wstring();
}

uint64_t MediaReader::ClipPosition() {
  if (!clip_.IsOpen()) return 0;
  int64_t position = clip_.Tell();
  return position < 0 ? 0 : uint64_t(position);
}

void MediaReader::SkipCopy(int64_t count) {
  if (count >= 0)
    Advance(count, true);
  else
    BackCopy(Opposite(count));
}

void MediaReader::BackCopy(int64_t count) { Advance(Opposite(count), true); }

// After a failed write nothing more is written: the clip is lost anyway, and
// a full disk need not be asked again for every piece.
void MediaReader::WriteClip(uint64_t window_offset, uint64_t count) {
  if (!clip_.IsOpen() || count == 0 || ClipFailed()) return;
  if (clip_.Write(window_ + window_offset, size_t(count)) != count) {
    RecordClipError(clip_.ErrorNumber());
  }
}

// The clip's write position back by `count`, or to 0.
void MediaReader::MoveClipBack(uint64_t count) {
  if (!clip_.IsOpen()) return;
  uint64_t position = ClipPosition();
  (void)clip_.Seek(int64_t(count < position ? position - count : 0),
                   platform::SeekOrigin::FROM_START);
}

// A copy past the end of the window (count > the unread bytes).
void MediaReader::ForwardCopy(uint64_t count) {
  if (!MoreSource()) {
    // The source ends inside this window: copy what exists.
    WriteClip(cursor_, Available());
    cursor_ = window_bytes_;
    return;
  }
  if (count < window_capacity_) {
    // The piece fits in one window: refill from the cursor so the whole
    // piece, and any bytes changed ahead of the cursor, stay in memory
    // behind it afterwards (a BackCopy over it reads nothing).
    if (!RefillFrom(cursor_)) return;
    uint64_t piece = count < window_bytes_ ? count : window_bytes_;
    WriteClip(0, piece);
    cursor_ = piece;
    return;
  }
  // A long copy: the unread bytes, then whole windows, each written straight
  // from the buffer in one write.
  uint64_t remaining = count - Available();
  WriteClip(cursor_, Available());
  cursor_ = window_bytes_;
  while (remaining > 0 && MoreSource()) {
    if (!Fill(0, window_capacity_) || window_bytes_ == 0) return;
    uint64_t piece = remaining < window_bytes_ ? remaining : window_bytes_;
    WriteClip(0, piece);
    cursor_ = piece;
    remaining -= piece;
  }
}

bool MediaReader::PatchClip(uint64_t offset, const uint8_t* bytes, uint64_t count) {
  if (!clip_.IsOpen() || offset > uint64_t(INT64_MAX)) return false;
  int64_t back = clip_.Tell();
  if (back < 0) return false;
  bool ok = clip_.Seek(int64_t(offset), platform::SeekOrigin::FROM_START) &&
            clip_.Write(bytes, size_t(count)) == count;
  bool restored = clip_.Seek(back, platform::SeekOrigin::FROM_START);
  if (!ok || !restored) RecordClipError(clip_.ErrorNumber());
  return ok && restored;
}
