/*
 * Tests the cue-sheet reader. ReadCueSheet turns the raw bytes of a sheet into a CueSheet, or
 * fills a CueError with the line at fault and a reason. ParseCueTime turns an mm:ss:ff time into
 * ticks, and LoadCueSheet reads a file and parses it. The cases feed byte strings in the
 * encodings, line ends and layouts that sheets come in. They then compare either a one-line
 * Summary of the result or single fields of the sheet and its tracks.
 */
#include "cli/cue_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// The sheet in one line: FILE, then "number title start" per track, the
// start to the nearest millisecond.
std::wstring Summary(const CueSheet& sheet) {
  std::wstring text = L"file=" + sheet.file;
  for (const CueTrack& track : sheet.tracks) {
    // Adding half a millisecond before dividing rounds to the nearest: INDEX 00:10:37 is 10 s plus
    // 37/75 s, 10.4933 s, shown as 10493.
    text += L" | " + std::to_wstring(track.number) + L" '" + track.title + L"' " +
            std::to_wstring((track.start_ticks + TimeSlice::kTicksPerMillisecond / 2) /
                            TimeSlice::kTicksPerMillisecond);
  }
  return text;
}

// What an exact-copy ripper writes on Windows: REM lines, disc PERFORMER and
// TITLE, INDEX 00 before INDEX 01, CRLF.
const char kRipperSheet[] =
    "REM GENRE Rock\r\n"
    "REM DATE 1994\r\n"
    "REM DISCID 2A0B3C04\r\n"
    "REM COMMENT \"ExactAudioCopy v1.6\"\r\n"
    "PERFORMER \"The Band\"\r\n"
    "TITLE \"The Album\"\r\n"
    "FILE \"The Band - The Album.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"Opening\"\r\n"
    "    PERFORMER \"The Band\"\r\n"
    "    ISRC USRC17607839\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Second: Movement 1\"\r\n"
    "    FLAGS DCP\r\n"
    "    INDEX 00 03:01:50\r\n"
    "    INDEX 01 03:03:00\r\n";

// bytes is a std::string rather than a C string, so a sheet holding zero bytes keeps its full
// length.
struct ShapeCase {
  const char* name;
  std::string bytes;
  const wchar_t* summary;
};

// The ripper's track 2 starts at its INDEX 01, 03:03:00 = 183 s, not at INDEX 00. Minutes may pass
// 99: 120:00:00 is 7,200 s. Bytes that are not valid UTF-8 are read in a legacy code page and give
// the same é as the UTF-8 case.
TEST(CueSheetTest, ReadsTheShapesRealSheetsComeIn) {
  // The UTF-16 case is built with an explicit length because its bytes hold zeros that would end a
  // C string early.
  const ShapeCase cases[] = {
      {"ripper, CRLF, REM, INDEX 00", kRipperSheet,
       L"file=The Band - The Album.wav | 1 'Opening' 0 | 2 'Second: Movement 1' 183000"},
      {"unquoted values, lower case, tabs, LF",
       "performer Someone\nfile album.flac WAVE\ntrack 1 audio\n\ttitle First Song\n"
       "\tindex 01 00:00:00\ntrack 2 audio\n\ttitle Two\n\tindex 1 00:10:37\n",
       L"file=album.flac | 1 'First Song' 0 | 2 'Two' 10493"},
      {"file name with spaces, unquoted",
       "FILE my long song.mp3 MP3\nTRACK 01 AUDIO\n"
       "INDEX 01 00:00:00\n",
       L"file=my long song.mp3 | 1 '' 0"},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBFTITLE \"Disc\"\nTRACK 01 AUDIO\nTITLE \"Caf\xC3\xA9\"\nINDEX 01 00:00:00\n",
       L"file= | 1 'Caf\u00e9' 0"},
      {"legacy code page (not UTF-8)", "TRACK 01 AUDIO\nTITLE \"Caf\xE9\"\nINDEX 01 00:00:00\n",
       L"file= | 1 'Caf\u00e9' 0"},
      {"UTF-16LE with its mark",
       std::string("\xFF\xFET\0R\0A\0C\0K\0 \0"
                   "0\0"
                   "1\0\n\0I\0N\0D\0E\0X\0 \0"
                   "0\0"
                   "1\0 \0"
                   "0\0"
                   "0\0:\0"
                   "0\0"
                   "2\0:\0"
                   "0\0"
                   "0\0\n\0",
                   56),
       L"file= | 1 '' 2000"},
      {"CR line ends, no final line end",
       "TRACK 01 AUDIO\rINDEX 01 00:00:00\rTRACK 02 AUDIO\rINDEX 01 00:01:74",
       L"file= | 1 '' 0 | 2 '' 1987"},
      {"minutes past 99, unknown lines, blank lines",
       "CATALOG 0000000000000\n\nSONGWRITER \"x\"\nTRACK 01 AUDIO\nPREGAP 00:02:00\n"
       "INDEX 01 00:00:00\nPOSTGAP 00:01:00\nTRACK 02 AUDIO\nINDEX 01 120:00:00\nX-VENDOR y\n",
       L"file= | 1 '' 0 | 2 '' 7200000"},
  };
  for (const ShapeCase& c : cases) {
    CueSheet sheet;
    CueError error;
    // On failure the line and reason are printed, the wide reason narrowed one character at a
    // time.
    ASSERT_TRUE(ReadCueSheet(c.bytes, &sheet, &error))
        << c.name << ": line " << error.line << " "
        << std::string(error.reason.begin(), error.reason.end());
    EXPECT_EQ(Summary(sheet), c.summary) << c.name;
  }
}

TEST(CueSheetTest, KeepsDiscAndTrackTextsApart) {
  CueSheet sheet;
  CueError error;
  ASSERT_TRUE(ReadCueSheet(kRipperSheet, &sheet, &error));
  EXPECT_EQ(sheet.title, L"The Album");
  EXPECT_EQ(sheet.performer, L"The Band");
  EXPECT_EQ(sheet.file_line, 7u);
  EXPECT_EQ(sheet.tracks[1].line, 13u);
  EXPECT_EQ(sheet.tracks[0].performer, L"The Band");
  EXPECT_EQ(sheet.tracks[1].performer, L"");
}

// The disc's REM DATE, GENRE and COMMENT become its tags; remarks inside a
// track and other remarks do not.
TEST(CueSheetTest, ReadsTheDiscsDateGenreAndComment) {
  // REM DATEX does not count as DATE: the key must match as a whole word, in any letter case, with
  // the value quoted or not.
  const struct {
    const char* name;
    const char* bytes;
    const wchar_t* date;
    const wchar_t* genre;
    const wchar_t* comment;
  } cases[] = {
      {"ripper", kRipperSheet, L"1994", L"Rock", L"ExactAudioCopy v1.6"},
      {"lower case, quoted, unquoted with blanks",
       "rem date \"2001\"\nRem Genre Progressive Rock\nREM COMMENT a note\n"
       "TRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       L"2001", L"Progressive Rock", L"a note"},
      {"inside a track, other remarks",
       "REM DISCID 1\nREM DATEX 3\nTRACK 01 AUDIO\nREM DATE 1999\nREM GENRE Jazz\n"
       "INDEX 01 00:00:00\n",
       L"", L"", L""},
  };
  for (const auto& c : cases) {
    CueSheet sheet;
    CueError error;
    ASSERT_TRUE(ReadCueSheet(c.bytes, &sheet, &error)) << c.name;
    EXPECT_EQ(sheet.date, c.date) << c.name;
    EXPECT_EQ(sheet.genre, c.genre) << c.name;
    EXPECT_EQ(sheet.comment, c.comment) << c.name;
  }
}

// line is where the reader must report the fault, and reason_part is a piece of the reason text.
struct BrokenCase {
  const char* name;
  std::string bytes;
  uint32_t line;
  const wchar_t* reason_part;
};

// Blank lines count toward line numbers, so the sheet with no TRACK is refused at its last line,
// 3. INDEX 00 alone does not start a track, and a start equal to the previous track's start is
// refused as not after it.
TEST(CueSheetTest, RefusesBrokenSheetsWithTheLineAtFault) {
  const BrokenCase cases[] = {
      {"INDEX before any TRACK", "FILE \"a.wav\" WAVE\nINDEX 01 00:00:00\n", 2, L"INDEX before"},
      {"seconds past 59", "TRACK 01 AUDIO\nINDEX 01 00:60:00\n", 2, L"invalid time '00:60:00'"},
      {"frames past 74", "TRACK 01 AUDIO\r\nINDEX 01 00:00:75\r\n", 2, L"invalid time"},
      {"two fields of time", "TRACK 01 AUDIO\nREM x\nINDEX 01 01:02\n", 3, L"invalid time"},
      {"INDEX without a time", "TRACK 01 AUDIO\nINDEX 01\n", 2, L"invalid time ''"},
      {"TRACK without a number", "TRACK AUDIO\n", 1, L"TRACK without a track number"},
      {"TRACK numbers going back",
       "TRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\nINDEX 01 00:05:00\n", 3,
       L"does not follow TRACK 2"},
      {"a track without INDEX 01",
       "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:05:00\n", 3,
       L"TRACK 2 has no INDEX 01"},
      {"a second INDEX 01", "TRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n", 3,
       L"a second INDEX 01"},
      {"starts going back",
       "TRACK 01 AUDIO\nINDEX 01 00:09:00\nTRACK 02 AUDIO\nTITLE x\nINDEX 01 00:09:00\n", 5,
       L"TRACK 2 does not start after TRACK 1"},
      {"unterminated quote", "TRACK 01 AUDIO\nTITLE \"Open\nINDEX 01 00:00:00\n", 2,
       L"closing quote"},
      {"a sheet of several files",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wav\" WAVE\n", 4,
       L"a second FILE line (first on line 1)"},
      {"no TRACK at all", "REM nothing\nTITLE \"x\"\n\n", 3, L"no TRACK"},
      {"binary bytes", std::string("ID3\x03\0\0\0\0\n\0", 10), 1, L"zero byte"},
  };
  for (const BrokenCase& c : cases) {
    CueSheet sheet;
    CueError error;
    EXPECT_FALSE(ReadCueSheet(c.bytes, &sheet, &error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_NE(error.reason.find(c.reason_part), std::wstring::npos)
        << c.name << ": " << std::string(error.reason.begin(), error.reason.end());
  }
}

// A frame is 1/75 s, 376,320 ticks: a track starts on its exact sample.
TEST(CueSheetTest, TimesAreFramesOfA75thOfASecondExactly) {
  // One frame in ticks. The 44.1 kHz check then shows that every frame starts on a whole sample,
  // 588 samples per frame.
  constexpr uint64_t kFrame = TimeSlice::kTicksPerSecond / 75;
  // The upper limit is 32 bits of milliseconds: 71582:47 is 4,294,967 s. 22 frames add 293 ms for
  // 4,294,967,293, while 23 frames reach 4,294,967,306, past 4,294,967,295.
  const struct {
    const wchar_t* text;
    bool ok;
    uint64_t frames;
  } cases[] = {
      {L"00:00:00", true, 0},      {L"00:00:01", true, 1},
      {L"00:00:74", true, 74},     {L"03:03:00", true, 183 * 75},
      {L"71582:47:22", true, 4294967ull * 75 + 22},
      {L"71582:47:23", false, 0},  // past 32 bits of ms
      {L"0:0:0", true, 0},         {L"00:00", false, 0},
      {L"00:00:75", false, 0},     {L"00:00:00:00", false, 0},
      {L"aa:00:00", false, 0},     {L"-1:00:00", false, 0},
  };
  for (const auto& c : cases) {
    // A sentinel that is left unchecked when the time is refused.
    uint64_t ticks = 7;
    EXPECT_EQ(ParseCueTime(c.text, &ticks), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ticks, c.frames * kFrame) << c.text;
      EXPECT_EQ(TimeSlice::SampleAt(ticks, 44100), c.frames * 588) << c.text;
    }
  }
}

TEST(CueSheetTest, LoadsAFileAndTellsWhyOneCannotBeRead) {
  test::TempDir dir;
  const std::wstring path = dir.File(L"disc.cue");
  // Subtracting one from sizeof leaves out the literal's closing zero, which the reader would
  // refuse as a zero byte.
  test::Bytes bytes(kRipperSheet, kRipperSheet + sizeof kRipperSheet - 1);
  ASSERT_TRUE(test::WriteFileBytes(path, bytes));
  CueSheet sheet;
  CueError error;
  ASSERT_TRUE(LoadCueSheet(path, &sheet, &error));
  EXPECT_EQ(sheet.tracks.size(), 2u);
  EXPECT_FALSE(LoadCueSheet(dir.File(L"missing.cue"), &sheet, &error));
  // A file that cannot be opened has no line at fault, so line is 0.
  EXPECT_EQ(error.line, 0u);
  EXPECT_FALSE(error.reason.empty());
}

}  // namespace
