// A cue sheet as rippers and players write it: the tracks of one audio file,
// each with its number, title and start (INDEX 01).
//
// Read leniently, as real sheets come: keywords in any case, quoted or
// unquoted values, REM and unknown lines passed over, CRLF, LF or CR line
// ends, UTF-8 (with or without a byte-order mark), UTF-16 with its mark, and
// the legacy code page when the bytes are not UTF-8. What cannot be a sheet
// of one file is refused with the number of the line at fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CueTrack {
  uint32_t number = 0;     // TRACK nn
  std::wstring title;      // the track's TITLE, empty when it has none
  std::wstring performer;  // the track's PERFORMER, empty when it has none
  uint64_t start_ticks = 0;  // INDEX 01 in ticks of TimeSlice, exact
  uint32_t line = 0;       // the TRACK line
};

struct CueSheet {
  std::wstring title;      // the disc's TITLE
  std::wstring performer;  // the disc's PERFORMER
  // REM DATE, REM GENRE and REM COMMENT before the first TRACK, as rippers
  // write the disc's year, genre and a note; empty when absent.
  std::wstring date;
  std::wstring genre;
  std::wstring comment;
  std::wstring file;       // the FILE line's name, empty without one
  uint32_t file_line = 0;
  std::vector<CueTrack> tracks;  // in sheet order, starts increasing
};

struct CueError {
  uint32_t line = 0;  // 1-based; 0 when the sheet could not be read at all
  std::wstring reason;
};

// Reads a sheet from its bytes. On false, *error says where and why.
bool ReadCueSheet(const std::string& bytes, CueSheet* sheet, CueError* error);

// Reads the sheet file at `path` (line 0 and the system's reason when the
// file cannot be read).
bool LoadCueSheet(const std::wstring& path, CueSheet* sheet, CueError* error);

// MM:SS:FF (minutes of any length, seconds below 60, frames of 1/75 s below
// 75) in ticks of TimeSlice, exact (a frame is 376,320 ticks); false for
// anything else or a time past 2^32 - 1 ms.
bool ParseCueTime(const std::wstring& text, uint64_t* ticks);
