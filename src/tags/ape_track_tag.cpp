/*
 * Rebuilds the APE tag of one track from an album image's tag bytes. Load reads the footer, then
 * walks each item into a local list and keeps that list only when the items fill the area exactly.
 * ApplyTrackTags removes the sheet's keys from the list and appends the track's values as new
 * UTF-8 items. Render writes header, items and footer out again, using the version and header flag
 * that Load stored, or 2000 and no header when Load never set them.
 */
#include "tags/ape_track_tag.h"

#include <cstring>

#include "io/byte_order.h"
#include "job/track_tags.h"
#include "platform/text.h"
#include "tags/ape_item.h"
#include "tags/ape_tag.h"

namespace {

// Offset of the item flags inside the 8-byte item header, the same 4 as ApeItem's flags offset.
constexpr uint64_t kItemFlagsOffsetBytes = 4;
constexpr char kPreamble[] = "APETAGEX";

struct KeyOfTrack {
  const char* key;
  std::wstring TrackTags::*text;
  // True for Title: its old item is removed even when the track has no title, so such a track gets
  // no Title item at all; the other keys are removed only when the track gives a value.
  bool always_replaced;
};
constexpr KeyOfTrack kKeys[] = {
    {"Title", &TrackTags::title, true},   {"Artist", &TrackTags::performer, false},
    {"Album", &TrackTags::album, false},  {"Year", &TrackTags::date, false},
    {"Genre", &TrackTags::genre, false},  {"Comment", &TrackTags::comment, false},
};

// Lengths must match first, then each byte is lowered as a wide character, so "title" equals
// "Title" but "Titles" does not.
bool SameKey(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (platform::ToLowerWide(wchar_t(uint8_t(a[i]))) != platform::ToLowerWide(wchar_t(uint8_t(b[i]))))
      return false;
  }
  return true;
}

// A header (is_header) or footer of the tag.
void PutBlock(uint32_t version, uint32_t size, uint32_t count, uint32_t flags, bool is_header,
              std::vector<uint8_t>* out) {
  // Zero-initialised so the reserved bytes at offset 24 are written as zeros.
  uint8_t block[ApeTag::kHeaderBytes] = {};
  std::memcpy(block, kPreamble, ApeTag::kPreambleBytes);
  io::StoreU32LE(block + ApeTag::kVersionOffsetBytes, version);
  io::StoreU32LE(block + ApeTag::kSizeOffsetBytes, size);
  io::StoreU32LE(block + ApeTag::kItemCountOffsetBytes, count);
  // Header and footer share version, size, count and the has-header flag and differ only in bit
  // 29.
  io::StoreU32LE(block + ApeTag::kFlagsOffsetBytes,
                 flags | (is_header ? ApeTag::kFlagIsHeader : 0u));
  out->insert(out->end(), block, block + sizeof block);
}

}  // namespace

bool ApeTrackTag::Load(const uint8_t* tag, uint64_t size) {
  if (size < ApeTag::kHeaderBytes) return false;
  // The footer is the last 32 bytes; for example, size 100 puts it at offset 68, and the items
  // must end there.
  const uint8_t* footer = tag + size - ApeTag::kHeaderBytes;
  if (std::memcmp(footer, kPreamble, ApeTag::kPreambleBytes) != 0) return false;
  version_ = io::LoadU32LE(footer + ApeTag::kVersionOffsetBytes);
  const uint32_t count = io::LoadU32LE(footer + ApeTag::kItemCountOffsetBytes);
  has_header_ = (io::LoadU32LE(footer + ApeTag::kFlagsOffsetBytes) & ApeTag::kFlagHasHeader) != 0;
  uint64_t at = has_header_ ? ApeTag::kHeaderBytes : 0;
  const uint64_t end = size - ApeTag::kHeaderBytes;
  std::vector<Item> items;
  for (uint32_t i = 0; i < count; ++i) {
    // Testing at > end first keeps end - at from wrapping when a value ran past the footer.
    if (at > end || end - at < ApeItem::kKeyOffsetBytes) return false;
    const uint32_t value_bytes = io::LoadU32LE(tag + at + ApeItem::kValueLengthOffsetBytes);
    const uint8_t* key = tag + at + ApeItem::kKeyOffsetBytes;
    // The key's zero is searched only up to the footer, so a key without one fails the load.
    const void* key_end = std::memchr(key, 0, size_t(end - at - ApeItem::kKeyOffsetBytes));
    if (key_end == nullptr) return false;
    const uint64_t key_bytes = uint64_t(static_cast<const uint8_t*>(key_end) - key);
    const uint64_t value_at = at + ApeItem::kKeyOffsetBytes + key_bytes + 1;
    // The memchr bound keeps value_at at most end, so end - value_at cannot wrap.
    if (value_bytes > end - value_at) return false;
    items.push_back({io::LoadU32LE(tag + at + kItemFlagsOffsetBytes),
                     std::string(reinterpret_cast<const char*>(key), size_t(key_bytes)),
                     std::vector<uint8_t>(tag + value_at, tag + value_at + value_bytes)});
    at = value_at + value_bytes;
  }
  if (at != end) return false;  // the items fill the area exactly
  // Only a fully walked list replaces items_, so a failed Load keeps the earlier items, although
  // version_ and has_header_ are already overwritten.
  items_ = items;
  return true;
}

std::vector<std::pair<std::string, std::wstring>> ApeTrackTag::ApplyTrackTags(
    const TrackTags& track) {
  std::vector<std::pair<std::string, std::wstring>> values;
  for (const KeyOfTrack& key : kKeys) {
    const std::wstring& value = track.*key.text;
    if (key.always_replaced || !value.empty()) Remove(key.key);
    if (!value.empty()) values.emplace_back(key.key, value);
  }
  // Album Artist is replaced only when this gives text; otherwise the image's item stays.
  const std::wstring album_artist = track.DistinctAlbumPerformer();
  if (!album_artist.empty()) {
    Remove("Album Artist");
    values.emplace_back("Album Artist", album_artist);
  }
  // Track is always removed: number 0 leaves none, number 3 of total 12 gives "3/12", and total 0
  // gives just "3".
  Remove("Track");
  if (track.number != 0) {
    std::wstring number = std::to_wstring(track.number);
    if (track.total != 0) number += L"/" + std::to_wstring(track.total);
    values.emplace_back("Track", number);
  }
  for (const auto& value : values) {
    const std::string utf8 = platform::WideToUtf8(value.second);
    // The new items follow the kept ones, with flags 0 for UTF-8 text.
    items_.push_back({0, value.first, std::vector<uint8_t>(utf8.begin(), utf8.end())});
  }
  return values;
}

std::vector<uint8_t> ApeTrackTag::Render() const {
  std::vector<uint8_t> items;
  for (const Item& item : items_) {
    uint8_t head[ApeItem::kKeyOffsetBytes];
    io::StoreU32LE(head + ApeItem::kValueLengthOffsetBytes, uint32_t(item.value.size()));
    io::StoreU32LE(head + kItemFlagsOffsetBytes, item.flags);
    items.insert(items.end(), head, head + sizeof head);
    items.insert(items.end(), item.key.begin(), item.key.end());
    items.push_back(0);
    items.insert(items.end(), item.value.begin(), item.value.end());
  }
  // The size counts the items and the footer but not the header; for example, 150 item bytes give
  // 182 whether or not a header is written.
  const uint32_t size = uint32_t(items.size() + ApeTag::kHeaderBytes);
  const uint32_t count = uint32_t(items_.size());
  const uint32_t flags = has_header_ ? ApeTag::kFlagHasHeader : 0u;
  std::vector<uint8_t> tag;
  if (has_header_) PutBlock(version_, size, count, flags, true, &tag);
  tag.insert(tag.end(), items.begin(), items.end());
  PutBlock(version_, size, count, flags, false, &tag);
  return tag;
}

void ApeTrackTag::Remove(const char* key) {
  std::vector<Item> kept;
  for (const Item& item : items_) {
    if (!SameKey(item.key, key)) kept.push_back(item);
  }
  items_.swap(kept);
}
