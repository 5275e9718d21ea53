// The ID3v1 trailer of one track of an album image (layout in id3v1_tag.h):
// the image's trailer with the track's title, performer, album, year and
// comment, and its number in the ID3v1.1 track byte.
//
// Text is ISO-8859-1: a character outside it becomes '?', and a value longer
// than its field is cut to the field's bytes (the comment to 28, before the
// ID3v1.1 zero and track byte). The title is always the track's (zeros
// without one); the other fields keep the image's values where the sheet
// gives none. The genre byte stays the image's: a sheet's genre is free
// text, not one of the trailer's numbered genres.
#pragma once

#include <cstdint>

struct TrackTags;

class Id3v1TrackTag {
 public:
  // Room of the comment before the ID3v1.1 zero and track byte.
  static constexpr uint64_t kCommentTextBytes = 28;

  // Rewrites the 128-byte trailer at `tag` for the track.
  static void Apply(const TrackTags& track, uint8_t* tag);
};
