// An ID3v2 tag for one track of an album image: the frames of the image's
// tag that stay true of the track, then the track's own text frames.
//
// Frames by version (ID3v2.2 / 2.3 / 2.4 structure documents, "declared
// frames"):
//   value          2.2  2.3   2.4
//   title          TT2  TIT2  TIT2   always the track's (none without one)
//   performer      TP1  TPE1  TPE1
//   album          TAL  TALB  TALB
//   album artist   TP2  TPE2  TPE2   only where the disc's performer is not
//                                    the track's
//   track "n/N"    TRK  TRCK  TRCK   always the track's
//   year or date   TYE  TYER  TDRC
//   genre          TCO  TCON  TCON
//   comment        COM  COMM  COMM   language "eng", empty description
//   length         TLE  TLEN  TLEN   the image's; always dropped
// A source frame of a value the track gives is dropped (a comment only when
// its description is empty: described comments are other programs' data).
//
// Text: 2.4 frames are UTF-8 (encoding $03); 2.2 and 2.3 frames ISO-8859-1
// ($00) when every character fits it, else UTF-16 with a byte-order mark
// ($01, little-endian).
//
// The tag written has no extended header, footer, padding or
// unsynchronisation. A source tag with unsynchronisation keeps none of its
// frames: they would have to be decoded first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TrackTags;

class Id3v2TrackTag {
 public:
  static constexpr uint64_t kHeaderBytes = 10;
  static constexpr uint64_t kVersionOffsetBytes = 3;
  static constexpr uint64_t kFlagsOffsetBytes = 5;
  static constexpr uint64_t kSizeOffsetBytes = 6;
  static constexpr uint64_t kExtendedSizeBytes = 4;
  static constexpr uint8_t kFlagUnsynchronisation = 0x80;
  static constexpr uint8_t kFlagExtendedHeader = 0x40;
  // The version of a tag for a source without one.
  static constexpr uint8_t kNewTagVersion = 4;

  // A frame the tag writes for the track, for the console.
  struct Field {
    std::string identifier;
    std::wstring value;
  };

  // A tag of major version 2, 3 or 4.
  explicit Id3v2TrackTag(uint8_t version) : version_(version) {}

  // Keeps the frames of the source tag `tag` (its `size` bytes from the
  // header on) that the track does not replace; the frames end at padding,
  // at a frame that does not fit, or at the declared size.
  void KeepSourceFrames(const uint8_t* tag, uint64_t size, const TrackTags& track);
  // Appends the track's frames.
  void AddTrackFrames(const TrackTags& track);
  // Header and frames.
  std::vector<uint8_t> Render() const;

  const std::vector<Field>& Written() const { return written_; }

 private:
  void AddText(int value, const std::wstring& text);
  void AddComment(const std::wstring& text);
  void AddFrame(const std::string& identifier, const std::vector<uint8_t>& content);
  bool Replaces(const uint8_t* frame, uint64_t header_bytes, uint64_t content_bytes,
                const TrackTags& track) const;

  uint8_t version_;
  std::vector<uint8_t> frames_;
  std::vector<Field> written_;
};
