/*
 * Validates and prints the body of a FLAC VORBIS_COMMENT block through the shared MediaReader.
 * Check walks the length fields, requires them to fill the body exactly, and stores in comments_
 * how many comments it passed. Print relies on that count, so Check must run first. Both start
 * from the block header and seek back to it.
 */
#include "formats/flac/flac_vorbis_comment.h"

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "formats/flac/flac_block_header.h"
#include "io/media_reader.h"

bool FlacVorbisComment::Check(uint64_t length) {
  const uint64_t block = reader_.Position();
  comments_ = 0;
  // Fewer than 8 bytes cannot hold both the vendor length and the comment count.
  if (length < 2 * kLengthBytes) return false;
  reader_.Skip(int64_t(FlacBlockHeader::kBytes));
  const uint64_t vendor = reader_.PeekU32LE();
  if (vendor >= length - kLengthBytes) {
    reader_.SeekTo(block);
    return false;
  }
  // R may go below zero when the vendor string leaves no room for the count.
  int64_t remaining = int64_t(length) - int64_t(vendor) - int64_t(2 * kLengthBytes);
  if (remaining >= 0) {
    reader_.Skip(int64_t(kLengthBytes + vendor));
    const uint32_t count = reader_.ReadU32LE();
    // When R reaches 0 before N comments, the loop stops and Check still passes, with comments_
    // below N.
    while (comments_ < count && remaining > 0) {
      const int64_t comment = int64_t(reader_.ReadU32LE());
      // A comment that would overrun leaves R above 0, so Check fails.
      if (comment > remaining - int64_t(kLengthBytes)) break;
      remaining -= comment + int64_t(kLengthBytes);
      reader_.Skip(comment);
      ++comments_;
    }
  }
  reader_.SeekTo(block);
  return remaining == 0;
}

void FlacVorbisComment::Print() {
  const uint64_t block = reader_.Position();
  reader_.Skip(int64_t(FlacBlockHeader::kBytes));
  PrintString(L"vendor=%ls");
  reader_.Skip(int64_t(kLengthBytes));  // the comment count
  for (uint32_t i = 0; i < comments_; ++i) PrintString(L"%ls");
  reader_.SeekTo(block);
}

void FlacVorbisComment::PrintString(const wchar_t* format) {
  const uint64_t position = reader_.Position();
  const uint64_t length = reader_.ReadU32LE();
  ScratchText scratch;
  const wchar_t* text = scratch.Format(L"");
  // A string that is too long, or that cannot be peeked, prints as empty text but is still
  // skipped.
  const uint8_t* bytes = length <= kMaxPrintBytes ? reader_.Peek(length) : nullptr;
  if (bytes != nullptr) text = scratch.AppendUtf8(bytes, size_t(length));
  ConsoleLog::InfoLine(position, L"CMMT", format, text);
  reader_.Skip(int64_t(length));
}
