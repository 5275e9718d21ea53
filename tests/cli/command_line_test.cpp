/*
 * Tests the command-line front end in three layers. ParseTime turns a time word into ticks.
 * ParseCommandLine turns the argument words into CliOptions, or into a CliAction with an error
 * text. ConfigureJob turns the options of one clip into a JobConfig and returns a SetupResult. The
 * multi-clip tests first parse a run, then split it with ClipOptions and pass each clip to
 * ConfigureJob, so setup only ever sees one clip at a time. Tests that need files write them into
 * a test::TempDir, and the setters' console lines are caught with test::ConsoleCapture.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "cli/job_setup.h"
#include "cli/run_plan.h"
#include "job/job_config.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/test_support.h"

namespace {

// One ParseTime case: the word, whether it must be accepted, and the ticks it must give. The ticks
// are compared only when ok is true.
struct TimeCase {
  const wchar_t* text;
  bool ok;
  uint64_t ticks;
};

// Converts milliseconds to ticks so the constant tables can use it; by the 0.02 s case, one
// millisecond is 564,480 / 20 = 28,224 ticks.
constexpr uint64_t Ms(uint64_t ms) { return TimeSlice::TicksOfMs(ms); }

// Fields are seconds, minutes:seconds or hours:minutes:seconds, each with an optional fraction, so
// '01:30.250' is 60 + 30.250 s, or 90,250 ms. The upper bound is 32 bits of milliseconds: 1193 h
// is 4,294,800,000 ms, and 2 min 47.295 s adds 167,295 ms, for 4,294,967,295.
TEST(ParseTimeTest, AcceptsEveryFormOfTheUsage) {
  const TimeCase cases[] = {
      {L"90", true, Ms(90000)},
      {L"1:30", true, Ms(90000)},
      {L"01:30.250", true, Ms(90250)},
      {L"00:01:30.250", true, Ms(90250)},
      {L"0", true, 0},
      {L"2.5", true, Ms(2500)},
      {L"2.05", true, Ms(2050)},
      {L"16:00:00.000", true, Ms(57600000)},
      {L"1193:02:47.295", true, Ms(0xFFFFFFFFu)},
      {L"1193:02:47.296", false, 0},  // one ms past 32 bits
      {L"1:60", false, 0},
      {L"1:00:60", false, 0},
      {L"1:2:3:4", false, 0},
      {L"", false, 0},
      {L"1:", false, 0},
      {L":30", false, 0},
      {L"1.", false, 0},
      {L"1.2x", false, 0},
      {L"-5", false, 0},
      {L"1e3", false, 0},
      {L"99999999999", false, 0},
      // More digits than milliseconds: exact where the tick holds them,
      // else to the nearest tick.
      {L"1.2345", true, Ms(1234) + TimeSlice::kTicksPerMillisecond / 2},
      {L"0.0000226757", true, 640},  // 1/44100 s, 640 ticks, to ten digits
      {L"0.02", true, 564480},        // 882 samples at 44.1 kHz: a CD frame and a half
      {L"0.00000001", true, 0},       // 0.28 ticks
      {L"0.00000002", true, 1},       // 0.56 ticks
      {L"10.000000000000000000000000001", true, Ms(10000)},  // digits past 18 left out
  };
  for (const TimeCase& c : cases) {
    // A sentinel that no accepting case expects, so a parse that reports success without writing
    // ticks would fail the comparison.
    uint64_t ticks = 12345;
    EXPECT_EQ(ParseTime(c.text, &ticks), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ticks, c.ticks) << c.text;
    }
  }
}

// Takes the words by value so each test can pass a braced list straight in.
CliAction Parse(std::vector<std::wstring> words, CliOptions* options, std::wstring* error) {
  return ParseCommandLine(words, options, error);
}

TEST(ParseCommandLineTest, ReadsEveryOption) {
  CliOptions o;
  std::wstring error;
  // Mixes the spaced form '--from 0:02' with the joined form '--to=0:05', and puts SOURCE last,
  // after a run of flags.
  ASSERT_EQ(Parse({L"--from", L"0:02", L"--to=0:05", L"--dir", L"out", L"--name", L"x.mp3",
                   L"--no-tags", L"--max-pts", L"1:00:00", L"--include", L".mp3;", L"--exclude",
                   L".aac;", L"--buffer-size", L"65536", L"-q", L"--frames", L"--md5", L"song.mp3"},
                  &o, &error),
            CliAction::RUN)
      << error;
  EXPECT_EQ(o.source, L"song.mp3");
  EXPECT_TRUE(o.has_slice);
  EXPECT_EQ(o.from_ticks, Ms(2000));
  EXPECT_EQ(o.to_ticks, Ms(5000));
  EXPECT_EQ(o.dir, L"out");
  EXPECT_EQ(o.name, L"x.mp3");
  EXPECT_TRUE(o.no_tags);
  // --max-pts is kept in milliseconds, not ticks: 1:00:00 is 3,600,000.
  EXPECT_EQ(o.max_pts_ms, 3600000u);
  EXPECT_EQ(o.include_list, L".mp3;");
  EXPECT_EQ(o.exclude_list, L".aac;");
  EXPECT_EQ(o.buffer_size, 65536u);
  EXPECT_TRUE(o.quiet);
  EXPECT_TRUE(o.whole_frames);
  EXPECT_TRUE(o.flac_md5);
}

TEST(ParseCommandLineTest, DefaultsLeaveTheJobDefaults) {
  CliOptions o;
  std::wstring error;
  ASSERT_EQ(Parse({L"a.wav"}, &o, &error), CliAction::RUN);
  EXPECT_FALSE(o.has_slice);
  EXPECT_EQ(o.from_ticks, Ms(0));
  // 57,600,000 ms is 16 hours, the end used when --to is not given.
  EXPECT_EQ(o.to_ticks, Ms(57600000));
  EXPECT_FALSE(o.has_dir || o.has_name || o.has_output || o.has_max_pts || o.whole_frames);
}

TEST(ParseCommandLineTest, HelpAndVersionStopTheParse) {
  CliOptions o;
  std::wstring error;
  // Words are read left to right, so the bad --from value is refused before -h is reached and help
  // is not shown.
  EXPECT_EQ(Parse({L"--from", L"bad", L"-h"}, &o, &error), CliAction::USAGE_ERROR);
  EXPECT_EQ(Parse({L"-h"}, &o, &error), CliAction::HELP);
  EXPECT_EQ(Parse({L"--version"}, &o, &error), CliAction::VERSION);
}

struct UsageCase {
  std::vector<std::wstring> words;
  const wchar_t* reason;  // a part of the error text
};

// Each refusal must give USAGE_ERROR, and its text must contain the listed part. '--to 0' leaves
// --from at 0, equal to --to, which shows the rule is strictly below. A --name holding '/' or '..'
// is refused even next to --dir, and a missing cue sheet is already refused while parsing.
TEST(ParseCommandLineTest, UsageErrorsSayWhy) {
  const UsageCase cases[] = {
      {{L"--from", L"1:75", L"a.mp3"}, L"invalid time for --from"},
      {{L"--to", L"x", L"a.mp3"}, L"invalid time for --to"},
      {{L"--max-pts", L"1:2:3:4", L"a.mp3"}, L"invalid time for --max-pts"},
      {{L"--from", L"10", L"--to", L"5", L"a.mp3"}, L"--from must be below --to"},
      {{L"--from", L"5", L"--to", L"5", L"a.mp3"}, L"--from must be below --to"},
      {{L"--to", L"0", L"a.mp3"}, L"--from must be below --to"},
      {{L"--from", L"1"}, L"no SOURCE given"},
      {{}, L"no SOURCE given"},
      {{L"-o", L"x.mp3", L"--dir", L"d", L"a.mp3"}, L"--output cannot be combined"},
      {{L"--output", L"x.mp3", L"--name", L"n", L"a.mp3"}, L"--output cannot be combined"},
      {{L"--frm", L"1", L"a.mp3"}, L"unknown option '--frm'"},
      {{L"a.mp3", L"--to"}, L"option --to needs a value"},
      {{L"--no-tags=1", L"a.mp3"}, L"takes no value"},
      {{L"--buffer-size", L"64k", L"a.mp3"}, L"invalid byte count"},
      {{L"--slice", L"5-2", L"a.mp3"}, L"invalid slice for --slice: '5-2'"},
      {{L"--slice", L"1:00", L"a.mp3"}, L"invalid slice"},
      {{L"--slice", L"1-x", L"a.mp3"}, L"invalid slice"},
      {{L"--every", L"0", L"a.mp3"}, L"invalid duration for --every"},
      {{L"--every", L"-5", L"a.mp3"}, L"invalid duration for --every"},
      {{L"--from", L"1", L"--slice", L"2-3", L"a.mp3"}, L"--from and --to cannot be combined"},
      {{L"--every", L"10", L"--to", L"5", L"a.mp3"}, L"--from and --to cannot be combined"},
      {{L"--slice", L"1-2", L"--every", L"5", L"a.mp3"}, L"cannot be combined"},
      {{L"--every", L"5", L"--cue", L"x.cue", L"a.mp3"}, L"cannot be combined"},
      {{L"-o", L"x.mp3", L"a.mp3", L"b.mp3"}, L"--output names one clip"},
      {{L"--name", L"n", L"--slice", L"1-2", L"--slice", L"3-4", L"a.mp3"},
       L"--name names one clip"},
      {{L"--name", L"n", L"--every", L"10", L"a.mp3"}, L"--name names one clip"},
      {{L"--dir", L"out", L"--name", L"../esc.mp3", L"a.mp3"},
       L"--name is a file name, not a path: '../esc.mp3' (use -o for a path)"},
      {{L"--name", L"sub/x.mp3", L"a.mp3"}, L"--name is a file name, not a path"},
      {{L"--name", L"..", L"a.mp3"}, L"--name is a file name, not a path"},
      {{L"--cue", L"no such sheet.cue", L"a.mp3"},
       L"cannot read the cue sheet 'no such sheet.cue'"},
  };
  for (const UsageCase& c : cases) {
    CliOptions o;
    std::wstring error;
    EXPECT_EQ(Parse(c.words, &o, &error), CliAction::USAGE_ERROR) << c.reason;
    // Uses find rather than equality, so only the quoted part of the message is fixed and the rest
    // may change.
    EXPECT_NE(error.find(c.reason), std::wstring::npos) << error;
  }
}

// Options may sit between SOURCE words and still apply to the whole run: both slices cover both
// sources, and source keeps the first SOURCE.
TEST(ParseCommandLineTest, ReadsTheFormsOfSeveralClips) {
  CliOptions o;
  std::wstring error;
  ASSERT_EQ(Parse({L"--slice", L"1:00-1:30", L"a.mp3", L"--slice=0-0.5", L"b.mp3", L"--dir", L"d"},
                  &o, &error),
            CliAction::RUN)
      << error;
  EXPECT_EQ(o.form, ClipForm::SLICES);
  EXPECT_EQ(o.sources, (std::vector<std::wstring>{L"a.mp3", L"b.mp3"}));
  EXPECT_EQ(o.source, L"a.mp3");
  ASSERT_EQ(o.slices.size(), 2u);
  EXPECT_EQ(o.slices[0].from_ticks, Ms(60000));
  EXPECT_EQ(o.slices[0].to_ticks, Ms(90000));
  EXPECT_EQ(o.slices[1].from_ticks, Ms(0));
  EXPECT_EQ(o.slices[1].to_ticks, Ms(500));
  EXPECT_TRUE(GivesSeveralClips(o));

  // The same options object is reused, so each parse must set form afresh rather than keep the one
  // from the run before.
  ASSERT_EQ(Parse({L"--every", L"1:00", L"a.mp3"}, &o, &error), CliAction::RUN) << error;
  EXPECT_EQ(o.form, ClipForm::EVERY);
  EXPECT_EQ(o.every_ticks, Ms(60000));

  // One clip, however it is given, may be named.
  ASSERT_EQ(Parse({L"--slice", L"1-2", L"-o", L"x.mp3", L"a.mp3"}, &o, &error), CliAction::RUN)
      << error;
  // One slice with -o gives a single clip, so naming it is allowed.
  EXPECT_FALSE(GivesSeveralClips(o));
  ASSERT_EQ(Parse({L"--from", L"1", L"a.mp3"}, &o, &error), CliAction::RUN) << error;
  EXPECT_EQ(o.form, ClipForm::ONE);
}

// Both sheets are written to disk before parsing, because --cue reads its sheet during the parse;
// the bad sheet's fourth line holds a time with only two fields.
TEST(ParseCommandLineTest, ACueSheetGivesItsTracksOrItsLineAtFault) {
  test::TempDir dir;
  const std::wstring good = dir.File(L"good.cue");
  const std::wstring bad = dir.File(L"bad.cue");
  test::Bytes bytes;
  test::AppendText(bytes, "FILE \"album.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"A/B\"\n"
                          "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:20:00\n");
  ASSERT_TRUE(test::WriteFileBytes(good, bytes));
  test::Bytes broken;
  test::AppendText(broken, "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 1:2\n");
  ASSERT_TRUE(test::WriteFileBytes(bad, broken));

  CliOptions o;
  std::wstring error;
  ASSERT_EQ(Parse({L"--cue", good, L"album.flac"}, &o, &error), CliAction::RUN) << error;
  EXPECT_EQ(o.form, ClipForm::CUE);
  // cue_file is the name on the sheet's FILE line, kept apart from the SOURCE word album.flac.
  EXPECT_EQ(o.cue_file, L"album.wav");
  ASSERT_EQ(o.slices.size(), 2u);
  // The slash in the title becomes '_' in the stem, and a track with no title is named by its
  // two-digit number alone.
  EXPECT_EQ(o.slices[0].name_stem, L"01 - A_B");
  // Track 1 ends where track 2 starts: INDEX 01 00:20:00 is 20 s.
  EXPECT_EQ(o.slices[0].to_ticks, Ms(20000));
  EXPECT_EQ(o.slices[1].name_stem, L"02");
  // The last track has no end in the sheet, so it gets the open-end marker.
  EXPECT_EQ(o.slices[1].to_ticks, ClipSlice::kOpenEndTicks);
  // A cue run gives one clip per track, so a --name for one clip is refused.
  EXPECT_EQ(Parse({L"--cue", good, L"--name", L"x.flac", L"album.flac"}, &o, &error),
            CliAction::USAGE_ERROR);

  EXPECT_EQ(Parse({L"--cue", bad, L"album.flac"}, &o, &error), CliAction::USAGE_ERROR);
  // The error quotes the sheet's path, closes the quote, then gives the line number and the bad
  // time.
  EXPECT_NE(error.find(L"', line 4: invalid time '1:2'"), std::wstring::npos) << error;
}

// Each track's job gets the track's tags from the sheet (the disc's
// performer where the track has none); --no-tags and the other forms of a
// run write none.
TEST(ConfigureJobTest, ACueTracksJobGetsItsTagsFromTheSheet) {
  test::TempDir dir;
  const std::wstring sheet = dir.File(L"disc.cue");
  test::Bytes bytes;
  test::AppendText(bytes, "REM DATE 1994\nREM GENRE Rock\nREM COMMENT \"a note\"\n"
                          "PERFORMER \"Band\"\nTITLE \"Disc\"\nTRACK 01 AUDIO\n"
                          "TITLE \"Caf\xC3\xA9\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                          "PERFORMER \"Guest\"\nINDEX 01 00:20:00\n");
  ASSERT_TRUE(test::WriteFileBytes(sheet, bytes));
  const std::wstring source = dir.File(L"disc.flac");
  // The one-byte source only has to exist, since ConfigureJob refuses a missing SOURCE.
  ASSERT_TRUE(test::WriteFileBytes(source, {0}));
  const struct {
    const char* name;
    std::vector<std::wstring> words;
    bool tagged;
  } cases[] = {
      {"cue", {L"--cue", sheet}, true},
      {"cue, --no-tags", {L"--cue", sheet, L"--no-tags"}, false},
      {"slices", {L"--slice", L"0-20", L"--slice", L"20-30"}, false},
  };
  // Every case parses to two slices, so any difference in tags comes only from the form and
  // --no-tags.
  for (const auto& c : cases) {
    std::vector<std::wstring> words = c.words;
    words.push_back(source);
    CliOptions run;
    std::wstring error;
    ASSERT_EQ(Parse(words, &run, &error), CliAction::RUN)
        << c.name << " " << platform::WideToUtf8(error);
    ASSERT_EQ(run.slices.size(), 2u) << c.name;
    std::vector<TrackTags> written;
    for (const ClipSlice& slice : run.slices) {
      JobConfig config;
      ASSERT_EQ(ConfigureJob(ClipOptions(run, source, slice), &config), SetupResult::READY)
          << c.name;
      // A null pointer means the job writes no tags; the tags are copied out because config only
      // lives for one pass of the loop.
      if (config.TrackTagsToWrite() != nullptr) written.push_back(*config.TrackTagsToWrite());
    }
    ASSERT_EQ(written.size(), c.tagged ? 2u : 0u) << c.name;
    if (!c.tagged) continue;
    // The title's UTF-8 bytes on the sheet come back as a wide é.
    EXPECT_EQ(written[0].title, L"Caf\u00e9");
    EXPECT_EQ(written[0].performer, L"Band");
    // Track 2 has no TITLE, so its title stays empty; its own PERFORMER replaces the disc's.
    EXPECT_EQ(written[1].title, L"");
    EXPECT_EQ(written[1].performer, L"Guest");
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(written[i].album, L"Disc");
      EXPECT_EQ(written[i].album_performer, L"Band");
      EXPECT_EQ(written[i].date, L"1994");
      EXPECT_EQ(written[i].genre, L"Rock");
      EXPECT_EQ(written[i].comment, L"a note");
      // number counts from 1 in sheet order, and total is the number of tracks.
      EXPECT_EQ(written[i].number, i + 1);
      EXPECT_EQ(written[i].total, 2u);
    }
  }
}

TEST(ParseCommandLineTest, DoubleDashEndsTheOptions) {
  CliOptions o;
  std::wstring error;
  // After '--', a word starting with '-' is taken as a SOURCE rather than an option.
  ASSERT_EQ(Parse({L"--", L"-odd name.mp3"}, &o, &error), CliAction::RUN);
  EXPECT_EQ(o.source, L"-odd name.mp3");
}

// Without --dir or --name the path is empty. A --dir given with or without a trailing separator
// yields exactly one separator, and a name is joined after it.
TEST(ComposeStorePathTest, DirectoryAloneEndsInTheSeparator) {
  const std::wstring sep(1, platform::kPathSeparator);
  CliOptions o;
  o.source = L"music" + sep + L"song.mp3";
  EXPECT_EQ(ComposeStorePath(o), L"");
  o.has_dir = true;
  o.dir = L"out";
  EXPECT_EQ(ComposeStorePath(o), L"out" + sep);
  o.dir = L"out" + sep;
  EXPECT_EQ(ComposeStorePath(o), L"out" + sep);
  o.has_name = true;
  o.name = L"clip.mp3";
  EXPECT_EQ(ComposeStorePath(o), L"out" + sep + L"clip.mp3");
}

TEST(ComposeStorePathTest, NameAloneGoesBesideTheSource) {
  const std::wstring sep(1, platform::kPathSeparator);
  CliOptions o;
  o.has_name = true;
  o.name = L"clip.mp3";
  o.source = L"music" + sep + L"song.mp3";
  // --name alone puts the clip in the source's folder, and a bare source file name gives the
  // current folder '.'.
  EXPECT_EQ(ComposeStorePath(o), L"music" + sep + L"clip.mp3");
  o.source = L"song.mp3";
  EXPECT_EQ(ComposeStorePath(o), L"." + sep + L"clip.mp3");
}

// A value a setter refuses stops the command line (a usage error, after the
// setter's lines) instead of running the job with a default.
TEST(ConfigureJobTest, RefusedValuesAreUsageErrors) {
  test::TempDir dir;
  const std::wstring source = dir.File(L"song.mp3");
  // A four-byte source, so ConfigureJob finds an existing file and only the options decide the
  // result.
  ASSERT_TRUE(test::WriteFileBytes(source, {0xFF, 0xFB, 0x90, 0x00}));
  // Every case parses fine; the refusal comes only from ConfigureJob. The messages give buffer
  // bounds of 65,536 and 268,435,456 bytes, and the largest is READY, so the upper bound is
  // inclusive.
  struct Case {
    const char* name;
    std::vector<std::wstring> words;
    SetupResult result;
    const wchar_t* lines;  // the start of the error lines
  } cases[] = {
      {"huge buffer", {L"--buffer-size", L"4294967295"}, SetupResult::OPTION_REFUSED,
       L"SETTING ERROR[BUFFER SIZE]!---: size[4294967295] > max[268435456]\n"},
      {"small buffer", {L"--buffer-size", L"4096"}, SetupResult::OPTION_REFUSED,
       L"SETTING ERROR[BUFFER SIZE]!---: size[4096] < min[65536]\n"},
      {"long output", {L"-o", dir.File(std::wstring(platform::kLongestPathChars, L'x'))}, SetupResult::OPTION_REFUSED,
       L"SETTING ERROR[STORE FILE PATH]!"},
      {"largest buffer", {L"--buffer-size", L"268435456"}, SetupResult::READY, L""},
      {"no options", {}, SetupResult::READY, L""},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> words = c.words;
    words.push_back(source);
    CliOptions options;
    std::wstring error;
    ASSERT_EQ(Parse(words, &options, &error), CliAction::RUN) << c.name;
    JobConfig config;
    test::ConsoleCapture console;
    EXPECT_EQ(ConfigureJob(options, &config), c.result) << c.name;
    // rfind at position 0 tests that the captured errors start with the expected lines. An empty
    // expectation always matches, so READY cases also check below that nothing was printed at all.
    EXPECT_EQ(console.Errors().rfind(c.lines, 0), 0u) << c.name;
    if (c.result == SetupResult::READY) {
      EXPECT_EQ(console.Errors(), L"") << c.name;
    }
  }
}

// Alone, a missing source gives SOURCE_REFUSED; with a refused buffer size as well, the option
// refusal is the result.
TEST(ConfigureJobTest, MissingSourceFailsTheJobUnlessAnOptionIsRefused) {
  test::TempDir dir;
  CliOptions options;
  options.source = dir.File(L"missing.mp3");
  test::ConsoleCapture console;
  JobConfig config;
  EXPECT_EQ(ConfigureJob(options, &config), SetupResult::SOURCE_REFUSED);
  options.has_buffer_size = true;
  options.buffer_size = 1;
  JobConfig second;
  EXPECT_EQ(ConfigureJob(options, &second), SetupResult::OPTION_REFUSED);
}

// A slice past the default end of 16 hours, with a larger --max-pts: the end
// goes first so that the start is below it.
TEST(ConfigureJobTest, SliceAfterTheDefaultEndIsSetWhole) {
  test::TempDir dir;
  const std::wstring source = dir.File(L"song.mp3");
  ASSERT_TRUE(test::WriteFileBytes(source, {0xFF, 0xFB, 0x90, 0x00}));
  CliOptions options;
  std::wstring error;
  ASSERT_EQ(Parse({L"--max-pts", L"20:00:00", L"--from", L"17:00:00", L"--to", L"18:00:00", source},
                  &options, &error),
            CliAction::RUN);
  JobConfig config;
  test::ConsoleCapture console;
  EXPECT_EQ(ConfigureJob(options, &config), SetupResult::READY);
  // SplitStart and SplitEnd are in milliseconds: 17 h is 61,200,000 and 18 h is 64,800,000, both
  // past the 16-hour default end.
  EXPECT_EQ(config.SplitStart(), 61200000u);
  EXPECT_EQ(config.SplitEnd(), 64800000u);
  EXPECT_EQ(console.Errors(), L"");
}

}  // namespace
