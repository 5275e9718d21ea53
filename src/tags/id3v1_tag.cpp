/*
 * Recognises and prints an ID3v1 trailer. Check compares the first three bytes with "TAG". Print
 * hands the 128 bytes at the cursor and its position to PrintBytes. PrintBytes decodes each
 * fixed-width text field from the ANSI code page and writes one info line per field, then the
 * comment and the track and genre numbers, summing the characters printed.
 */
#include "tags/id3v1_tag.h"

#include <cstring>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "io/media_reader.h"

namespace {

struct TextField {
  const wchar_t* name;
  uint64_t offset_bytes;
  uint64_t length_bytes;
};

// The four fields printed the same way, in file order.
constexpr TextField kTextFields[] = {
    {L"title", Id3v1Tag::kTitleOffsetBytes, Id3v1Tag::kTitleBytes},
    {L"artist", Id3v1Tag::kArtistOffsetBytes, Id3v1Tag::kArtistBytes},
    {L"album", Id3v1Tag::kAlbumOffsetBytes, Id3v1Tag::kAlbumBytes},
    {L"year", Id3v1Tag::kYearOffsetBytes, Id3v1Tag::kYearBytes},
};

}  // namespace

bool Id3v1Tag::Check() {
  const uint8_t* bytes = reader_.Peek(kSizeBytes);
  return std::memcmp(bytes, "TAG", kIdentifierBytes) == 0;
}

int Id3v1Tag::Print() { return PrintBytes(reader_.Peek(kSizeBytes), reader_.Position()); }

int Id3v1Tag::PrintBytes(const uint8_t* bytes, uint64_t position) {
  const wchar_t* const kName = L"TAG-";
  ScratchText text;
  int printed = 0;
  for (const TextField& field : kTextFields) {
    const wchar_t* value = text.AppendAnsi(bytes + field.offset_bytes, size_t(field.length_bytes));
    printed += ConsoleLog::InfoLine(position, kName, L"%ls=%ls", field.name, value);
  }
  // ID3v1.1: a zero at byte 125 ends the comment and makes byte 126 the track.
  const bool has_track = bytes[kTrackMarkerOffsetBytes] == 0;
  // With a zero at byte 125 the comment is read as 29 bytes, so byte 126 is shown as the track
  // instead; otherwise all 30 bytes, byte 126 included, are comment text.
  const uint64_t comment_bytes = has_track ? kCommentWithTrackBytes : kCommentBytes;
  const wchar_t* comment = text.AppendAnsi(bytes + kCommentOffsetBytes, size_t(comment_bytes));
  printed += ConsoleLog::InfoLine(position, kName, L"comment=%ls", comment);
  // The genre is printed as its raw number, without a name.
  const unsigned genre = bytes[kGenreOffsetBytes];
  if (has_track) {
    printed += ConsoleLog::InfoLine(position, kName, L"track=%u, genre=%u",
                                    unsigned(bytes[kTrackOffsetBytes]), genre);
  } else {
    printed += ConsoleLog::InfoLine(position, kName, L"genre=%u", genre);
  }
  return printed;
}
