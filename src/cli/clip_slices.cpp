/*
 * Turns the texts and values of a run of several clips into ClipSlice values in ticks: a FROM-TO
 * text, each piece of --every up to the limit, and the tracks of a cue sheet with their file stems
 * and tags.
 */
#include "cli/clip_slices.h"

#include <cwchar>

#include "cli/command_line.h"
#include "cli/cue_sheet.h"

// The parse goes to a local first, so *slice is left as it was on any refusal; "1:00-1:30.5" gives
// 60 s to 90.5 s, while "2-1" and "1-1" are refused.
bool ParseSliceText(const std::wstring& text, ClipSlice* slice) {
  // No TIME holds a "-": the first one splits the two.
  const size_t dash = text.find(L'-');
  if (dash == std::wstring::npos) return false;
  ClipSlice parsed;
  if (!ParseTime(text.substr(0, dash), &parsed.from_ticks) ||
      !ParseTime(text.substr(dash + 1), &parsed.to_ticks) || parsed.from_ticks >= parsed.to_ticks) {
    return false;
  }
  *slice = parsed;
  return true;
}

bool EveryPiece(uint64_t duration_ticks, uint64_t index, uint64_t limit_ticks, ClipSlice* slice) {
  // The bound keeps index x duration at or below the limit, so the product cannot overflow; limit
  // 100 and duration 30 allow indexes 0 to 3, and piece 3 runs from 90 to 100.
  if (duration_ticks == 0 || index >= limit_ticks / duration_ticks + 1) return false;
  const uint64_t from = index * duration_ticks;
  // Reached when the limit is an exact multiple: limit 90 and duration 30 pass the bound at index
  // 3, but that piece would start at 90.
  if (from >= limit_ticks) return false;
  const uint64_t to = from + duration_ticks;
  slice->from_ticks = from;
  slice->to_ticks = to < limit_ticks ? to : limit_ticks;
  slice->name_stem.clear();
  return true;
}

std::vector<ClipSlice> CueSlices(const CueSheet& sheet) {
  std::vector<ClipSlice> slices;
  for (size_t i = 0; i < sheet.tracks.size(); ++i) {
    ClipSlice slice;
    slice.from_ticks = sheet.tracks[i].start_ticks;
    if (i + 1 < sheet.tracks.size()) slice.to_ticks = sheet.tracks[i + 1].start_ticks;
    slice.name_stem = CueClipStem(sheet.tracks[i]);
    slice.has_tags = true;
    slice.tags = CueTrackTags(sheet, i);
    slices.push_back(slice);
  }
  return slices;
}

TrackTags CueTrackTags(const CueSheet& sheet, size_t index) {
  const CueTrack& track = sheet.tracks[index];
  TrackTags tags;
  tags.title = track.title;
  tags.performer = track.performer.empty() ? sheet.performer : track.performer;
  tags.album = sheet.title;
  tags.album_performer = sheet.performer;
  tags.date = sheet.date;
  tags.genre = sheet.genre;
  tags.comment = sheet.comment;
  tags.number = track.number;
  tags.total = uint32_t(sheet.tracks.size());
  return tags;
}

std::wstring CueClipStem(const CueTrack& track) {
  wchar_t number[16];
  // %02u pads to two digits but never cuts: track 3 gives "03", track 123 gives "123".
  std::swprintf(number, sizeof number / sizeof number[0], L"%02u", unsigned(track.number));
  std::wstring title;
  for (wchar_t c : track.title) {
    const bool refused = c < 0x20 || c == 0x7F || std::wcschr(L"<>:\"/\\|?*", c) != nullptr;
    title += refused ? L'_' : c;
  }
  const size_t begin = title.find_first_not_of(L" .");
  const size_t end = title.find_last_not_of(L" .");
  // A title of only blanks and dots becomes empty, and the stem is then the bare number.
  title = begin == std::wstring::npos ? L"" : title.substr(begin, end - begin + 1);
  return title.empty() ? std::wstring(number) : std::wstring(number) + L" - " + title;
}
