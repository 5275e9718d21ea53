/*
 * Holds the INFO sub-chunks of a LIST chunk so they can be rewritten for one track. Load splits
 * the body into sub-chunks in file order, ApplyTrackTags drops the replaced ones and appends the
 * track's values at the end, and Render builds the new chunk and fills in its size fields. Render
 * shows the track's values only when it is called after ApplyTrackTags.
 */
#include "formats/wave/riff_info_list.h"

#include <cstring>

#include "io/byte_order.h"
#include "job/track_tags.h"
#include "platform/text.h"

namespace {

constexpr uint64_t kIdBytes = 4;

// The sub-chunks of the track's values, in the order they are written.
struct InfoField {
  const char* id;
  std::wstring TrackTags::*text;
  bool always_replaced;  // a value of the whole image, never right for a track
};
constexpr InfoField kFields[] = {
    {"INAM", &TrackTags::title, true},     {"IART", &TrackTags::performer, false},
    {"IPRD", &TrackTags::album, false},    {"ICRD", &TrackTags::date, false},
    {"IGNR", &TrackTags::genre, false},    {"ICMT", &TrackTags::comment, false},
};
constexpr char kTrackId[] = "ITRK";

// The value's bytes and its zero: the ANSI code page where it fits, else
// UTF-8.
std::vector<uint8_t> InfoText(const std::wstring& value) {
  const std::string bytes = platform::EncodeAnsiOrUtf8(value);
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  data.push_back(0);
  return data;
}

}  // namespace

bool RiffInfoList::IsInfoList(const uint8_t* body, uint64_t size) {
  return size >= kListTypeBytes && std::memcmp(body, "INFO", kListTypeBytes) == 0;
}

void RiffInfoList::Load(const uint8_t* body, uint64_t size) {
  uint64_t at = kListTypeBytes;
  // The first test keeps size - at from wrapping when the pad byte after an odd last sub-chunk has
  // taken at one past the body's end.
  while (size >= at && size - at >= kSubChunkHeaderBytes) {
    const uint64_t length = io::LoadU32LE(body + at + kIdBytes);
    const uint64_t data_at = at + kSubChunkHeaderBytes;
    if (length > size - data_at) return;
    SubChunk sub;
    sub.id.assign(reinterpret_cast<const char*>(body + at), kIdBytes);
    sub.data.assign(body + data_at, body + data_at + length);
    sub_chunks_.push_back(sub);
    // Skips the pad byte after an odd size: a 5-byte text whose header starts at 4 moves the walk
    // to 4 + 8 + 5 + 1 = 18.
    at = data_at + length + (length % 2);
  }
}

std::vector<std::pair<std::string, std::wstring>> RiffInfoList::ApplyTrackTags(
    const TrackTags& track) {
  std::vector<std::pair<std::string, std::wstring>> written;
  for (const InfoField& field : kFields) {
    const std::wstring& value = track.*field.text;
    // INAM is dropped even when the track has no title; every other id gives way only to a track
    // value.
    if (field.always_replaced || !value.empty()) Remove(field.id);
    if (value.empty()) continue;
    sub_chunks_.push_back({field.id, InfoText(value)});
    written.emplace_back(field.id, value);
  }
  // The source's ITRK always goes, and a new one is written only for a nonzero track number.
  Remove(kTrackId);
  if (track.number != 0) {
    const std::wstring number = std::to_wstring(track.number);
    sub_chunks_.push_back({kTrackId, InfoText(number)});
    written.emplace_back(kTrackId, number);
  }
  return written;
}

std::vector<uint8_t> RiffInfoList::Render() const {
  std::vector<uint8_t> chunk(kHeaderBytes + kListTypeBytes, 0);
  std::memcpy(chunk.data(), "LIST", kIdBytes);
  std::memcpy(chunk.data() + kHeaderBytes, "INFO", kListTypeBytes);
  for (const SubChunk& sub : sub_chunks_) {
    uint8_t header[kSubChunkHeaderBytes];
    std::memcpy(header, sub.id.data(), kIdBytes);
    io::StoreU32LE(header + kIdBytes, uint32_t(sub.data.size()));
    chunk.insert(chunk.end(), header, header + kSubChunkHeaderBytes);
    chunk.insert(chunk.end(), sub.data.begin(), sub.data.end());
    if (sub.data.size() % 2 != 0) chunk.push_back(0);
  }
  // The size counts everything after the size field, the INFO type and all pad bytes included.
  io::StoreU32LE(chunk.data() + kIdBytes, uint32_t(chunk.size() - kHeaderBytes));
  return chunk;
}

void RiffInfoList::Remove(const char* id) {
  std::vector<SubChunk> kept;
  for (const SubChunk& sub : sub_chunks_) {
    // Drops every sub-chunk with this id, not just the first.
    if (sub.id != id) kept.push_back(sub);
  }
  sub_chunks_.swap(kept);
}
