// ID3v1 trailer: 128 bytes at the end of a file.
//
//   offset  length  field
//   0       3       "TAG"
//   3       30      title
//   33      30      artist
//   63      30      album
//   93      4       year
//   97      30      comment (ID3v1.1: byte 125 is 0, byte 126 the track)
//   127     1       genre number
//
// Text fields end at their first zero byte or at the field's end; they are in
// the system's ANSI code page. A view on the reader's cursor; no operation
// moves the cursor. The reader's window
// exists (it was sought), so the looks at a header cannot fail.
#pragma once

#include <cstdint>

class MediaReader;

class Id3v1Tag {
 public:
  static constexpr uint64_t kSizeBytes = 128;
  static constexpr uint64_t kIdentifierBytes = 3;
  static constexpr uint64_t kTitleOffsetBytes = 3;
  static constexpr uint64_t kTitleBytes = 30;
  static constexpr uint64_t kArtistOffsetBytes = 33;
  static constexpr uint64_t kArtistBytes = 30;
  static constexpr uint64_t kAlbumOffsetBytes = 63;
  static constexpr uint64_t kAlbumBytes = 30;
  static constexpr uint64_t kYearOffsetBytes = 93;
  static constexpr uint64_t kYearBytes = 4;
  static constexpr uint64_t kCommentOffsetBytes = 97;
  static constexpr uint64_t kCommentBytes = 30;
  // With a track number (byte 125 zero) the comment keeps 29 bytes, the
  // last of which is that zero.
  static constexpr uint64_t kCommentWithTrackBytes = 29;
  static constexpr uint64_t kTrackMarkerOffsetBytes = 125;
  static constexpr uint64_t kTrackOffsetBytes = 126;
  static constexpr uint64_t kGenreOffsetBytes = 127;

  explicit Id3v1Tag(MediaReader& reader) : reader_(reader) {}

  // True when the 128 bytes at the cursor begin with "TAG".
  [[nodiscard]] bool Check();
  // Nothing in a trailer can be wrong once "TAG" is there.
  [[nodiscard]] bool IsValid() { return true; }
  uint64_t Size() const { return kSizeBytes; }
  // Prints the fields on the information stream ([TAG-] lines, each with
  // the trailer's position); gives the number of characters printed.
  // Needs a prepared scratch arena.
  int Print();
  // The same lines for the 128 bytes of a trailer at `bytes`, shown at the
  // source `position`.
  static int PrintBytes(const uint8_t* bytes, uint64_t position);

 private:
  MediaReader& reader_;
};
