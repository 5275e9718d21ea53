#include "tags/ape_tag.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "io/byte_order.h"
#include "io/media_reader.h"
#include "tags/ape_item.h"
#include "tags/tag_cursor.h"
#include "tags/tag_value_text.h"

namespace {

// A value is shown from at most this many of its bytes, so that it fits
// the text it is decoded into.
constexpr uint64_t kMaxShownValueBytes = 4000;

// Decodes values into storage of their own, in the tag's text encoding.
class ValueTexts {
 public:
  explicit ValueTexts(bool ansi) : ansi_(ansi), storage_(kMaxShownValueBytes + 64) {}

  std::wstring Decode(const uint8_t* bytes, uint64_t count) {
    ScratchText piece(storage_.data(), storage_.size());
    const size_t shown = size_t(std::min(count, kMaxShownValueBytes));
    return ansi_ ? piece.AppendAnsi(bytes, shown) : piece.AppendUtf8(bytes, shown);
  }

 private:
  bool ansi_;
  std::vector<wchar_t> storage_;
};

// Binary data (a cover picture) of `total` bytes, `count` of them at
// `bytes`, as its leading name when it has one (the picture's file name,
// ended by a zero), and its size.
std::wstring BinaryValue(ValueTexts& texts, const uint8_t* bytes, uint64_t count, uint64_t total) {
  const void* zero = std::memchr(bytes, 0, size_t(count));
  const uint64_t name_bytes =
      zero != nullptr ? uint64_t(static_cast<const uint8_t*>(zero) - bytes) : 0;
  if (zero == nullptr || !tag_text::AllPrintable(bytes, name_bytes)) {
    return tag_text::DataSize(total);
  }
  return tag_text::JoinNonEmpty(
      {texts.Decode(bytes, name_bytes), tag_text::DataSize(total - name_bytes - 1)}, L", ");
}

// A text value: several texts apart by zeros are shown apart by "/".
std::wstring TextValue(ValueTexts& texts, const uint8_t* bytes, uint64_t count) {
  std::wstring value;
  for (uint64_t at = 0; at < count;) {
    const void* zero = std::memchr(bytes + at, 0, size_t(count - at));
    const uint64_t end =
        zero != nullptr ? uint64_t(static_cast<const uint8_t*>(zero) - bytes) : count;
    value = tag_text::JoinNonEmpty({value, texts.Decode(bytes + at, end - at)}, L"/");
    at = end + 1;
  }
  return value;
}

}  // namespace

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
  ValueTexts texts(ansi);

  int printed = 0;
  uint64_t position = start + ((block.flags & kFlagHasHeader) ? kHeaderBytes : 0);
  for (uint32_t i = 0; i < block.item_count && position < footer; ++i) {
    reader_.SeekTo(position);
    ApeItem item;
    if (!item.Read(reader_, footer - position)) break;
    if (item.ItemBytes() > footer - position) break;  // the value runs into the footer
    reader_.Skip(int64_t(ApeItem::kKeyOffsetBytes));
    const uint64_t key_bytes = item.KeyBytes();
    // Only the part of the value that is shown is looked at.
    const uint64_t shown = std::min<uint64_t>(item.ValueBytes(), kMaxShownValueBytes);
    const uint8_t* key_start = reader_.Peek(key_bytes + shown);
    if (key_start == nullptr) break;
    ScratchText text;
    const uint8_t* value_start = key_start + key_bytes;
    // A version 1000 tag holds text only; its flags are not defined.
    const bool binary = !ansi && item.ValueKind() == ApeItem::Kind::BINARY;
    const std::wstring value = binary ? BinaryValue(texts, value_start, shown, item.ValueBytes())
                                      : TextValue(texts, value_start, shown);
    const wchar_t* key = ansi ? text.AppendAnsi(key_start, size_t(key_bytes))
                              : text.AppendUtf8(key_start, size_t(key_bytes));
    printed += ConsoleLog::InfoLine(reader_.Position(), L"APET", L"%ls=%ls", key, value.c_str());
    position += item.ItemBytes();
  }
  return printed;
}
