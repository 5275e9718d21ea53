#include "tags/ape_tag.h"

#include <cstring>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "io/byte_order.h"
#include "io/media_reader.h"
#include "tags/ape_item.h"
#include "tags/tag_cursor.h"

ApeTag::Block ApeTag::ReadBlock() {
  const uint8_t* bytes = reader_.Peek(kHeaderBytes);
  return {io::LoadU32LE(bytes + kVersionOffsetBytes), io::LoadU32LE(bytes + kSizeOffsetBytes),
          io::LoadU32LE(bytes + kItemCountOffsetBytes), io::LoadU32LE(bytes + kFlagsOffsetBytes)};
}

bool ApeTag::Check(bool is_header) {
  if (std::memcmp(reader_.Peek(kHeaderBytes), "APETAGEX", kPreambleBytes) != 0) return false;
  const Block block = ReadBlock();
  if (block.version > kMaxVersion) return false;
  if (block.item_count > kMaxItemCount) return false;
  if (block.size >= kMaxSizeBytes) return false;
  const bool is_header_block = (block.flags & kFlagIsHeader) != 0;
  if (is_header) return is_header_block;
  return !is_header_block && block.size >= kHeaderBytes;
}

uint64_t ApeTag::TotalSize(bool is_head) {
  const Block block = ReadBlock();
  if (is_head || (block.flags & kFlagHasHeader)) return uint64_t(block.size) + kHeaderBytes;
  return block.size;
}

uint64_t ApeTag::WalkItems(uint64_t begin, uint64_t end, uint32_t item_count, uint64_t* stop) {
  uint64_t walked = 0;
  uint64_t position = begin;
  while (walked < item_count && position < end) {
    reader_.SeekTo(position);
    ApeItem item;
    if (!item.Read(reader_, end - position)) break;
    position += item.ItemBytes();
    ++walked;
  }
  *stop = position;
  return walked;
}

bool ApeTag::ValidateItems(bool is_head) {
  TagCursor cursor(reader_);
  const uint64_t start = cursor.Start();
  const Block block = ReadBlock();
  uint64_t begin;
  uint64_t area_bytes;
  if (is_head) {
    // Header, items, then the footer unless the flags say there is none.
    const uint64_t footer_bytes = (block.flags & kFlagNoFooter) ? 0 : kHeaderBytes;
    if (block.size < footer_bytes) return false;
    if (cursor.BytesLeftFrom(start) < kHeaderBytes + uint64_t(block.size)) return false;
    begin = start + kHeaderBytes;
    area_bytes = block.size - footer_bytes;
  } else {
    // The items end at the footer, which the size counts; a header, when
    // the flags say there is one, comes before them.
    if (block.size < kHeaderBytes) return false;
    area_bytes = block.size - kHeaderBytes;
    const uint64_t header_bytes = (block.flags & kFlagHasHeader) ? kHeaderBytes : 0;
    if (area_bytes + header_bytes > start) return false;  // the tag would begin before the file
    begin = start - area_bytes;
  }
  uint64_t stop = 0;
  const uint64_t walked = WalkItems(begin, begin + area_bytes, block.item_count, &stop);
  return walked == block.item_count && stop == begin + area_bytes;
}

int ApeTag::Print(uint64_t total_size) {
  TagCursor cursor(reader_);
  const uint64_t start = cursor.Start();
  if (total_size < kHeaderBytes) return 0;
  const uint64_t footer = start + total_size - kHeaderBytes;
  reader_.SeekTo(footer);
  const Block block = ReadBlock();
  const bool ansi = block.version == kVersion1000;

  int printed = 0;
  uint64_t position = start + ((block.flags & kFlagHasHeader) ? kHeaderBytes : 0);
  for (uint32_t i = 0; i < block.item_count && position < footer; ++i) {
    reader_.SeekTo(position);
    ApeItem item;
    if (!item.Read(reader_, footer - position)) break;
    if (item.ItemBytes() > footer - position) break;  // the value runs into the footer
    reader_.Skip(int64_t(ApeItem::kKeyOffsetBytes));
    const uint64_t key_bytes = item.KeyBytes();
    // A value larger than the window grows it, which can fail.
    const uint8_t* key_start = reader_.Peek(key_bytes + item.ValueBytes());
    if (key_start == nullptr) break;
    ScratchText text;
    const uint8_t* value_start = key_start + key_bytes;
    const wchar_t* value = ansi ? text.AppendAnsi(value_start, item.ValueBytes())
                                : text.AppendUtf8(value_start, item.ValueBytes());
    const wchar_t* key = ansi ? text.AppendAnsi(key_start, size_t(key_bytes))
                              : text.AppendUtf8(key_start, size_t(key_bytes));
    printed += ConsoleLog::InfoLine(reader_.Position(), L"APET", L"%ls=%ls", key, value);
    position += item.ItemBytes();
  }
  return printed;
}
