/*
 * Checks that Id3v1TrackTag::Apply rewrites a 128-byte ID3v1 trailer in place from one track's
 * TrackTags. Trailer builds both the whole-album image and each expected result, so a case passes
 * only when every byte, the genre included, matches.
 */
#include "tags/id3v1_track_tag.h"

#include <gtest/gtest.h>

#include <string>

#include "job/track_tags.h"
#include "support/test_support.h"

namespace {

// A trailer: "TAG", title, artist, album (30 bytes each), year (4),
// comment (30, or 28 + zero + track), genre.
std::string Trailer(const std::string& title, const std::string& artist, const std::string& album,
                    const std::string& year, const std::string& comment, int track, int genre) {
  auto field = [](const std::string& text, size_t length) {
    std::string out = text.substr(0, length);
    out.resize(length, '\0');
    return out;
  };
  std::string tag = "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) +
                    field(year, 4);
  // A negative track gives the 30-byte comment with no track; otherwise 28 comment bytes, a zero
  // and the track byte, so 3+30+30+30+4+30+1 makes 128 bytes either way.
  tag += track < 0 ? field(comment, 30) : field(comment, 28) + '\0' + char(track);
  return tag + char(genre);
}

TrackTags Track(const wchar_t* title, const wchar_t* performer, const wchar_t* album,
                const wchar_t* date, const wchar_t* comment, uint32_t number) {
  TrackTags track;
  track.title = title;
  track.performer = performer;
  track.album = album;
  track.date = date;
  track.comment = comment;
  track.number = number;
  track.total = number;
  return track;
}

TEST(Id3v1TrackTagTest, WritesTheTracksFieldsInLatin1CutToTheirBytes) {
  const std::string image = Trailer("Whole Album", "Band", "Album", "1990",
                                    "a comment of thirty bytes long", -1, 17);
  const struct {
    const char* name;
    TrackTags track;
    std::string expected;
  } cases[] = {
      {"every field, a dash outside Latin-1, a title past 30 bytes",
       Track(L"Caf\u00e9 \u2013 a title longer than thirty", L"Guest", L"New", L"2024-05-01",
             L"note", 7),
       Trailer("Caf\xE9 ? a title longer than thi", "Guest", "New", "2024", "note", 7, 17)},
      {"no title, year or comment: the image's year and comment (cut to 28)",
       Track(L"", L"Band", L"", L"", L"", 12),
       Trailer("", "Band", "Album", "1990", "a comment of thirty bytes lo", 12, 17)},
      {"a track number past one byte", Track(L"t", L"", L"", L"", L"", 300),
       Trailer("t", "Band", "Album", "1990", "a comment of thirty bytes lo", 0, 17)},
  };
  for (const auto& c : cases) {
    // A fresh copy per case, since Apply changes the bytes it is given.
    std::string tag = image;
    // The date keeps its first 4 bytes, the U+2013 dash becomes '?', the title is cut to 30 bytes
    // and an empty title clears it; an empty performer, album, year or comment keeps the image's,
    // and track 300 writes 0.
    Id3v1TrackTag::Apply(c.track, reinterpret_cast<uint8_t*>(&tag[0]));
    EXPECT_EQ(tag, c.expected) << c.name;
  }
}

}  // namespace
