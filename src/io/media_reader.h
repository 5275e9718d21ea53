// MediaReader: the window over the source file, with a cursor and 64-bit
// positions, that also owns the clip file.
//
// The window holds the source bytes [read_position - window_bytes,
// read_position) at its start; every byte after them up to the end of the
// buffer is zero after each fill, and the last 1024 bytes of the buffer are
// never filled, so a look that runs past the end of the source (or slightly
// past the window) sees zeros. The cursor never stands past the valid bytes.
//
//   Position() = read_position - window_bytes + cursor
//
// The clip is written only by the copy moves: SkipCopy writes the source
// bytes the cursor passes over, as they stand in the window (a parser may
// change them first through Peek or Poke). The reader sets no status: a
// failure prints one line on the error stream and gives false; the calling
// stage sets the code.
#pragma once

#include <cstdint>
#include <string>

#include "io/buffer_size.h"
#include "platform/file.h"

enum class SeekFrom { FROM_START, FROM_END };

class MediaReader {
 public:
  static constexpr uint64_t kDefaultBufferSize = io::kDefaultBufferBytes;
  static constexpr uint64_t kMinimumBufferSize = io::kMinimumBufferBytes;
  // The zero tail of the buffer that no fill touches.
  static constexpr uint64_t kZeroTailBytes = 1024;
  // Bytes kept before the target of a long backward move.
  static constexpr uint64_t kBackMarginBytes = 2048;
  // Share of the window (1/n) that a look-ahead refill (Search, PeekAt)
  // keeps behind the cursor, so that stepping back to where a frame search
  // began stays in memory.
  static constexpr uint64_t kSearchHistoryShare = 8;

  MediaReader() = default;
  ~MediaReader();
  MediaReader(const MediaReader&) = delete;
  MediaReader& operator=(const MediaReader&) = delete;

  // --- Opening and closing --------------------------------------------
  // False, changing nothing, below 65536. Effective before the first fill
  // only; later calls change nothing and give true.
  [[nodiscard]] bool SetBufferSize(uint64_t size);
  uint64_t BufferSize() const { return buffer_size_; }
  // The most source bytes one fill reads: the buffer less its zero tail. A
  // look larger than the window grows both.
  uint64_t WindowCapacity() const { return window_capacity_; }
  // Opens the source (closing one already open and emptying the window) and
  // measures its size; the window stays empty until the first read. Failure
  // prints "File[%ls] not exist OR can't be opend!\n".
  [[nodiscard]] bool OpenSource(const std::wstring& path);
  // Starts the clip at `path` (finishing one already open). The clip is
  // written to a new temporary file beside `path`, created without
  // following links; nothing at `path` is touched until Close. Failure
  // prints "Can't create file[%ls]!\n": the temporary file cannot be
  // created, `path` is the open source itself (by file identity), or
  // something other than a regular file or a link stands at `path` (a
  // folder, a FIFO, a device), which the clip must never replace.
  [[nodiscard]] bool CreateClip(const std::wstring& path);
  // Finishes the clip, then closes the source: the temporary file is flushed
  // and closed and takes the place of the clip path in one step (a link
  // there is replaced, never written through), so that the path holds the
  // whole clip or what it held before. A clip with a failed write, a failed
  // flush or close ("Flush file failed!\n"), a clip path that has become
  // the source, no regular file, or cannot be replaced ("Can't create
  // file[%ls]!\n"), or a source that changed while it was read fails: the
  // temporary file is removed and the source stays open. The window stays
  // allocated until the reader dies.
  [[nodiscard]] bool Close();
  // Closes both files and removes the unfinished clip; the clip path is
  // left as it was. The destructor discards.
  void Discard();
  bool HasSource() const { return source_.IsOpen(); }
  bool HasClip() const { return clip_.IsOpen(); }

  // Steps of making a clip at which a test may act as another process could
  // (plant a link, move the source), to play a race out in a fixed order;
  // the path is the clip path, except at BEFORE_DISCARD, where it is the
  // closed unfinished clip that is about to be removed (a test may read it).
  enum class ClipStep { BEFORE_CREATE, BEFORE_RENAME, BEFORE_DISCARD };
  using ClipStepHook = void (*)(ClipStep step, const std::wstring& path);
  // For tests: `hook` is called at every step from then on; none to stop.
  static void SetClipStepHook(ClipStepHook hook);

  // --- Positions --------------------------------------------------------
  // Source position of the cursor; 0 without a source.
  uint64_t Position() const;
  // The source's size as measured at the open, or less once a read found
  // the file cut short (see SourceChanged).
  uint64_t FileSize() const { return file_size_; }
  // True once the source is seen to have changed since it was opened: a
  // read ended before the measured size (the file was cut while the job
  // ran), or its size or last write time differ now. The walk then meets
  // the end of the media where the file now ends; the job must fail. Once
  // seen, the change is kept, also after the source is closed.
  bool SourceChanged();
  int64_t DistanceFrom(uint64_t position) const { return int64_t(Position() - position); }
  // True once the cursor has passed the last byte of the source.
  bool AtEnd() const;

  // --- Looking (the cursor does not move) -------------------------------
  // Pointer to cursor + offset with `count` bytes from there in the window,
  // refilling when needed. A look larger than the window grows the window
  // for it, so the pointer is always backed by `count` readable bytes (zeros
  // past the end of the source). Valid until the next move or refill; the
  // bytes are writable and a later SkipCopy copies them as they then are.
  // NOTE: once the window exists (after a Seek that succeeded or a look
  // that gave a pointer), a look of at most WindowCapacity() bytes (never
  // less than 64512) cannot fail, and its result needs no check. Only the
  // first look, which allocates the window, and a larger look, which grows
  // it, can give none (after the "Memory not enough" line).
  uint8_t* PeekAt(uint64_t offset, uint64_t count);
  uint8_t* Peek(uint64_t count) { return PeekAt(0, count); }
  // Values at the cursor; 0 when the window cannot be had.
  uint8_t PeekU8();
  uint16_t PeekU16BE();
  uint32_t PeekU32BE();
  uint32_t PeekU32LE();
  // The bit field starting `bit_offset` bits after the first bit of the
  // cursor byte (MSB first), `bit_count` bits (1 to 64, with
  // bit_offset % 8 + bit_count <= 64); 0 for any other request.
  uint64_t PeekBits(uint32_t bit_offset, uint32_t bit_count);
  // Copies count bytes from the cursor into caller storage; gives it.
  void* CopyOut(void* destination, uint64_t count);
  // Copies caller bytes over the window bytes at the cursor (the source file
  // is not changed) and gives the pointer; the cursor does not move.
  uint8_t* Poke(const void* bytes, uint64_t count);
  // Looks for the pattern at and after the cursor, at most `limit` start
  // positions; a match lies wholly inside the source. Match: the cursor
  // rests on it, true. Else the cursor has moved past every examined
  // position (at most to the end of the source), false.
  [[nodiscard]] bool Search(const uint8_t* pattern, uint64_t length, uint64_t limit);

  // --- Moving -----------------------------------------------------------
  // Forward for count >= 0, else Back(-count). Past the end the cursor rests
  // at the end of the source, on zeros; before the start, at the start.
  void Skip(int64_t count);
  void Back(int64_t count);
  // To offset from the start, or to FileSize() + offset from the end. A
  // target before the start fails and moves nothing; one past the end puts
  // the cursor at the end.
  [[nodiscard]] bool Seek(int64_t offset, SeekFrom origin);
  // Back(Position() - position): works in both directions.
  void SeekTo(uint64_t position);
  uint8_t ReadU8();
  uint16_t ReadU16BE();
  uint32_t ReadU32LE();

  // --- The clip -----------------------------------------------------------
  // The clip's write position, 0 without a clip.
  uint64_t ClipPosition();
  // Moves forward by count and writes the bytes passed over to the clip
  // straight from the window (count < 0: BackCopy(-count)). Stops at the end
  // of the source. Write results are not checked here: compare
  // ClipPosition() before and after.
  void SkipCopy(int64_t count);
  // Moves back by count and moves the clip's write position back as well
  // (not below 0), so the next copy overwrites what was copied last.
  void BackCopy(int64_t count);
  // Writes `count` bytes at absolute clip `offset` (the fix list's patches);
  // the clip's write position is restored afterwards. False on failure.
  [[nodiscard]] bool PatchClip(uint64_t offset, const uint8_t* bytes, uint64_t count);
  // True once the clip could not be made or a write to it failed; the copies
  // write nothing more from then on. The reason: the system's error number
  // and text ("[28]No space left on device"), or what was found.
  bool ClipFailed() const { return clip_error_ != 0 || clip_refusal_ != ClipRefusal::NONE; }
  std::wstring ClipFailureReason() const;

 private:
  [[nodiscard]] bool Fill(uint64_t keep, uint64_t count);
  [[nodiscard]] bool RefillFrom(uint64_t keep_start);
  [[nodiscard]] bool RefillKeepingHistory(uint64_t need);
  [[nodiscard]] bool EnsureWindow();
  [[nodiscard]] bool GrowWindow(uint64_t capacity);
  [[nodiscard]] bool SeekSource(uint64_t position);
  bool SourceExhausted() const;
  // Source bytes remain after the window.
  bool MoreSource() const { return source_.IsOpen() && read_position_ < file_size_; }
  uint64_t Available() const { return window_bytes_ - cursor_; }
  void EmptyWindow();
  void ParkAt(uint64_t position);
  void Advance(int64_t count, bool copy);
  void ForwardJump(uint64_t count);
  void ForwardCopy(uint64_t count);
  void ReloadAround(uint64_t target);
  void MoveClipBack(uint64_t count);
  void WriteClip(uint64_t window_offset, uint64_t count);
  [[nodiscard]] bool FinishClip();
  void DiscardClip();
  // Why the clip cannot take its path, found by a look at the path (links
  // not followed) and at the source; NONE when it can.
  enum class ClipRefusal { NONE, IS_SOURCE, IS_FOLDER, NOT_A_FILE, SOURCE_CHANGED };
  ClipRefusal RefusalOf(const std::wstring& path);
  // Keeps the first refusal; gives whether the clip has failed.
  bool Refuse(ClipRefusal refusal);
  void RecordClipError(int error_number);
  // The same move the other way: -count, INT64_MAX for INT64_MIN.
  static int64_t Opposite(int64_t count) { return count == INT64_MIN ? INT64_MAX : -count; }

  platform::File source_;
  platform::FileIdentity source_identity_;
  platform::FileStamp source_stamp_;  // at the open
  bool source_changed_ = false;        // a read ended early, or the stamp changed
  platform::File clip_;
  platform::TemporaryFileLock clip_lock_;  // held on the temporary file
  std::wstring clip_path_;       // where the finished clip goes
  std::wstring clip_temp_path_;  // the temporary file written meanwhile
  int clip_error_ = 0;           // the first failure's error number
  ClipRefusal clip_refusal_ = ClipRefusal::NONE;
  uint8_t* window_ = nullptr;         // allocated_ bytes, owned
  uint64_t cursor_ = 0;               // offset of the next unread byte
  uint64_t buffer_size_ = kDefaultBufferSize;
  uint64_t window_capacity_ = kDefaultBufferSize - kZeroTailBytes;
  uint64_t allocated_ = 0;            // window_capacity_ + kZeroTailBytes once allocated
  uint64_t file_size_ = 0;
  uint64_t window_bytes_ = 0;
  uint64_t read_position_ = 0;
  uint64_t file_position_ = 0;        // the source stream's position
};
