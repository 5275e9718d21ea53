/*
 * Builds the ID3v2 tag for one track in the shared `frames_` buffer, in a fixed order of calls.
 * KeepSourceFrames runs first: it copies frames from an existing tag of the same major version
 * byte for byte and skips those the track replaces. AddTrackFrames then appends newly encoded text
 * and comment frames. Render goes last and puts a header in front whose size covers the collected
 * frames. Identifiers come from kIdentifiers by value and by column `version_ - 2`, so `version_`
 * must be 2, 3 or 4. `written_` records each frame the track adds.
 */
#include "tags/id3v2_track_tag.h"

#include <algorithm>
#include <cstring>

#include "io/byte_order.h"
#include "job/track_tags.h"
#include "platform/text.h"
#include "tags/id3v2_frame_header.h"

namespace {

// The order of these values is the row order of kIdentifiers and of the `given` array in Replaces.
enum TrackValue { TITLE, PERFORMER, ALBUM, ALBUM_ARTIST, TRACK, DATE, GENRE, COMMENT, LENGTH };
constexpr int kTrackValues = LENGTH + 1;

// Frame identifiers by value (row) and major version 2, 3, 4 (column).
constexpr const char* kIdentifiers[kTrackValues][3] = {
    {"TT2", "TIT2", "TIT2"}, {"TP1", "TPE1", "TPE1"}, {"TAL", "TALB", "TALB"},
    {"TP2", "TPE2", "TPE2"}, {"TRK", "TRCK", "TRCK"}, {"TYE", "TYER", "TDRC"},
    {"TCO", "TCON", "TCON"}, {"COM", "COMM", "COMM"}, {"TLE", "TLEN", "TLEN"},
};

// Text encodings (ID3v2.4 structure document, section 4).
constexpr uint8_t kEncodingLatin1 = 0;
constexpr uint8_t kEncodingUtf16 = 1;
constexpr uint8_t kEncodingUtf8 = 3;
constexpr uint8_t kByteOrderMark[] = {0xFF, 0xFE};  // U+FEFF little-endian
constexpr char kCommentLanguage[] = "eng";
constexpr uint64_t kLanguageBytes = 3;
constexpr uint64_t kV23FlagsBytes = 2;

bool FitsLatin1(const std::wstring& text) {
  for (wchar_t c : text) {
    if (static_cast<uint32_t>(c) > 0xFF) return false;
  }
  return true;
}

// The encoding byte, the text and its terminator, as `version` writes it.
struct EncodedText {
  uint8_t encoding;
  std::vector<uint8_t> bytes;
  uint64_t terminator_bytes;
};

// Only the text is encoded, with no terminator; `terminator_bytes` says how wide one would be (1
// for Latin-1 and UTF-8, 2 for UTF-16).
EncodedText Encode(uint8_t version, const std::wstring& text) {
  EncodedText out;
  if (version == 4) {
    const std::string utf8 = platform::WideToUtf8(text);
    return {kEncodingUtf8, std::vector<uint8_t>(utf8.begin(), utf8.end()), 1};
  }
  if (FitsLatin1(text)) {
    out = {kEncodingLatin1, {}, 1};
    for (wchar_t c : text) out.bytes.push_back(uint8_t(c));
    return out;
  }
  // The mark FF FE leads the bytes, and each UTF-16 unit follows it low byte first, so U+0100
  // becomes FF FE 00 01.
  out = {kEncodingUtf16, std::vector<uint8_t>(kByteOrderMark, kByteOrderMark + 2), 2};
  for (char16_t unit : platform::WideToUtf16(text)) {
    uint8_t pair[2];
    io::StoreU16LE(pair, uint16_t(unit));
    out.bytes.insert(out.bytes.end(), pair, pair + 2);
  }
  return out;
}

// True when the comment frame's description (after the encoding byte and
// the language) is empty: its first character is the terminator.
bool HasEmptyDescription(const uint8_t* content, uint64_t content_bytes) {
  // The description starts after the encoding byte and the three language bytes, at offset 4.
  const uint64_t at = 1 + kLanguageBytes;
  if (content_bytes <= at) return true;
  const uint8_t encoding = content[0];
  // Encodings 1 and 2 use two-byte units; every other encoding ends the description with one zero
  // byte.
  if (encoding != kEncodingUtf16 && encoding != 2) return content[at] == 0;
  uint64_t unit = at;
  // A leading byte-order mark in either order is skipped. For example, 01 'e' 'n' 'g' FF FE 00 00
  // moves the unit to 6 and finds the zero unit, so it returns true.
  if (content_bytes >= unit + 2 && (io::LoadU16BE(content + unit) == 0xFFFE ||
                                    io::LoadU16BE(content + unit) == 0xFEFF))
    unit += 2;
  return content_bytes < unit + 2 || io::LoadU16BE(content + unit) == 0;
}

// Where the frames of a source tag begin: after the header and, in 2.3 and
// 2.4, the extended header (2.3: its size does not count itself; 2.4: it
// does, synchsafe).
uint64_t FramesOffset(const uint8_t* tag, uint64_t size, uint8_t version) {
  const uint8_t flags = tag[Id3v2TrackTag::kFlagsOffsetBytes];
  if (version == 2 || !(flags & Id3v2TrackTag::kFlagExtendedHeader)) return Id3v2TrackTag::kHeaderBytes;
  // If the buffer cannot hold the size field, the result is `size`, so the frame loop in
  // KeepSourceFrames does not run.
  if (size < Id3v2TrackTag::kHeaderBytes + Id3v2TrackTag::kExtendedSizeBytes) return size;
  const uint8_t* extended = tag + Id3v2TrackTag::kHeaderBytes;
  if (version == 3) {
    return Id3v2TrackTag::kHeaderBytes + Id3v2TrackTag::kExtendedSizeBytes +
           io::LoadU32BE(extended);
  }
  return Id3v2TrackTag::kHeaderBytes + io::LoadSyncSafe32(extended);
}

}  // namespace

void Id3v2TrackTag::KeepSourceFrames(const uint8_t* tag, uint64_t size, const TrackTags& track) {
  // Frames are copied unchanged, so their header layout must match this tag's version; a tag of
  // another version keeps nothing.
  if (size < kHeaderBytes || tag[kVersionOffsetBytes] != version_) return;
  if (tag[kFlagsOffsetBytes] & kFlagUnsynchronisation) return;
  // The declared size is a synchsafe count of the bytes after the 10-byte header; a count that
  // runs past the buffer is cut to `size`.
  const uint64_t end = std::min<uint64_t>(size, kHeaderBytes + io::LoadSyncSafe32(tag + kSizeOffsetBytes));
  const uint64_t header_bytes = Id3v2FrameHeader::HeaderBytesOf(version_);
  uint64_t offset = FramesOffset(tag, size, version_);
  const Id3v2SizeReading reading = Id3v2FrameHeader::SizeReadingOf(
      version_, [tag](uint64_t at) { return tag + at; }, offset, end);
  while (offset + header_bytes <= end) {
    const Id3v2FrameHeader header(tag + offset, version_, reading);
    // The walk stops at padding or other bytes that are not a frame header, and at a frame whose
    // size runs past `end`, so no copy reads beyond the tag.
    if (!header.IsFrame() || header.FrameBytes() > end - offset) break;
    if (!Replaces(tag + offset, header_bytes, header.ContentBytes(), track))
      frames_.insert(frames_.end(), tag + offset, tag + offset + header.FrameBytes());
    offset += header.FrameBytes();
  }
}

bool Id3v2TrackTag::Replaces(const uint8_t* frame, uint64_t header_bytes, uint64_t content_bytes,
                             const TrackTags& track) const {
  // Title, track and length are always true, so source frames of these three are always dropped. A
  // source comment is dropped only when the track has a comment and the source comment's
  // description is empty.
  const bool given[kTrackValues] = {
      true,
      !track.performer.empty(),
      !track.album.empty(),
      !track.DistinctAlbumPerformer().empty(),
      true,
      !track.date.empty(),
      !track.genre.empty(),
      !track.comment.empty() && HasEmptyDescription(frame + header_bytes, content_bytes),
      true,
  };
  const uint64_t identifier_bytes = version_ == 2 ? 3 : 4;
  for (int value = 0; value < kTrackValues; ++value) {
    // Only the 3 or 4 identifier bytes are compared. For version 3, column 1 is used, so a "TIT2"
    // frame matches TITLE.
    if (given[value] && std::memcmp(frame, kIdentifiers[value][version_ - 2], identifier_bytes) == 0)
      return true;
  }
  return false;
}

void Id3v2TrackTag::AddTrackFrames(const TrackTags& track) {
  AddText(TITLE, track.title);
  AddText(PERFORMER, track.performer);
  AddText(ALBUM, track.album);
  AddText(ALBUM_ARTIST, track.DistinctAlbumPerformer());
  if (track.number != 0) {
    std::wstring number = std::to_wstring(track.number);
    // Number 3 with total 12 gives "3/12", and total 0 gives "3". Number 0 writes no track frame
    // at all.
    if (track.total != 0) number += L"/" + std::to_wstring(track.total);
    AddText(TRACK, number);
  }
  AddText(DATE, track.date);
  AddText(GENRE, track.genre);
  AddComment(track.comment);
}

void Id3v2TrackTag::AddText(int value, const std::wstring& text) {
  // An empty value writes no frame and no Field.
  if (text.empty()) return;
  const EncodedText encoded = Encode(version_, text);
  std::vector<uint8_t> content = {encoded.encoding};
  content.insert(content.end(), encoded.bytes.begin(), encoded.bytes.end());
  AddFrame(kIdentifiers[value][version_ - 2], content);
  written_.push_back({kIdentifiers[value][version_ - 2], text});
}

// Language, an empty description (its terminator alone), the text.
void Id3v2TrackTag::AddComment(const std::wstring& text) {
  if (text.empty()) return;
  const EncodedText encoded = Encode(version_, text);
  std::vector<uint8_t> content = {encoded.encoding};
  // The layout is encoding, "eng", then the description's terminator alone (after its own mark in
  // UTF-16), then the text. In Latin-1 this is 00 'e' 'n' 'g' 00 followed by the text, so
  // HasEmptyDescription reads it as empty.
  content.insert(content.end(), kCommentLanguage, kCommentLanguage + kLanguageBytes);
  if (encoded.encoding == kEncodingUtf16)
    content.insert(content.end(), kByteOrderMark, kByteOrderMark + 2);
  content.insert(content.end(), size_t(encoded.terminator_bytes), 0);
  content.insert(content.end(), encoded.bytes.begin(), encoded.bytes.end());
  AddFrame(kIdentifiers[COMMENT][version_ - 2], content);
  written_.push_back({kIdentifiers[COMMENT][version_ - 2], text});
}

// 2.2: identifier (3), size (3, big-endian); 2.3: identifier (4), size (4,
// big-endian), flags (2); 2.4: the same with a synchsafe size.
void Id3v2TrackTag::AddFrame(const std::string& identifier, const std::vector<uint8_t>& content) {
  // The buffer is zeroed, so the 2.3 and 2.4 flag bytes stay 0.
  uint8_t header[Id3v2FrameHeader::kHeaderBytes] = {};
  std::memcpy(header, identifier.data(), identifier.size());
  const uint32_t size = uint32_t(content.size());
  if (version_ == 2)
    io::StoreU24BE(header + Id3v2FrameHeader::kV22SizeOffsetBytes, size);
  else if (version_ == 3)
    io::StoreU32BE(header + Id3v2FrameHeader::kSizeOffsetBytes, size);
  else
    io::StoreSyncSafe32(header + Id3v2FrameHeader::kSizeOffsetBytes, size);
  // A 2.2 header takes only the first 6 of these bytes.
  const uint64_t header_bytes = Id3v2FrameHeader::HeaderBytesOf(version_);
  static_assert(Id3v2FrameHeader::kHeaderBytes == Id3v2FrameHeader::kSizeOffsetBytes + 4 + kV23FlagsBytes,
                "a 2.3 frame header ends with two flag bytes");
  frames_.insert(frames_.end(), header, header + header_bytes);
  frames_.insert(frames_.end(), content.begin(), content.end());
}

std::vector<uint8_t> Id3v2TrackTag::Render() const {
  std::vector<uint8_t> tag(kHeaderBytes, 0);
  std::memcpy(tag.data(), "ID3", 3);
  tag[kVersionOffsetBytes] = version_;
  // The size counts only the frames and not the 10-byte header. The flags stay zero because the
  // header is zero-filled.
  io::StoreSyncSafe32(tag.data() + kSizeOffsetBytes, uint32_t(frames_.size()));
  tag.insert(tag.end(), frames_.begin(), frames_.end());
  return tag;
}
