#include "tags/id3v1_track_tag.h"

#include <cstring>
#include <string>

#include "job/track_tags.h"
#include "tags/id3v1_tag.h"

namespace {

constexpr uint32_t kLargestTrackByte = 255;

// `text` in ISO-8859-1 ('?' for what it does not hold), cut to `length`
// bytes and filled up with zeros.
void PutLatin1(const std::wstring& text, uint8_t* field, uint64_t length) {
  std::memset(field, 0, size_t(length));
  for (size_t i = 0; i < text.size() && i < length; ++i) {
    const uint32_t c = static_cast<uint32_t>(text[i]);
    field[i] = c <= 0xFF ? uint8_t(c) : uint8_t('?');
  }
}

}  // namespace

void Id3v1TrackTag::Apply(const TrackTags& track, uint8_t* tag) {
  PutLatin1(track.title, tag + Id3v1Tag::kTitleOffsetBytes, Id3v1Tag::kTitleBytes);
  if (!track.performer.empty())
    PutLatin1(track.performer, tag + Id3v1Tag::kArtistOffsetBytes, Id3v1Tag::kArtistBytes);
  if (!track.album.empty())
    PutLatin1(track.album, tag + Id3v1Tag::kAlbumOffsetBytes, Id3v1Tag::kAlbumBytes);
  if (!track.date.empty())
    PutLatin1(track.date, tag + Id3v1Tag::kYearOffsetBytes, Id3v1Tag::kYearBytes);
  if (!track.comment.empty())
    PutLatin1(track.comment, tag + Id3v1Tag::kCommentOffsetBytes, kCommentTextBytes);
  else
    tag[Id3v1Tag::kCommentOffsetBytes + kCommentTextBytes] = 0;  // the image's cut to 28
  // ID3v1.1: a zero at byte 125 makes byte 126 the track number.
  tag[Id3v1Tag::kTrackMarkerOffsetBytes] = 0;
  tag[Id3v1Tag::kTrackOffsetBytes] =
      uint8_t(track.number <= kLargestTrackByte ? track.number : 0);
}
