// The comments of a FLAC VORBIS_COMMENT block body, held to be rewritten:
// the vendor string and the "NAME=value" comments in order, each as its
// UTF-8 bytes (layout in flac_vorbis_comment.h). A track of an album image
// gets the album's comments with its own values in place of the sheet's
// fields (ApplyTrackTags).
//
// Field names compare as the Vorbis comment format says: ASCII 0x20-0x7D
// without '=', case-insensitive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TrackTags;

class FlacCommentList {
 public:
  // The body's length fields are 32 bits; the block's length, 24 bits.
  static constexpr uint64_t kLengthBytes = 4;
  static constexpr uint64_t kMaxBodyBytes = 0xFFFFFF;

  // An empty list with this vendor string (a block the source had none of).
  explicit FlacCommentList(const std::string& vendor) : vendor_(vendor) {}

  // Reads the body of `length` bytes; false (and the list as it was) when a
  // length runs past the body or bytes are left after the last comment.
  [[nodiscard]] bool Load(const uint8_t* body, uint64_t length);

  // Drops every comment whose field the track replaces (those of the sheet's
  // values that are given, and always TITLE, TRACKNUMBER, TRACKTOTAL,
  // TOTALTRACKS and an embedded CUESHEET, which describe the whole image),
  // then appends the track's: TITLE, ARTIST, ALBUM, ALBUMARTIST (only when
  // the disc's performer is not the track's), TRACKNUMBER, TRACKTOTAL,
  // DATE, GENRE, COMMENT, each when its value is not empty.
  void ApplyTrackTags(const TrackTags& tags);

  // The body bytes: vendor, count, comments. Its size may pass
  // kMaxBodyBytes; the caller checks.
  std::vector<uint8_t> Render() const;

  const std::string& Vendor() const { return vendor_; }
  const std::vector<std::string>& Comments() const { return comments_; }

 private:
  // Drops the comments named `name` (upper case ASCII).
  void Remove(const char* name);
  void Append(const char* name, const std::string& value);

  std::string vendor_;
  std::vector<std::string> comments_;
};
