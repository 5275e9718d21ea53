// MediaReader: the window over the source file, with a cursor and 64-bit
// positions. It only reads: the clip is written by the ClipWriter
// (io/clip_writer.h), which takes source bytes at the cursor with Take.
//
// The window holds the source bytes [read_position - window_bytes,
// read_position) at its start. A look that runs past the end of the source
// (or up to 1024 bytes past the window) sees zeros: each fill zeroes the
// 1024 bytes after the valid ones (the last 1024 bytes of the buffer are
// never filled), and a larger look past the end of the source zeroes what
// it covers. Nothing else of the buffer is cleared. The cursor never stands
// past the valid bytes.
//
//   Position() = read_position - window_bytes + cursor
//
// A fill reads what is needed: after a seek or a jump, the next look's bytes
// (at least kFirstFillBytes); then, while the reads go on in order, twice as
// much each time, up to the window's capacity. A move reads nothing.
//
// With UseSourceMap the window is a memory map of the whole source instead
// (platform/file_map.h): looks and moves read nothing at all, and a walk
// that looks at a few header bytes of each frame touches only their pages.
// Looks past the end see zeros as above. The pages far behind the cursor are
// let go as it moves on, so that a walk over a long source keeps few of
// them resident.
//
// The reader sets no status: a failure prints one line on the error stream
// and gives false; the calling stage sets the code.
#pragma once

#include <cstdint>
#include <string>

#include "io/buffer_size.h"
#include "platform/file.h"
#include "platform/file_map.h"

enum class SeekFrom { FROM_START, FROM_END };

class MediaReader {
 public:
  static constexpr uint64_t kDefaultBufferSize = io::kDefaultBufferBytes;
  static constexpr uint64_t kMinimumBufferSize = io::kMinimumBufferBytes;
  // The zero tail of the buffer that no fill touches.
  static constexpr uint64_t kZeroTailBytes = 1024;
  // Bytes kept before the target of a long backward move.
  static constexpr uint64_t kBackMarginBytes = 2048;
  // The first fill after a seek or a jump reads at least this much.
  static constexpr uint64_t kFirstFillBytes = 65536;
  // With a map: the pages more than this far behind the cursor are let go,
  // in steps of this size.
  static constexpr uint64_t kMapKeptBehindBytes = 1048576;
  // With a map and a walk's read-ahead (SetReadAhead): once the pages
  // mapped ahead of the cursor come within kMapAheadBytes of it, the next
  // kMapPopulateBytes are mapped, one system call where page faults would
  // take dozens. A HEADERS walk also has the header kHeadersAhead frames on
  // fetched into the processor's cache at every frame.
  static constexpr uint64_t kMapAheadBytes = 8192;
  static constexpr uint64_t kMapPopulateBytes = 262144;
  static constexpr uint64_t kHeadersAhead = 8;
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
  // Map the next sources opened, where the system can (else they are read
  // through the window as usual). Off by default.
  void UseSourceMap(bool use) { use_map_ = use; }
  bool IsMapped() const { return map_.IsMapped(); }
  // What a mapped reader reads ahead of the cursor while it moves on in
  // small steps. A copy (NONE, the default) needs nothing: the system copies
  // from the file, and pages mapped ahead would only fill the memory. A
  // walk that reads every byte (a FLAC frame search: BYTES) has its pages
  // mapped ahead. A walk that looks at a few header bytes every few hundred
  // (MPEG audio, ADTS: HEADERS) also has them fetched into the processor's
  // cache, since they lie too far apart for the processor to guess and it
  // would wait on memory at every frame.
  enum class ReadAhead { NONE, BYTES, HEADERS };
  void SetReadAhead(ReadAhead read_ahead) { read_ahead_ = read_ahead; }
  // Opens the source (closing one already open and emptying the window) and
  // measures its size; the window stays empty until the first read. Failure
  // prints "File[%ls] not exist OR can't be opend!\n".
  [[nodiscard]] bool OpenSource(const std::wstring& path);
  // Closes the source and empties the window; the window stays allocated
  // until the reader dies.
  void Close();
  bool HasSource() const { return source_.IsOpen(); }
  // The identity of the open source (unknown without one).
  const platform::FileIdentity& SourceIdentity() const { return source_identity_; }

  // --- Positions --------------------------------------------------------
  // Source position of the cursor; 0 without a source.
  uint64_t Position() const {
    return source_.IsOpen() ? read_position_ - window_bytes_ + cursor_ : 0;
  }
  // The source's size as measured at the open, or less once a read found
  // the file cut short (see SourceChanged).
  uint64_t FileSize() const { return file_size_; }
  // True once the source is seen to have changed since it was opened: a
  // read ended before the measured size (the file was cut while the job
  // ran), or its size or last write time differ now. The walk then meets
  // the end of the media where the file now ends; the job must fail. Once
  // seen, the change is kept, also after the source is closed.
  bool SourceChanged();
  // For a copy that went around the window and found the source ending at
  // `position`, before FileSize(): the source changed (SourceChanged), its
  // size is now `position` and the cursor stands at most there.
  void NoteSourceEnd(uint64_t position);
  // The `count` source bytes at `position` where the source is mapped and
  // holds them all; else none. Valid until the source is closed.
  const uint8_t* MappedBytes(uint64_t position, uint64_t count) const {
    return map_.IsMapped() && position <= window_bytes_ && count <= window_bytes_ - position
               ? window_ + position
               : nullptr;
  }
  // The open source itself, for copies that go from file to file.
  platform::File& SourceFile() { return source_; }
  int64_t DistanceFrom(uint64_t position) const { return int64_t(Position() - position); }
  // True once the cursor has passed the last byte of the source.
  bool AtEnd() const { return read_position_ >= file_size_ && cursor_ >= window_bytes_; }

  // --- Looking (the cursor does not move) -------------------------------
  // Pointer to cursor + offset with `count` bytes from there in the window,
  // refilling when needed. A look larger than the window grows the window
  // for it, so the pointer is always backed by `count` readable bytes (zeros
  // past the end of the source). Valid until the next move or refill.
  // NOTE: once the window exists (after a Seek that succeeded or a look
  // that gave a pointer), a look of at most WindowCapacity() bytes (never
  // less than 64512) cannot fail, and its result needs no check. Only the
  // first look, which allocates the window, and a larger look, which grows
  // it, can give none (after the "Memory not enough" line).
  const uint8_t* PeekAt(uint64_t offset, uint64_t count) {
    // A frame walk looks at a few header bytes at every frame: those inside
    // the window cost no call.
    if (window_ != nullptr && offset <= Available() && count <= Available() - offset)
      return window_ + cursor_ + offset;
    return PeekBeyondWindow(offset, count);
  }
  const uint8_t* Peek(uint64_t count) { return PeekAt(0, count); }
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

  // --- Taking bytes --------------------------------------------------------
  // The source bytes at the cursor, as many as the window holds up to `max`
  // (refilled from the cursor when it holds none), with the cursor moved past
  // them; *got tells how many. None (and 0) at the end of the source. Valid
  // until the next move or refill.
  const uint8_t* Take(uint64_t max, uint64_t* got);

 private:
  const uint8_t* PeekBeyondWindow(uint64_t offset, uint64_t count);
  [[nodiscard]] bool Fill(uint64_t keep, uint64_t count);
  // Keeps the window bytes from `keep_start` on and reads after them, at
  // least `need` bytes after the cursor where the source has them.
  [[nodiscard]] bool RefillFrom(uint64_t keep_start, uint64_t need);
  void WindowOverMap();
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
  void Advance(int64_t count);
  void ForwardJump(uint64_t count);
  // The next refill's size: at least `need`, else the growing fill size.
  uint64_t NextFillBytes(uint64_t keep, uint64_t need);
  // Zeros for a look that ends at window offset `end`, past the valid bytes.
  void ZeroUpTo(uint64_t end);
  // A look past the end of a mapped source: its bytes, then zeros, in
  // storage of the reader's own. None without the memory.
  const uint8_t* PastEndOfMap(uint64_t offset, uint64_t count);
  void ReleaseBehind();
  void MapAhead(uint64_t moved);
  // Fetches the bytes where the header kHeadersAhead frames on should be.
  void PrefetchHeaderAhead(uint64_t moved);
  void ReloadAround(uint64_t target);
  // The same move the other way: -count, INT64_MAX for INT64_MIN.
  static int64_t Opposite(int64_t count) { return count == INT64_MIN ? INT64_MAX : -count; }

  platform::File source_;
  platform::FileIdentity source_identity_;
  platform::FileStamp source_stamp_;  // at the open
  bool source_changed_ = false;        // a read ended early, or the stamp changed
  uint8_t* window_ = nullptr;         // buffer_, or the map's bytes
  uint8_t* buffer_ = nullptr;         // the read window, allocated_ bytes, owned
  platform::FileMap map_;
  bool use_map_ = false;
  ReadAhead read_ahead_ = ReadAhead::NONE;
  uint8_t* past_end_ = nullptr;       // storage of PastEndOfMap, owned
  uint64_t past_end_bytes_ = 0;
  uint64_t released_to_ = 0;          // map pages before this were let go
  uint64_t mean_move_x16_ = 0;        // 16 x the recent small moves' mean (HEADERS)
  uint64_t populated_to_ = 0;         // map pages before this were asked in
  uint64_t zeroed_to_ = 0;            // window bytes [window_bytes_, zeroed_to_) are zero
  uint64_t next_fill_ = kFirstFillBytes;
  uint64_t cursor_ = 0;               // offset of the next unread byte
  uint64_t buffer_size_ = kDefaultBufferSize;
  uint64_t window_capacity_ = kDefaultBufferSize - kZeroTailBytes;
  uint64_t allocated_ = 0;            // window_capacity_ + kZeroTailBytes once allocated
  uint64_t file_size_ = 0;
  uint64_t window_bytes_ = 0;
  uint64_t read_position_ = 0;
  uint64_t file_position_ = 0;        // the source stream's position
};
