/*
 * Tests how a parsed run becomes its clips and their paths. EveryPiece cuts --every pieces up to a
 * limit, and CueClipStem names a cue track. ClipOptions makes the one-clip options for a slice of
 * a SOURCE, and PlannedClipPath names that clip's file. CheckClipPaths looks over every clip of a
 * run before any of them is written. Runs are built with ParseCommandLine through Parsed, and the
 * path checks use real folders and sheets inside a temporary folder.
 */
#include "cli/run_plan.h"

#include <gtest/gtest.h>

#include "cli/cue_sheet.h"
#include "platform/file.h"
#include "platform/path.h"
#include "support/test_support.h"

namespace {

// One path separator as a string, for building expected paths.
const std::wstring kSep(1, platform::kPathSeparator);

// Piece n spans n to n+1 durations, cut at the limit, and exists only if it starts before the
// limit: at 250 ms, piece 3 is 750 to 1,000 ms. At 4,000,000,000 ms, piece 2 starts at
// 8,000,000,000, past the 4,294,967,295 limit, so it does not exist.
TEST(EveryPieceTest, PiecesRunBackToBackUpToTheLimit) {
  const struct {
    uint32_t duration;
    uint64_t index;
    uint32_t limit;
    bool exists;
    uint32_t from;
    uint32_t to;
  } cases[] = {
      {10000, 0, 57600000, true, 0, 10000},
      {10000, 5, 57600000, true, 50000, 60000},
      // Longer than any source: one piece, cut at the largest timestamp.
      {57600000, 0, 57600000, true, 0, 57600000},
      {57600001, 0, 57600000, true, 0, 57600000},
      {57600000, 1, 57600000, false, 0, 0},
      // Exactly dividing the limit: the last piece ends on it, no empty one.
      {60000, 959, 57600000, true, 57540000, 57600000},
      {60000, 960, 57600000, false, 0, 0},
      // Not dividing it: the last piece is shorter.
      {7000, 1, 10000, true, 7000, 10000},
      {7000, 2, 10000, false, 0, 0},
      // Sub-second pieces.
      {250, 3, 57600000, true, 750, 1000},
      // Far past 32 bits of milliseconds.
      {4000000000u, 2, 0xFFFFFFFFu, false, 0, 0},
  };
  for (const auto& c : cases) {
    ClipSlice slice;
    ASSERT_EQ(EveryPiece(TimeSlice::TicksOfMs(c.duration), c.index, TimeSlice::TicksOfMs(c.limit),
                         &slice),
              c.exists)
        << c.duration << " #" << c.index;
    if (c.exists) {
      EXPECT_EQ(slice.from_ticks, TimeSlice::TicksOfMs(c.from)) << c.duration << " #" << c.index;
      EXPECT_EQ(slice.to_ticks, TimeSlice::TicksOfMs(c.to)) << c.duration << " #" << c.index;
    }
  }
}

// Numbers get at least two digits, and each of / backslash : " < > | ? * and tab becomes '_'.
// Blanks at both ends and trailing dots are cut, and a title left empty also drops the ' - '.
TEST(CueClipStemTest, NumberAndTitleWithoutWhatNoFileNameHolds) {
  const struct {
    uint32_t number;
    const wchar_t* title;
    const wchar_t* stem;
  } cases[] = {
      {1, L"Opening", L"01 - Opening"},
      {12, L"", L"12"},
      {3, L"Up/Down: \"Live\" <1979> | Side A? * \\", L"03 - Up_Down_ _Live_ _1979_ _ Side A_ _ _"},
      {4, L"  Trailing dots...  ", L"04 - Trailing dots"},
      {5, L"...", L"05"},
      {6, L"Tab\there", L"06 - Tab_here"},
      {7, L"Caf\u00e9 \u00fcber", L"07 - Caf\u00e9 \u00fcber"},
      {100, L"x", L"100 - x"},
  };
  for (const auto& c : cases) {
    CueTrack track;
    track.number = c.number;
    track.title = c.title;
    EXPECT_EQ(CueClipStem(track), c.stem) << c.number;
  }
}

// The parsed run of `words`, which must be accepted.
CliOptions Parsed(const std::vector<std::wstring>& words) {
  // EXPECT rather than ASSERT lets the helper return its options even when the parse fails, so the
  // test goes on and reports later mismatches too.
  CliOptions o;
  std::wstring error;
  EXPECT_EQ(ParseCommandLine(words, &o, &error), CliAction::RUN)
      << std::string(error.begin(), error.end());
  return o;
}

// The second slice of a two-SOURCE run, cut for b.mp3, must match a one-clip run with the same
// --from and --to. --max-pts 50 becomes 50,000 ms, and the buffer size falls back to 262,144 when
// not given but carries --buffer-size through when it is.
TEST(ClipOptionsTest, EachClipIsTheOneClipRunOfItsSlice) {
  const CliOptions run = Parsed({L"--slice", L"1-2.5", L"--slice", L"0:30-1:00", L"--dir", L"out",
                                 L"--no-tags", L"--max-pts", L"50", L"a.mp3", L"b.mp3"});
  const CliOptions one = Parsed({L"--from", L"0:30", L"--to", L"1:00", L"--dir", L"out",
                                 L"--no-tags", L"--max-pts", L"50", L"b.mp3"});
  const CliOptions clip = ClipOptions(run, L"b.mp3", run.slices[1]);
  EXPECT_EQ(clip.source, one.source);
  EXPECT_EQ(clip.has_slice, one.has_slice);
  EXPECT_EQ(clip.from_ticks, one.from_ticks);
  EXPECT_EQ(clip.to_ticks, one.to_ticks);
  EXPECT_EQ(clip.form, ClipForm::ONE);
  EXPECT_TRUE(clip.no_tags);
  EXPECT_EQ(clip.max_pts_ms, 50000u);
  EXPECT_EQ(clip.buffer_size, 262144u);
  EXPECT_EQ(ClipOptions(Parsed({L"--every", L"10", L"--buffer-size", L"65536", L"a.mp3"}), L"a.mp3",
                        ClipSlice())
                .buffer_size,
            65536u);
  EXPECT_EQ(PlannedClipPath(clip), PlannedClipPath(one));
  // The slice end is cut to --max-pts in the name, as the job cuts it.
  EXPECT_EQ(PlannedClipPath(clip), L"out" + kSep + L"b[00.00.30@00.00.50].mp3");
}

TEST(ClipOptionsTest, ACueTrackIsNamedAfterItselfWithTheSourcesExtension) {
  CliOptions run = Parsed({L"--every", L"10", L"x.flac"});
  // form is set to CUE by hand on a parsed run, so the naming is tested without a sheet.
  run.form = ClipForm::CUE;
  ClipSlice slice;
  slice.from_ticks = TimeSlice::TicksOfMs(1000);
  slice.name_stem = L"02 - Song";
  const CliOptions clip = ClipOptions(run, L"music" + kSep + L"x.flac", slice);
  EXPECT_TRUE(clip.has_name);
  // The stem takes the source's extension, and the clip goes beside the source with no end, since
  // the slice has none.
  EXPECT_EQ(clip.name, L"02 - Song.flac");
  EXPECT_EQ(clip.to_ticks, ClipSlice::kOpenEndTicks);
  EXPECT_EQ(PlannedClipPath(clip), L"music" + kSep + L"02 - Song.flac");
}

// One run to check, with a piece of the expected error or nullptr when the run must pass.
struct CollisionCase {
  const char* name;
  std::vector<std::wstring> words;  // "D/" stands for the test's folder
  const wchar_t* reason_part;       // nullptr: no collision
};

// Each sheet names a.mp3 on its FILE line, followed by the given tracks.
void WriteSheet(const std::wstring& path, const std::string& tracks) {
  const std::string text = "FILE \"a.mp3\" MP3\n" + tracks;
  ASSERT_TRUE(test::WriteFileBytes(path, test::Bytes(text.begin(), text.end())));
}

// Whatever would fail a clip of the run after others were written is found
// before anything runs.
TEST(CheckClipPathsTest, TwoClipsOfARunNeverShareAPath) {
  test::TempDir dir;
  const std::wstring d = dir.Path() + kSep;
  ASSERT_TRUE(platform::MakeDirectory(d + L"one"));
  ASSERT_TRUE(platform::MakeDirectory(d + L"two"));
  ASSERT_TRUE(platform::MakeDirectory(d + L"out"));
  // An earlier clip of a.mp3 that the second SOURCE names.
  ASSERT_TRUE(test::WriteFileBytes(d + L"a[00.00.00@00.00.01].mp3", {1}));
  const std::wstring wide_title(130, L'\u00E9');  // two bytes each in UTF-8
  const CollisionCase cases[] = {
      {"pieces below half a second", {L"--every", L"0.4", d + L"a.mp3"}, L"[00.00.00@00.00.00]"},
      {"pieces of half a second", {L"--every", L"0.5", d + L"a.mp3"}, nullptr},
      {"slices within the same whole seconds",
       {L"--slice", L"1.2-2.5", L"--slice", L"1.7-2.9", d + L"a.mp3"},
       L"0:00:01.200-0:00:02.500 and '"},
      {"overlapping slices with other names",
       {L"--slice", L"1-3", L"--slice", L"2-4", d + L"a.mp3"},
       nullptr},
      {"one name in two folders, one --dir",
       {L"--every", L"10", L"--dir", d + L"out", d + L"one" + kSep + L"x.mp3",
        d + L"two" + kSep + L"x.mp3"},
       L"two clips would be saved as"},
      {"one name in two folders, beside each",
       {L"--every", L"10", d + L"one" + kSep + L"x.mp3", d + L"two" + kSep + L"x.mp3"},
       nullptr},
      {"the same SOURCE twice, spelt two ways",
       {L"--slice", L"0-1", d + L"a.mp3", d + L"." + kSep + L"a.mp3"},
       L"two clips would be saved as"},
      {"a clip that is another SOURCE",
       {L"--slice", L"0-1", d + L"a.mp3", d + L"a[00.00.00@00.00.01].mp3"},
       L"would replace the SOURCE"},
      {"a cue track that would replace its sheet", {L"--cue", d + L"02 - B.mp3", d + L"a.mp3"},
       L"would replace the cue sheet"},
      {"a cue track past the largest timestamp", {L"--cue", d + L"late.cue", d + L"a.mp3"},
       L"a.mp3' 960:00:00.000-16:00:00.000 starts at or after the largest timestamp"},
      {"a slice past --max-pts",
       {L"--max-pts", L"10", L"--slice", L"1-2", L"--slice", L"10-12", d + L"a.mp3"},
       L"starts at or after the largest timestamp 0:00:10.000"},
      {"a cue title too long for a path", {L"--cue", d + L"long.cue", d + L"a.mp3"},
       L"is too long"},
      {"a cue title too long for a file name (in bytes)",
       {L"--cue", d + L"wide.cue", L"--dir", L"o", d + L"a.mp3"},
       platform::FileNameFitsSystem(L"02 - " + wide_title + L".mp3")
           ? nullptr
           : L"is too long for the file system"},
  };
  // The sheets are written before any run is parsed, since --cue reads its sheet during the parse.
  // In late.cue, 57600:00:00 is 960 hours, far past the 16-hour default limit.
  const std::string track_a = "  TRACK 01 AUDIO\n    TITLE \"A\"\n    INDEX 01 00:00:00\n";
  // This sheet is itself named '02 - B.mp3', the name its track 2 would get beside a.mp3.
  WriteSheet(d + L"02 - B.mp3", track_a + "  TRACK 02 AUDIO\n    TITLE \"B\"\n    INDEX 01 00:02:00\n");
  WriteSheet(d + L"late.cue", track_a + "  TRACK 02 AUDIO\n    INDEX 01 57600:00:00\n");
  // A 300-character title makes the clip's path too long.
  WriteSheet(d + L"long.cue", track_a + "  TRACK 02 AUDIO\n    TITLE \"" + std::string(300, 'x') +
                                  "\"\n    INDEX 01 00:02:00\n");
  std::string wide_utf8;
  // The sheet's UTF-8 copy of wide_title, 260 bytes. Whether it fits depends on the file system's
  // byte limit, so that case expects success wherever FileNameFitsSystem accepts the name.
  for (int i = 0; i < 130; ++i) wide_utf8 += "\xC3\xA9";
  WriteSheet(d + L"wide.cue", track_a + "  TRACK 02 AUDIO\n    TITLE \"" + wide_utf8 +
                                  "\"\n    INDEX 01 00:02:00\n");
  for (const CollisionCase& c : cases) {
    const CliOptions run = Parsed(c.words);
    std::wstring error;
    // CheckClipPaths must return true exactly when no error is expected.
    EXPECT_EQ(CheckClipPaths(run, &error), c.reason_part == nullptr) << c.name;
    if (c.reason_part != nullptr) {
      EXPECT_NE(error.find(c.reason_part), std::wstring::npos)
          << c.name << ": " << std::string(error.begin(), error.end());
    }
  }
}

}  // namespace
