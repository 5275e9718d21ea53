// The scratch arena and its slices.
#include "core/scratch_text.h"

#include <cstdarg>
#include <cstdlib>
#include <cwchar>

#include "platform/system.h"
#include "platform/text.h"

namespace {

// arena_top is the first free character: each shared slice's Commit raises it and its Close winds
// it back to where the slice began, so shared slices must close last-opened first.
wchar_t* arena = nullptr;
size_t arena_top = 0;

// Characters a shared slice may reach: the reserved tail is never handed out.
constexpr size_t kArenaLimit = ScratchArena::kChars - ScratchArena::kReservedChars;

// What a closed or unusable slice hands out.
const wchar_t kEmptyText[1] = {0};

// Close checks this, so a shared slice outliving Release neither clears memory nor moves
// arena_top.
bool InArena(const wchar_t* p) { return arena && p >= arena && p < arena + ScratchArena::kChars; }

}  // namespace

bool ScratchArena::Prepare() {
  if (!arena) {
    arena = static_cast<wchar_t*>(std::calloc(kChars, sizeof(wchar_t)));
    if (!arena) return false;
  }
  // An arena that already exists is cleared too, so every slice's first character starts as the
  // empty text.
  std::wmemset(arena, 0, kChars);
  arena_top = 0;
  return true;
}

void ScratchArena::Release() {
  std::free(arena);
  arena = nullptr;
  arena_top = 0;
}

bool ScratchArena::Exists() { return arena != nullptr; }

size_t ScratchArena::Top() { return arena_top; }

ScratchText::ScratchText() {
  // A slice needs its empty first text and room for at least one more.
  if (!arena || arena_top + 2 > kArenaLimit) return;
  // The character at arena_top is the slice's empty first text (the arena is zeroed) and used_
  // counts it; with arena_top 0 the capacity is 4096 - 32 = 4064.
  storage_ = arena + arena_top;
  capacity_ = kArenaLimit - arena_top;
  used_ = 1;
  shared_ = true;
  arena_start_ = arena_top;
  arena_top += 1;
}

ScratchText::ScratchText(wchar_t* storage, size_t chars) {
  if (!storage || chars == 0) return;
  storage_ = storage;
  capacity_ = chars;
  used_ = 1;
  std::wmemset(storage_, 0, chars);
}

ScratchText::~ScratchText() { Close(); }

void ScratchText::Close() {
  if (shared_ && InArena(storage_)) {
    // Zeroing what the slice used keeps the arena clear for the next slice opened at the same
    // point, whose empty first text must read as zero.
    std::wmemset(storage_, 0, used_);
    arena_top = arena_start_;
  }
  storage_ = nullptr;
  capacity_ = 0;
  used_ = 0;
  shared_ = false;
}

const wchar_t* ScratchText::Empty() const { return storage_ ? storage_ : kEmptyText; }

// The caller has checked that length + 1 characters fit. With used_ 1 and a 12-character text, the
// text starts at storage_ + 1 and used_ becomes 14; a shared slice raises arena_top by 13 as well,
// so a slice opened inside it starts after the text.
const wchar_t* ScratchText::Commit(size_t length) {
  wchar_t* text = storage_ + used_;
  text[length] = 0;
  used_ += length + 1;
  if (shared_) arena_top += length + 1;
  return text;
}

const wchar_t* ScratchText::Format(const wchar_t* format, ...) {
  // At least two free characters are needed: one for a character and one for its terminator.
  if (!storage_ || capacity_ - used_ <= 1) return Empty();
  va_list args;
  va_start(args, format);
  size_t length = platform::FormatWideV(storage_ + used_, capacity_ - used_, format, args);
  va_end(args);
  return Commit(length);
}

const wchar_t* ScratchText::AppendDecoded(Decoder decode, const uint8_t* bytes, size_t count) {
  size_t length = 0;
  // A decoder that fails commits nothing; the slice's empty first text is returned.
  if (!storage_ || !decode(bytes, count, storage_ + used_, capacity_ - used_, &length)) {
    return Empty();
  }
  return Commit(length);
}

const wchar_t* ScratchText::AppendUtf8(const uint8_t* bytes, size_t count) {
  return AppendDecoded(platform::DecodeUtf8, bytes, count);
}

const wchar_t* ScratchText::AppendAnsi(const uint8_t* bytes, size_t count) {
  return AppendDecoded(platform::DecodeAnsi, bytes, count);
}

const wchar_t* ScratchText::AppendUtf16(const uint8_t* bytes, size_t count) {
  if (!storage_ || capacity_ - used_ <= 1) return Empty();
  // Copied as far as it fits: one code unit per character at most.
  size_t limit = (capacity_ - used_) * 2 - 2;
  if (count > limit) count = limit;
  return AppendDecoded(platform::DecodeUtf16Le, bytes, count);
}

// For 3723004 ms: hours 1, minutes 62 % 60 = 2, seconds 3723 % 60 = 3, milliseconds 4, giving
// "01:02:03.004".
const wchar_t* ScratchText::FormatPts(uint32_t ms) {
  return Format(L"%02u:%02u:%02u.%03u", ms / 3600000u, (ms / 60000u) % 60u, (ms / 1000u) % 60u,
                ms % 1000u);
}

const wchar_t* ScratchText::FormatLocalTime() {
  platform::LocalDateTime now = platform::LocalTimeNow();
  return Format(L"%4u-%02u-%02u %02u:%02u:%02u", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
}

const wchar_t* ScratchText::FormatFourcc(uint32_t code) {
  wchar_t chars[5];
  for (int i = 0; i < 4; ++i) {
    // i = 0 takes bits 24 to 31, so the first character is the most significant byte.
    auto byte = static_cast<wchar_t>((code >> (24 - 8 * i)) & 0xFF);
    chars[i] = platform::IsPrintableWide(byte) ? byte : L'.';
  }
  chars[4] = 0;
  return Format(L"%ls", chars);
}
