/*
 * Turns a cue sheet file into a CueSheet. LoadCueSheet reads the bytes with a size cap,
 * DecodeSheet picks the text encoding, SplitLines cuts the text into lines, and a SheetReader
 * takes them in order, one keyword per line, before Finish checks the tracks as a whole. The
 * reader fills a local sheet, so the caller's *sheet is written only when every line and the final
 * checks pass. Any refusal carries the 1-based line at fault, or 0 when the file itself could not
 * be read.
 */
#include "cli/cue_sheet.h"

#include <cerrno>

#include "job/time_slice.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

// A sheet is a few KiB; a file far larger is something else given by mistake.
constexpr size_t kMaxSheetBytes = 1 << 20;
// Frames of a cue time: 75 to the second.
constexpr uint64_t kFramesPerSecond = 75;
// The same bound as a TIME of the command line: 2^32 - 1 whole milliseconds.
constexpr uint64_t kMaxMs = 0xFFFFFFFFu;

// --- Text: byte-order marks, UTF-8 or the legacy code page ------------------

bool IsUtf8(const std::string& bytes) {
  // Checks lead bytes and continuation bytes only, enough to tell UTF-8 from the legacy code page.
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = uint8_t(bytes[i]);
    size_t more = 0;
    if (lead < 0x80)
      more = 0;
    else if (lead >= 0xC2 && lead <= 0xDF)
      more = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
      more = 2;
    else if (lead >= 0xF0 && lead <= 0xF4)
      more = 3;
    else
      return false;
    // A sequence cut off by the end of the bytes: for "A\xC3" at i = 1, more = 1 and 2 >= 2, so
    // false.
    if (i + more >= bytes.size() && more > 0) return false;
    for (size_t k = 1; k <= more; ++k) {
      if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

using Decoder = bool (*)(const uint8_t*, size_t, wchar_t*, size_t, size_t*);

// The buffer holds one wide character per byte plus one, and the result is cut to the length the
// decoder reports; `skip` passes over a byte-order mark.
std::wstring DecodeWith(Decoder decode, const std::string& bytes, size_t skip) {
  std::wstring out(bytes.size() + 1, L'\0');
  size_t length = 0;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data()) + skip;
  (void)decode(data, bytes.size() - skip, &out[0], out.size(), &length);
  out.resize(length);
  return out;
}

// The sheet's text. A zero byte in an 8-bit text marks a file that is no
// sheet; its line is told.
bool DecodeSheet(std::string bytes, std::wstring* text, CueError* error) {
  // Only a UTF-16 text with its mark is known as UTF-16; without one, the zero bytes of its high
  // halves are refused below.
  const bool utf16_le = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE;
  const bool utf16_be = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF;
  if (utf16_le || utf16_be) {
    if (utf16_be) {
      // Swaps each byte pair, the mark included, so one little-endian decoder serves both orders.
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    }
    *text = DecodeWith(platform::DecodeUtf16Le, bytes, 2);
    return true;
  }
  // Counts line ends up to the zero byte so the refusal names its line.
  uint32_t line = 1;
  for (char c : bytes) {
    if (c == '\n') ++line;
    if (c == '\0') {
      *error = CueError{line, L"a zero byte: this is no cue sheet"};
      return false;
    }
  }
  // compare on fewer than three bytes simply does not match.
  const bool bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (bom || IsUtf8(bytes)) {
    *text = DecodeWith(platform::DecodeUtf8, bytes, bom ? 3 : 0);
  } else {
    *text = DecodeWith(platform::DecodeAnsi, bytes, 0);
  }
  return true;
}

// CR, LF and CRLF each end one line, and empty lines are kept so line numbers match the file:
// "A\r\n\nB" gives "A", "", "B".
std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring line;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      lines.push_back(line);
      line.clear();
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without its line end is kept; a trailing line end adds no empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// --- One line: a keyword and its arguments ----------------------------------

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trim(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
  }
  return text;
}

struct CueLine {
  std::wstring keyword;  // upper case
  std::wstring rest;     // what follows the keyword, trimmed
};

// The keyword is the first run of non-blanks, upper-cased, so "  index 01 00:00:00" gives INDEX
// with rest "01 00:00:00".
CueLine SplitKeyword(const std::wstring& line) {
  const std::wstring text = Trim(line);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return CueLine{Upper(text.substr(0, end)), Trim(text.substr(end))};
}

// The value of TITLE, PERFORMER and the like: the quoted text, or, unquoted,
// the rest of the line (some writers leave spaces unquoted).
bool ReadValue(const std::wstring& rest, std::wstring* value, std::wstring* reason) {
  if (rest.empty() || rest[0] != L'"') {
    *value = rest;
    return true;
  }
  // Text after the closing quote is passed over.
  const size_t close = rest.find(L'"', 1);
  if (close == std::wstring::npos) {
    *reason = L"a quoted value without its closing quote";
    return false;
  }
  *value = rest.substr(1, close - 1);
  return true;
}

// FILE "name" TYPE, or FILE name TYPE where the name may hold spaces: the
// last word is the type.
bool ReadFileName(const std::wstring& rest, std::wstring* name, std::wstring* reason) {
  if (!rest.empty() && rest[0] == L'"') return ReadValue(rest, name, reason);
  // FILE "a b.flac" WAVE is read by ReadValue; FILE a b.flac WAVE gives "a b.flac"; a single word
  // with no type is taken whole as the name.
  const size_t last_blank = rest.find_last_of(L" \t");
  *name = last_blank == std::wstring::npos ? rest : Trim(rest.substr(0, last_blank));
  return true;
}

// At most nine digits, so 999,999,999 still fits 32 bits; signs, blanks and empty text are
// refused.
bool ParseCount(const std::wstring& text, uint32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  uint32_t v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    v = v * 10 + uint32_t(c - L'0');
  }
  *value = v;
  return true;
}

// --- The sheet ------------------------------------------------------------------

class SheetReader {
 public:
  explicit SheetReader(CueSheet* sheet) : sheet_(sheet) {}
  bool ReadLine(uint32_t number, const std::wstring& line, CueError* error);
  bool Finish(uint32_t last_line, CueError* error);

 private:
  // Keeps the reason for ReadLine, which pairs it with the line number.
  bool Refuse(const std::wstring& reason) {
    error_ = reason;
    return false;
  }
  bool OnFile(const std::wstring& rest);
  bool OnTrack(const std::wstring& rest);
  bool OnIndex(const std::wstring& rest);
  bool OnRemark(const std::wstring& rest);
  bool OnText(std::wstring CueTrack::*track_field, std::wstring CueSheet::*sheet_field,
              const std::wstring& rest);

  // The sheet being filled, owned by the caller of ReadCueSheet.
  CueSheet* sheet_;
  uint32_t line_ = 0;
  std::wstring error_;
  // has_start_ and start_lines_ grow with each TRACK, one entry per track, so back() is the
  // current track.
  std::vector<bool> has_start_;  // per track: INDEX 01 seen
  std::vector<uint32_t> start_lines_;
};

// Lines of unknown keywords, and blank lines (empty keyword), pass with ok still true.
bool SheetReader::ReadLine(uint32_t number, const std::wstring& line, CueError* error) {
  line_ = number;
  const CueLine cue = SplitKeyword(line);
  bool ok = true;
  if (cue.keyword == L"FILE")
    ok = OnFile(cue.rest);
  else if (cue.keyword == L"TRACK")
    ok = OnTrack(cue.rest);
  else if (cue.keyword == L"INDEX")
    ok = OnIndex(cue.rest);
  else if (cue.keyword == L"TITLE")
    ok = OnText(&CueTrack::title, &CueSheet::title, cue.rest);
  else if (cue.keyword == L"PERFORMER")
    ok = OnText(&CueTrack::performer, &CueSheet::performer, cue.rest);
  else if (cue.keyword == L"REM")
    ok = OnRemark(cue.rest);
  // Other REM lines, CATALOG, SONGWRITER, FLAGS, ISRC, PREGAP, POSTGAP, CDTEXTFILE and
  // whatever else a writer adds say nothing about where tracks lie.
  if (!ok) *error = CueError{number, error_};
  return ok;
}

bool SheetReader::OnFile(const std::wstring& rest) {
  // file_line stays 0 until a FILE line is seen, so it tells a second one.
  if (sheet_->file_line != 0) {
    return Refuse(L"a second FILE line (first on line " + std::to_wstring(sheet_->file_line) +
                  L"): only sheets of one file can be cut");
  }
  if (!sheet_->tracks.empty()) return Refuse(L"FILE after the first TRACK");
  sheet_->file_line = line_;
  return ReadFileName(rest, &sheet_->file, &error_);
}

bool SheetReader::OnTrack(const std::wstring& rest) {
  // Only the number before the first blank is read; the type after it (AUDIO and the like) is
  // passed over.
  const std::wstring number = rest.substr(0, rest.find_first_of(L" \t"));
  CueTrack track;
  if (!ParseCount(number, &track.number) || track.number == 0) {
    return Refuse(L"TRACK without a track number: '" + rest + L"'");
  }
  // Track numbers must rise strictly; gaps such as 1, 2, 5 are accepted.
  if (!sheet_->tracks.empty() && track.number <= sheet_->tracks.back().number) {
    return Refuse(L"TRACK " + number + L" does not follow TRACK " +
                  std::to_wstring(sheet_->tracks.back().number));
  }
  track.line = line_;
  sheet_->tracks.push_back(track);
  has_start_.push_back(false);
  start_lines_.push_back(0);
  return true;
}

// INDEX 01 is where the track starts; INDEX 00 (the pregap) and the further
// index points inside a track do not move it.
bool SheetReader::OnIndex(const std::wstring& rest) {
  // Checked first, since has_start_.back() below needs a track.
  if (sheet_->tracks.empty()) return Refuse(L"INDEX before the first TRACK");
  const size_t blank = rest.find_first_of(L" \t");
  const std::wstring number = rest.substr(0, blank);
  const std::wstring time = blank == std::wstring::npos ? L"" : Trim(rest.substr(blank));
  uint32_t index = 0;
  uint64_t ticks = 0;
  // Every INDEX line's number and time are checked, even those that are not 01 and are then
  // dropped.
  if (!ParseCount(number, &index)) return Refuse(L"INDEX without an index number: '" + rest + L"'");
  if (!ParseCueTime(time, &ticks)) return Refuse(L"invalid time '" + time + L"' (expected MM:SS:FF)");
  if (index != 1) return true;
  if (has_start_.back()) return Refuse(L"a second INDEX 01 in one TRACK");
  has_start_.back() = true;
  start_lines_.back() = line_;
  sheet_->tracks.back().start_ticks = ticks;
  return true;
}

bool SheetReader::OnText(std::wstring CueTrack::*track_field, std::wstring CueSheet::*sheet_field,
                         const std::wstring& rest) {
  std::wstring value;
  if (!ReadValue(rest, &value, &error_)) return false;
  // TITLE and PERFORMER before the first TRACK belong to the disc, later ones to the latest track;
  // a repeated one replaces the earlier value.
  if (sheet_->tracks.empty()) {
    sheet_->*sheet_field = value;
  } else {
    sheet_->tracks.back().*track_field = value;
  }
  return true;
}

// REM DATE, REM GENRE and REM COMMENT of the disc; the same remarks inside
// a track, and every other remark, are passed over.
bool SheetReader::OnRemark(const std::wstring& rest) {
  // A remark inside a track is passed over even when it has a quoted value without its closing
  // quote.
  if (!sheet_->tracks.empty()) return true;
  const CueLine remark = SplitKeyword(rest);
  std::wstring CueSheet::*field = nullptr;
  if (remark.keyword == L"DATE")
    field = &CueSheet::date;
  else if (remark.keyword == L"GENRE")
    field = &CueSheet::genre;
  else if (remark.keyword == L"COMMENT")
    field = &CueSheet::comment;
  if (field == nullptr) return true;
  return ReadValue(remark.rest, &(sheet_->*field), &error_);
}

bool SheetReader::Finish(uint32_t last_line, CueError* error) {
  if (sheet_->tracks.empty()) {
    *error = CueError{last_line, L"no TRACK in the cue sheet"};
    return false;
  }
  for (size_t i = 0; i < sheet_->tracks.size(); ++i) {
    const CueTrack& track = sheet_->tracks[i];
    if (!has_start_[i]) {
      *error =
          CueError{track.line, L"TRACK " + std::to_wstring(track.number) + L" has no INDEX 01"};
      return false;
    }
    // Starts must rise strictly; the error points at the INDEX 01 line that does not follow, not
    // at its TRACK line.
    if (i > 0 && track.start_ticks <= sheet_->tracks[i - 1].start_ticks) {
      *error = CueError{start_lines_[i], L"TRACK " + std::to_wstring(track.number) +
                                             L" does not start after TRACK " +
                                             std::to_wstring(sheet_->tracks[i - 1].number)};
      return false;
    }
  }
  return true;
}

}  // namespace

// "01:02:03" gives (1 * 60 + 2) * 75 + 3 = 4653 frames, times 376,320 = 1,751,016,960 ticks.
bool ParseCueTime(const std::wstring& text, uint64_t* ticks) {
  const size_t first = text.find(L':');
  const size_t second = first == std::wstring::npos ? first : text.find(L':', first + 1);
  // Needs two colons; a third one lands in the frames text, which ParseCount then refuses.
  if (second == std::wstring::npos) return false;
  uint32_t minutes = 0;
  uint32_t seconds = 0;
  uint32_t frames = 0;
  if (!ParseCount(text.substr(0, first), &minutes) ||
      !ParseCount(text.substr(first + 1, second - first - 1), &seconds) ||
      !ParseCount(text.substr(second + 1), &frames) || seconds >= 60 ||
      frames >= kFramesPerSecond) {
    return false;
  }
  // Minutes of at most nine digits keep this product, about 1.7 * 10^18 ticks at most, inside 64
  // bits, so the bound check below sees the true value.
  const uint64_t total_frames = (uint64_t(minutes) * 60 + seconds) * kFramesPerSecond + frames;
  const uint64_t total_ticks = total_frames * (TimeSlice::kTicksPerSecond / kFramesPerSecond);
  if (total_ticks > TimeSlice::TicksOfMs(kMaxMs)) return false;
  *ticks = total_ticks;
  return true;
}

bool ReadCueSheet(const std::string& bytes, CueSheet* sheet, CueError* error) {
  std::wstring text;
  if (!DecodeSheet(bytes, &text, error)) return false;
  CueSheet read;
  SheetReader reader(&read);
  const std::vector<std::wstring> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!reader.ReadLine(uint32_t(i + 1), lines[i], error)) return false;
  }
  if (!reader.Finish(uint32_t(lines.size()), error)) return false;
  *sheet = read;
  return true;
}

bool LoadCueSheet(const std::wstring& path, CueSheet* sheet, CueError* error) {
  platform::File file;
  if (!file.Open(path, platform::FileMode::READ)) {
    *error = CueError{0, platform::ErrorText(file.ErrorNumber())};
    return false;
  }
  std::string bytes;
  char piece[65536];
  size_t got = 0;
  // The size is checked before each append, so reading stops once it has passed 1 MiB, with up to
  // one piece over, and the size test below refuses it.
  while ((got = file.Read(piece, sizeof piece)) > 0 && bytes.size() <= kMaxSheetBytes) {
    bytes.append(piece, got);
  }
  // A read error is told as EIO, since File gives no system error number here.
  const bool failed = file.HasError();
  file.Close();
  if (failed) {
    *error = CueError{0, platform::ErrorText(EIO)};
    return false;
  }
  if (bytes.size() > kMaxSheetBytes) {
    *error = CueError{0, L"larger than 1 MiB: this is no cue sheet"};
    return false;
  }
  return ReadCueSheet(bytes, sheet, error);
}
