// The slices of a run of several clips: --slice FROM-TO, the pieces of
// --every DURATION, and the tracks of a cue sheet with their clip names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/time_limits.h"
#include "job/time_slice.h"
#include "job/track_tags.h"

struct CueSheet;
struct CueTrack;

// Times of the command line are ticks of TimeSlice: exact for milliseconds,
// a cue sheet's CD frames and more decimal digits.
struct ClipSlice {
  // The slice end a run leaves open: the job's default end (16 hours), cut
  // to --max-pts; the clip then runs to the end of the source.
  static constexpr uint64_t kOpenEndTicks = TimeSlice::TicksOfMs(kLargestTimestampMs);

  uint64_t from_ticks = 0;
  uint64_t to_ticks = kOpenEndTicks;
  // The clip's file name without its extension (a cue track's); empty: the
  // job composes it from the source name and the slice.
  std::wstring name_stem;
  // A cue track's tags from its sheet (has_tags); none for other slices.
  bool has_tags = false;
  TrackTags tags;
};

// FROM-TO, two TIMEs of the command line; false unless FROM is below TO.
bool ParseSliceText(const std::wstring& text, ClipSlice* slice);

// Piece `index` of --every `duration`: [index x duration, (index + 1) x
// duration). False when it would start at or after `limit` (the largest
// timestamp); a piece that ends past the limit ends there.
bool EveryPiece(uint64_t duration_ticks, uint64_t index, uint64_t limit_ticks, ClipSlice* slice);

// One slice per track: from its start to the next track's start, the last
// one open; each named by CueClipStem and tagged by CueTrackTags.
std::vector<ClipSlice> CueSlices(const CueSheet& sheet);

// The tags of track `index` of the sheet: its title and performer (the
// disc's when it has none), the disc's title, performer, date, genre and
// comment, its number and the sheet's count of tracks.
TrackTags CueTrackTags(const CueSheet& sheet, size_t index);

// "NN - TITLE", or "NN" for a track without a title. Characters that no file
// name may hold (on any system: < > : " / \ | ? * and control characters)
// become "_"; blanks and dots at the ends of the title are dropped.
std::wstring CueClipStem(const CueTrack& track);
