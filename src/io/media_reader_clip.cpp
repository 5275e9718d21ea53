// The clip side of MediaReader: the clip file is written only by the copy
// moves, straight from the window, and patched by the fix list at the end.
#include <cstring>

#include "core/console_log.h"
#include "io/media_reader.h"

bool MediaReader::CreateClip(const std::wstring& path) {
  if (clip_.IsOpen()) {
    (void)clip_.Flush();
    clip_.Close();
  }
  if (clip_.Open(path, platform::FileMode::WRITE_TRUNCATE)) return true;
  ConsoleLog::Error(L"Can't create file[%ls]!\n", path.c_str());
  return false;
}

bool MediaReader::Close() {
  bool clip_closed = true;
  if (clip_.IsOpen()) {
    if (!clip_.Flush()) {
      ConsoleLog::Error(L"Flush file failed!\n");
      return false;  // both stay open; the destructor tries again
    }
    // NOTE: a close that fails after a good flush still loses data the
    // system had not written; it is reported as the flush failure.
    clip_closed = clip_.Close();
  }
  if (source_.IsOpen()) source_.Close();
  EmptyWindow();
  if (!clip_closed) {
    ConsoleLog::Error(L"Flush file failed!\n");
    return false;
  }
  return true;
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

void MediaReader::WriteClip(uint64_t window_offset, uint64_t count) {
  if (clip_.IsOpen() && count > 0) (void)clip_.Write(window_ + window_offset, size_t(count));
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
  return ok && restored;
}
