// The tags of one track of an album image, as a cue sheet gives them: what
// a job writes into its clip in place of the source's own values for them.
//
// Each tag kind maps these values to its own fields (FLAC: Vorbis comment
// names); a field whose value is empty is not written, and the source's
// field of that kind stays, but for the values that belong to one track
// (title, number, count), which never come from the source's whole-album
// tag.
#pragma once

#include <cstdint>
#include <string>

struct TrackTags {
  std::wstring title;      // the track's TITLE
  std::wstring performer;  // the track's PERFORMER, else the disc's
  std::wstring album;      // the disc's TITLE
  // The disc's PERFORMER; written as the album's artist where it is not the
  // track's performer (a compilation, a guest).
  std::wstring album_performer;
  std::wstring date;     // REM DATE
  std::wstring genre;    // REM GENRE
  std::wstring comment;  // the disc's REM COMMENT
  uint32_t number = 0;   // TRACK nn, 1 to 99 in a sheet
  uint32_t total = 0;    // the tracks of the sheet

  // The disc's performer when a tag kind writes it beside the track's, else
  // empty.
  std::wstring DistinctAlbumPerformer() const {
    return album_performer == performer ? std::wstring() : album_performer;
  }
};
