/*
 * Reads, edits and writes back a Vorbis comment body: a vendor string, then a count of
 * "NAME=value" strings, each with a 32-bit little-endian length. Load replaces the list only when
 * the whole body parses. ApplyTrackTags drops the fields the sheet takes over and then appends its
 * values. Render writes the list back in that layout.
 */
#include "formats/flac/flac_comment_list.h"

#include "io/byte_order.h"
#include "job/track_tags.h"
#include "platform/text.h"

namespace {

// The fields a track always takes from its sheet, never from the image: a
// track without a TITLE in its sheet keeps none rather than the album's.
constexpr const char* kTrackOnlyFields[] = {"TITLE", "TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS",
                                            "CUESHEET"};

// The sheet's values by Vorbis field name, in the order they are written.
struct FieldOfTrack {
  const char* name;
  // A pointer to the TrackTags member that holds this field's text.
  std::wstring TrackTags::*text;
};
// Used only to decide which image fields are removed. ApplyTrackTags appends in its own order.
constexpr FieldOfTrack kTextFields[] = {
    {"TITLE", &TrackTags::title},  {"ARTIST", &TrackTags::performer},
    {"ALBUM", &TrackTags::album},  {"DATE", &TrackTags::date},
    {"GENRE", &TrackTags::genre},  {"COMMENT", &TrackTags::comment},
};

// Only ASCII a to z change; other bytes, UTF-8 included, are kept.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// True when `comment` is "NAME=..." for `name` in any case.
bool HasName(const std::string& comment, const char* name) {
  // `name` must be upper case. "title=X" matches "TITLE", but "TITLEX=Y" does not, since the next
  // character must be '='.
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (i >= comment.size() || UpperAscii(comment[i]) != name[i]) return false;
  }
  return i < comment.size() && comment[i] == '=';
}

// A length field and its bytes, inside body[*at, length).
bool ReadString(const uint8_t* body, uint64_t length, uint64_t* at, std::string* text) {
  // Written as a subtraction from the remaining length, which stays valid while *at does not pass
  // `length`.
  if (length - *at < FlacCommentList::kLengthBytes) return false;
  const uint64_t count = io::LoadU32LE(body + *at);
  *at += FlacCommentList::kLengthBytes;
  // A declared length larger than the bytes left fails the read instead of running past the body.
  if (count > length - *at) return false;
  text->assign(reinterpret_cast<const char*>(body + *at), size_t(count));
  *at += count;
  return true;
}

void PutString(const std::string& text, std::vector<uint8_t>* out) {
  uint8_t size[FlacCommentList::kLengthBytes];
  io::StoreU32LE(size, uint32_t(text.size()));
  out->insert(out->end(), size, size + sizeof size);
  out->insert(out->end(), text.begin(), text.end());
}

}  // namespace

bool FlacCommentList::Load(const uint8_t* body, uint64_t length) {
  uint64_t at = 0;
  std::string vendor;
  // After the vendor string there must be room for the 4-byte comment count.
  if (!ReadString(body, length, &at, &vendor) || length - at < kLengthBytes) return false;
  const uint32_t count = io::LoadU32LE(body + at);
  at += kLengthBytes;
  std::vector<std::string> comments;
  std::string comment;
  // The count comes from the file. A count larger than the body holds fails at the first read that
  // runs out of bytes.
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadString(body, length, &at, &comment)) return false;
    comments.push_back(comment);
  }
  // Trailing bytes after the last comment reject the body, and the members keep their earlier
  // values.
  if (at != length) return false;
  vendor_ = vendor;
  comments_ = comments;
  return true;
}

// The track-only fields are always removed. The other text fields are removed only when the sheet
// has a value, so the image's values are kept otherwise. ALBUMARTIST is removed only when a
// distinct album performer exists.
void FlacCommentList::ApplyTrackTags(const TrackTags& tags) {
  for (const char* name : kTrackOnlyFields) Remove(name);
  for (const FieldOfTrack& field : kTextFields) {
    if (!(tags.*field.text).empty()) Remove(field.name);
  }
  const std::wstring album_performer = tags.DistinctAlbumPerformer();
  if (!album_performer.empty()) Remove("ALBUMARTIST");

  Append("TITLE", platform::WideToUtf8(tags.title));
  Append("ARTIST", platform::WideToUtf8(tags.performer));
  Append("ALBUM", platform::WideToUtf8(tags.album));
  Append("ALBUMARTIST", platform::WideToUtf8(album_performer));
  // A track number or total of 0 becomes an empty value, which Append skips.
  Append("TRACKNUMBER", tags.number == 0 ? std::string() : std::to_string(tags.number));
  Append("TRACKTOTAL", tags.total == 0 ? std::string() : std::to_string(tags.total));
  Append("DATE", platform::WideToUtf8(tags.date));
  Append("GENRE", platform::WideToUtf8(tags.genre));
  Append("COMMENT", platform::WideToUtf8(tags.comment));
}

// Lengths and the count are written as 32-bit values, so each is cut to its low 32 bits.
std::vector<uint8_t> FlacCommentList::Render() const {
  std::vector<uint8_t> body;
  PutString(vendor_, &body);
  uint8_t count[kLengthBytes];
  io::StoreU32LE(count, uint32_t(comments_.size()));
  body.insert(body.end(), count, count + sizeof count);
  for (const std::string& comment : comments_) PutString(comment, &body);
  return body;
}

// Drops every comment with this name in any case and keeps the others in order.
void FlacCommentList::Remove(const char* name) {
  std::vector<std::string> kept;
  for (const std::string& comment : comments_) {
    if (!HasName(comment, name)) kept.push_back(comment);
  }
  comments_.swap(kept);
}

void FlacCommentList::Append(const char* name, const std::string& value) {
  // An empty value adds nothing, so an unset sheet field leaves no "NAME=" entry.
  if (!value.empty()) comments_.push_back(std::string(name) + "=" + value);
}
