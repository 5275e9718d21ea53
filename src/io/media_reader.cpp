// The window, the cursor and reading.
#include "io/media_reader.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/console_log.h"
#include "io/byte_order.h"

namespace {

// The largest buffer the reader asks for: half the address space, so that
// offsets inside it always fit size_t (also on 32-bit targets).
constexpr uint64_t kLargestBufferBytes = uint64_t(SIZE_MAX / 2);
// A grown window is rounded up to this many bytes.
constexpr uint64_t kGrowStepBytes = 65536;
constexpr uint64_t kNoLimit = ~uint64_t(0);

uint64_t Smaller(uint64_t a, uint64_t b) { return a < b ? a : b; }

// A zero-filled buffer of `bytes`, or none after the memory line. It is
// freed with std::free.
uint8_t* AllocateBuffer(uint64_t bytes) {
  void* block = bytes <= kLargestBufferBytes ? std::calloc(size_t(bytes), 1) : nullptr;
  if (block == nullptr) ReportOutOfMemory(bytes);
  return static_cast<uint8_t*>(block);
}

}  // namespace

MediaReader::~MediaReader() {
  Close();
  std::free(buffer_);
  std::free(past_end_);
}

void MediaReader::Close() {
  if (source_.IsOpen()) source_.Close();
  EmptyWindow();
}

// --- Opening -------------------------------------------------------------

bool MediaReader::SetBufferSize(uint64_t size) {
  if (size < kMinimumBufferSize) return false;
  if (window_ != nullptr) return true;  // the window is already in use
  buffer_size_ = size;
  window_capacity_ = size - kZeroTailBytes;
  return true;
}

bool MediaReader::OpenSource(const std::wstring& path) {
  if (source_.IsOpen()) source_.Close();
  EmptyWindow();
  source_identity_ = platform::FileIdentity();
  source_changed_ = false;
  if (source_.Open(path, platform::FileMode::READ)) {
    source_identity_ = source_.Identity();
    source_stamp_ = source_.Stamp();
    int64_t size = -1;
    if (source_.Seek(0, platform::SeekOrigin::FROM_END)) size = source_.Tell();
    if (size >= 0 && source_.Seek(0, platform::SeekOrigin::FROM_START)) {
      file_size_ = uint64_t(size);
      if (use_map_ && map_.Map(source_, file_size_)) WindowOverMap();
      return true;
    }
    source_.Close();  // a stream without a size (a pipe, a device) is no source
  }
  ConsoleLog::Error(L"File[%ls] not exist OR can't be opend!\n", path.c_str());
  return false;
}

// No valid bytes, every position 0, the zero band at the buffer's start.
void MediaReader::EmptyWindow() {
  map_.Unmap();
  window_ = buffer_;
  allocated_ = buffer_ != nullptr ? window_capacity_ + kZeroTailBytes : 0;
  window_bytes_ = 0;
  read_position_ = 0;
  file_position_ = 0;
  file_size_ = 0;
  cursor_ = 0;
  released_to_ = 0;
  mean_move_x16_ = 0;
  populated_to_ = 0;
  next_fill_ = kFirstFillBytes;
  zeroed_to_ = 0;
  ZeroUpTo(Smaller(allocated_, kZeroTailBytes));
}

// The whole source is the window: every byte valid, nothing left to read.
void MediaReader::WindowOverMap() {
  window_ = const_cast<uint8_t*>(map_.Data());
  window_bytes_ = map_.Size();
  allocated_ = window_bytes_;
  zeroed_to_ = window_bytes_;
  read_position_ = window_bytes_;
  file_position_ = window_bytes_;
  cursor_ = 0;
}

void MediaReader::ZeroUpTo(uint64_t end) {
  if (window_ == nullptr || map_.IsMapped() || end <= zeroed_to_) return;
  if (zeroed_to_ < window_bytes_) zeroed_to_ = window_bytes_;
  if (end > zeroed_to_) std::memset(window_ + zeroed_to_, 0, size_t(end - zeroed_to_));
  zeroed_to_ = end;
}

const uint8_t* MediaReader::PastEndOfMap(uint64_t offset, uint64_t count) {
  if (count > kLargestBufferBytes) {
    ReportOutOfMemory(count);
    return nullptr;
  }
  if (count > past_end_bytes_) {
    uint8_t* grown = static_cast<uint8_t*>(std::malloc(size_t(count)));
    if (grown == nullptr) {
      ReportOutOfMemory(count);
      return nullptr;
    }
    std::free(past_end_);
    past_end_ = grown;
    past_end_bytes_ = count;
  }
  const uint64_t from = cursor_ + offset;
  const uint64_t valid = from < window_bytes_ ? Smaller(window_bytes_ - from, count) : 0;
  if (valid > 0) std::memcpy(past_end_, window_ + from, size_t(valid));
  std::memset(past_end_ + valid, 0, size_t(count - valid));
  return past_end_;
}

// The pages far behind the cursor go; a look back there reads them again.
// NOTE: a move back (the tail stages look at the end of the source first)
// starts the letting go again from where the cursor came back to.
void MediaReader::ReleaseBehind() {
  if (cursor_ < released_to_) released_to_ = cursor_;
  if (cursor_ < released_to_ + 2 * kMapKeptBehindBytes) return;
  const uint64_t to = cursor_ - kMapKeptBehindBytes;
  map_.Release(released_to_, to);
  released_to_ = to;
}

// Runs at every small move of a walk over a map.
void MediaReader::MapAhead(uint64_t moved) {
  // The mark is the end of the last pages mapped ahead, at most a step and
  // the distance that asked for it past the cursor; elsewhere it is left
  // from before a jump and the mapping starts again at the cursor.
  if (populated_to_ < cursor_ || populated_to_ > cursor_ + kMapAheadBytes + kMapPopulateBytes)
    populated_to_ = cursor_;
  if (populated_to_ < Smaller(cursor_ + kMapAheadBytes, window_bytes_)) {
    const uint64_t to = Smaller(populated_to_ + kMapPopulateBytes, window_bytes_);
    map_.WillRead(populated_to_, to);
    populated_to_ = to;
  }
  if (read_ahead_ == ReadAhead::HEADERS) PrefetchHeaderAhead(moved);
}

// A header walk moves a frame at a time, and its next header depends on
// the one before, so without help it waits on memory at every frame: the
// headers lie too far apart for the processor to guess. The frames' mean
// length guesses where the header kHeadersAhead frames on lies, and the
// cache lines 32 bytes either side of the guess are fetched: where the
// lengths hardly vary (a constant bit rate, most ADTS streams) that holds
// the header; where they vary a miss costs what the fetch would have
// saved. Fetching every line ahead instead would read the whole stream
// from memory for a few bytes in every few hundred.
void MediaReader::PrefetchHeaderAhead(uint64_t moved) {
  constexpr uint64_t kSpreadBytes = 32;
  mean_move_x16_ = mean_move_x16_ - (mean_move_x16_ >> 4) + moved;
  const uint64_t guess = cursor_ + mean_move_x16_ * kHeadersAhead / 16;
  if (guess < kSpreadBytes || guess + kSpreadBytes >= window_bytes_) return;
  __builtin_prefetch(window_ + guess - kSpreadBytes);
  __builtin_prefetch(window_ + guess + kSpreadBytes);
}

// --- The window ----------------------------------------------------------

bool MediaReader::EnsureWindow() {
  if (window_ != nullptr) return true;
  buffer_ = AllocateBuffer(buffer_size_);
  if (buffer_ == nullptr) return false;
  window_ = buffer_;
  allocated_ = buffer_size_;
  window_capacity_ = buffer_size_ - kZeroTailBytes;
  cursor_ = 0;
  return true;
}

// Makes room for a look of `capacity` bytes: a larger buffer with the same
// contents (valid bytes, cursor and zero tail keep their offsets).
bool MediaReader::GrowWindow(uint64_t capacity) {
  uint64_t bytes = kNoLimit;
  if (capacity <= kLargestBufferBytes - kZeroTailBytes - kGrowStepBytes)
    bytes = (capacity + kZeroTailBytes + kGrowStepBytes - 1) / kGrowStepBytes * kGrowStepBytes;
  uint8_t* grown = AllocateBuffer(bytes);
  if (grown == nullptr) return false;
  std::memcpy(grown, window_, size_t(Smaller(allocated_, zeroed_to_)));
  std::free(buffer_);
  buffer_ = grown;
  window_ = grown;
  allocated_ = bytes;
  window_capacity_ = bytes - kZeroTailBytes;
  return true;
}

bool MediaReader::SeekSource(uint64_t position) {
  if (!source_.IsOpen() || position > uint64_t(INT64_MAX)) return false;
  if (!source_.Seek(int64_t(position), platform::SeekOrigin::FROM_START)) return false;
  file_position_ = position;
  return true;
}

bool MediaReader::SourceExhausted() const {
  return window_bytes_ == 0 && (!source_.IsOpen() || file_position_ >= file_size_);
}

// After a read error: no valid bytes, the cursor (and the source stream) at
// `position`, so that Position() still tells where the reading stopped.
void MediaReader::ParkAt(uint64_t position) {
  window_bytes_ = 0;
  cursor_ = 0;
  zeroed_to_ = 0;
  ZeroUpTo(Smaller(allocated_, kZeroTailBytes));
  (void)SeekSource(position);
  read_position_ = position;
}

// The only place that reads the source: up to `count` bytes after the
// `keep` bytes already at the start of the window.
bool MediaReader::Fill(uint64_t keep, uint64_t count) {
  if (!EnsureWindow()) return false;
  if (window_bytes_ == 0 && SourceExhausted()) {
    read_position_ = source_.IsOpen() ? file_position_ : 0;
    cursor_ = 0;
    return true;
  }
  uint64_t start = file_position_ - keep;  // source position of the window
  size_t got = 0;
  if (count > 0 && source_.IsOpen()) got = source_.Read(window_ + keep, size_t(count));
  file_position_ += got;
  if (got < count && source_.HasError()) {
    int error = platform::LastErrorNumber();
    ConsoleLog::Error(L"File read error!\n[%u] - %ls\n", unsigned(error),
                      platform::ErrorText(error).c_str());
    ParkAt(start);
    return false;
  }
  // A short read without the error indicator is the end of the file. Before
  // the measured size it means the file was cut while the job ran: the
  // media ends where the file now ends (a walk that went on asking for the
  // bytes up to the old size would never finish), and the job must fail.
  if (got < count && file_position_ < file_size_) {
    source_changed_ = true;
    file_size_ = file_position_;
  }
  window_bytes_ = keep + got;
  read_position_ = file_position_;
  zeroed_to_ = window_bytes_;
  ZeroUpTo(Smaller(allocated_, window_bytes_ + kZeroTailBytes));
  cursor_ = 0;
  return true;
}

// Moves the window bytes from `keep_start` on (at most up to the cursor:
// the unread bytes always stay) to the start of the window and fills after
// them; the cursor keeps its source position.
bool MediaReader::RefillFrom(uint64_t keep_start, uint64_t need) {
  uint64_t keep = window_bytes_ - keep_start;
  uint64_t cursor = cursor_ - keep_start;
  std::memmove(window_, window_ + keep_start, size_t(keep));
  window_bytes_ = keep;
  if (!Fill(keep, NextFillBytes(keep, cursor + need))) {
    ParkAt(read_position_ + cursor);
    return false;
  }
  cursor_ = cursor < window_bytes_ ? cursor : window_bytes_;
  return true;
}

// A refill for a look of `need` bytes at the cursor that also keeps some
// bytes behind the cursor, so that a walk that looks ahead (a search for the
// next frame) can still step back to where it began without re-reading.
bool MediaReader::RefillKeepingHistory(uint64_t need) {
  uint64_t history = Smaller(cursor_, window_capacity_ / kSearchHistoryShare);
  history = Smaller(history, window_capacity_ - need);
  return RefillFrom(cursor_ - history, need);
}

// Reads in order grow the fill: a walk that goes on needs more, a look
// after a seek needs little.
uint64_t MediaReader::NextFillBytes(uint64_t keep, uint64_t need) {
  const uint64_t room = window_capacity_ - keep;
  const uint64_t wanted = need > keep ? need - keep : 0;
  const uint64_t fill = Smaller(room, wanted > next_fill_ ? wanted : next_fill_);
  next_fill_ = Smaller(window_capacity_, 2 * next_fill_);
  return fill;
}

// --- Positions -----------------------------------------------------------

bool MediaReader::SourceChanged() {
  if (map_.Faulted()) source_changed_ = true;
  if (source_changed_ || !source_.IsOpen() || !source_stamp_.known) return source_changed_;
  const platform::FileStamp now = source_.Stamp();
  source_changed_ = now.known && now != source_stamp_;
  return source_changed_;
}

void MediaReader::NoteSourceEnd(uint64_t position) {
  if (!source_.IsOpen() || position >= file_size_) return;
  source_changed_ = true;
  file_size_ = position;
  if (map_.IsMapped()) {
    window_bytes_ = Smaller(window_bytes_, position);
    read_position_ = window_bytes_;
    file_position_ = window_bytes_;
    cursor_ = Smaller(cursor_, window_bytes_);
    return;
  }
  if (Position() > position || read_position_ > position) ParkAt(Smaller(Position(), position));
}

// --- Looking -------------------------------------------------------------

const uint8_t* MediaReader::PeekBeyondWindow(uint64_t offset, uint64_t count) {
  if (!EnsureWindow()) return nullptr;
  uint64_t need = count <= kNoLimit - offset ? offset + count : kNoLimit;
  if (need <= Available()) return window_ + cursor_ + offset;
  if (map_.IsMapped()) return PastEndOfMap(offset, count);
  // Past the end of the source the look sees the zeros after the valid
  // bytes, as long as they are inside the buffer.
  if (!MoreSource() && need <= allocated_ - cursor_) {
    ZeroUpTo(cursor_ + need);
    return window_ + cursor_ + offset;
  }
  if (need > window_capacity_ && !GrowWindow(need)) return nullptr;
  // NOTE: on a read error the window is empty and the cursor at its start,
  // so the look still lies inside the buffer, on zeros.
  if (MoreSource() || need > allocated_ - cursor_) (void)RefillKeepingHistory(need);
  ZeroUpTo(Smaller(allocated_, cursor_ + need));
  return window_ + cursor_ + offset;
}

uint8_t MediaReader::PeekU8() {
  const uint8_t* p = Peek(1);
  return p ? p[0] : 0;
}

uint16_t MediaReader::PeekU16BE() {
  const uint8_t* p = Peek(2);
  return p ? io::LoadU16BE(p) : 0;
}

uint32_t MediaReader::PeekU32BE() {
  const uint8_t* p = Peek(4);
  return p ? io::LoadU32BE(p) : 0;
}

uint32_t MediaReader::PeekU32LE() {
  const uint8_t* p = Peek(4);
  return p ? io::LoadU32LE(p) : 0;
}

uint64_t MediaReader::PeekBits(uint32_t bit_offset, uint32_t bit_count) {
  uint32_t total = bit_offset % 8 + bit_count;  // bits from the first byte's MSB
  if (bit_count == 0 || bit_count > 64 || total > 64) return 0;
  unsigned bytes = (total + 7) / 8;
  const uint8_t* p = PeekAt(bit_offset / 8, bytes);
  if (p == nullptr) return 0;
  uint64_t value = io::LoadUBE(p, bytes) >> (bytes * 8 - total);
  return bit_count == 64 ? value : value & ((uint64_t(1) << bit_count) - 1);
}

void* MediaReader::CopyOut(void* destination, uint64_t count) {
  const uint8_t* p = Peek(count);
  if (p != nullptr)
    std::memcpy(destination, p, size_t(count));
  else if (count <= SIZE_MAX)
    std::memset(destination, 0, size_t(count));
  return destination;
}

bool MediaReader::Search(const uint8_t* pattern, uint64_t length, uint64_t limit) {
  if (pattern == nullptr || length == 0 || !EnsureWindow()) return false;
  while (limit > 0) {
    if (Available() == 0) {
      if (!MoreSource() || !RefillKeepingHistory(0) || Available() == 0) return false;
    }
    // The first byte by memchr over what the window holds; never past it.
    const uint8_t* from = window_ + cursor_;
    uint64_t span = Smaller(Available(), limit);
    const void* hit = std::memchr(from, pattern[0], size_t(span));
    if (hit == nullptr) {
      cursor_ += span;
      limit -= span;
      continue;
    }
    uint64_t skipped = uint64_t(static_cast<const uint8_t*>(hit) - from);
    cursor_ += skipped;
    limit -= skipped;
    if (length > Available() && MoreSource() && PeekAt(0, length) == nullptr) return false;
    if (length > Available()) {
      // The source ends before a whole pattern: no later start can hold one.
      cursor_ += Smaller(Available(), limit);
      return false;
    }
    if (std::memcmp(window_ + cursor_ + 1, pattern + 1, size_t(length - 1)) == 0) return true;
    cursor_ += 1;
    limit -= 1;
  }
  return false;
}

// --- Moving --------------------------------------------------------------

namespace {
// -count without overflow for the most negative value.
uint64_t Magnitude(int64_t count) {
  return count >= 0 ? uint64_t(count) : uint64_t(-(count + 1)) + 1;
}
}  // namespace

void MediaReader::Skip(int64_t count) {
  if (count >= 0)
    Advance(count);
  else
    Back(Opposite(count));
}

void MediaReader::Back(int64_t count) {
  if (count >= 0 && window_ != nullptr && uint64_t(count) <= cursor_) {
    cursor_ -= uint64_t(count);
    return;
  }
  Advance(Opposite(count));
}

// The one move behind Skip and Back.
void MediaReader::Advance(int64_t count) {
  if (window_ == nullptr && !Fill(0, NextFillBytes(0, 0))) return;
  if (count >= 0) {
    if (SourceExhausted()) return;  // nothing to move over
    uint64_t forward = uint64_t(count);
    if (forward <= Available()) {
      cursor_ += forward;
    } else {
      ForwardJump(forward);
    }
    if (map_.IsMapped()) {
      ReleaseBehind();
      // A walk moves a frame at a time; a long move is a copy that the
      // system makes from the file, without the map.
      if (forward < kMapPopulateBytes && read_ahead_ != ReadAhead::NONE) MapAhead(forward);
    }
    return;
  }
  uint64_t back = Magnitude(count);
  if (back <= cursor_) {
    cursor_ -= back;
    return;
  }
  uint64_t position = Position();
  ReloadAround(back < position ? position - back : 0);
}

const uint8_t* MediaReader::Take(uint64_t max, uint64_t* got) {
  *got = 0;
  if (max == 0 || !EnsureWindow()) return nullptr;
  if (Available() == 0 && (!MoreSource() || !RefillFrom(cursor_, 0) || Available() == 0)) {
    return nullptr;
  }
  const uint8_t* bytes = window_ + cursor_;
  *got = Smaller(Available(), max);
  cursor_ += *got;
  return bytes;
}

// Forward past the window: to the target (at most the end of the source),
// reading nothing; the next look reads from there.
void MediaReader::ForwardJump(uint64_t count) {
  if (map_.IsMapped()) {
    cursor_ = window_bytes_;
    return;
  }
  uint64_t beyond = count - Available();
  uint64_t target = beyond < file_size_ - Smaller(read_position_, file_size_)
                        ? read_position_ + beyond
                        : file_size_;
  ParkAt(target);
  next_fill_ = kFirstFillBytes;
}

// Backward past the window: re-read from a little before the target, so
// that small further steps back stay in memory.
void MediaReader::ReloadAround(uint64_t target) {
  if (map_.IsMapped()) {
    cursor_ = target;
    return;
  }
  uint64_t margin = Smaller(window_capacity_ / 16, kBackMarginBytes);
  uint64_t start = target > margin ? target - margin : 0;
  if (!SeekSource(start)) return;
  next_fill_ = kFirstFillBytes;
  if (!Fill(0, Smaller(window_capacity_, margin + kFirstFillBytes))) {
    ParkAt(target);
    return;
  }
  cursor_ = Smaller(target - start, window_bytes_);
}

bool MediaReader::Seek(int64_t offset, SeekFrom origin) {
  if (!source_.IsOpen()) return false;
  uint64_t target;
  if (origin == SeekFrom::FROM_START) {
    if (offset < 0) return false;
    target = uint64_t(offset);
  } else {
    if (offset < 0 && Magnitude(offset) > file_size_) return false;  // before the start
    target = offset < 0 ? file_size_ - Magnitude(offset) : file_size_ + uint64_t(offset);
  }
  target = Smaller(target, file_size_);
  uint64_t window_start = read_position_ - window_bytes_;
  if (map_.IsMapped() || (window_ != nullptr && window_start <= target && target < read_position_)) {
    cursor_ = target - window_start;
    if (map_.IsMapped()) ReleaseBehind();
    return true;
  }
  if (!SeekSource(target)) return false;
  next_fill_ = kFirstFillBytes;
  return Fill(0, NextFillBytes(0, 0));
}

void MediaReader::SeekTo(uint64_t position) {
  uint64_t here = Position();
  if (position >= here)
    Skip(int64_t(Smaller(position - here, uint64_t(INT64_MAX))));
  else
    Back(int64_t(Smaller(here - position, uint64_t(INT64_MAX))));
}

uint8_t MediaReader::ReadU8() {
  uint8_t value = PeekU8();
  Skip(1);
  return value;
}

uint16_t MediaReader::ReadU16BE() {
  uint16_t value = PeekU16BE();
  Skip(2);
  return value;
}

uint32_t MediaReader::ReadU32LE() {
  uint32_t value = PeekU32LE();
  Skip(4);
  return value;
}
