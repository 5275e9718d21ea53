// Format selection: the extension's format first, then the include list less
// the exclude list, in setting order.
#include "run/parser_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "job/job_config.h"
#include "parse/format_table.h"
#include "support/test_frame_parser.h"
#include "support/test_support.h"

namespace {

using test::Factory;

// Each test writes a source in a temp folder and runs SelectParser over the test parser table,
// whose factory records each parser it builds.
class ParserSelectionTest : public testing::Test {
 protected:
  // Resets the factory's record so Built() lists only the parsers this test made, and gives each
  // test a new configuration and control.
  void SetUp() override {
    Factory().Reset();
    config_.reset(CreateJobConfig());
    control_.reset(CreateJobControl());
  }
  // Resets again so the record does not leak into later tests that use the same factory.
  void TearDown() override { Factory().Reset(); }

  // A source of test frames under `name`.
  void SetSource(const std::wstring& name) {
    const std::wstring path = dir_.File(name);
    // Three test frames make a real file for the path; a failed ASSERT here leaves only this
    // helper, not the test.
    ASSERT_TRUE(test::WriteFileBytes(path, test::BuildFrames(3)));
    ASSERT_TRUE(config_->SetParseFilePath(path.c_str()));
  }

  // Runs the selection; gives the chosen id (FORMAT_END for none).
  FormatId Select() {
    // Captures the console around the selection, so info_ and errors_ hold only what it printed.
    test::ConsoleCapture capture;
    std::unique_ptr<MediaParser> parser(
        SelectParser(test::TestParsers(), config_.get(), control_.get()));
    info_ = capture.Info();
    errors_ = capture.Errors();
    if (!parser) return FORMAT_END;
    // Each chosen parser must have been handed the control passed to SelectParser.
    EXPECT_EQ(static_cast<test::TestFrameParser*>(parser.get())->GivenControl(), control_.get());
    return parser->Descriptor().format_id;
  }

  // The formats whose parsers the factory built, in the order they were built.
  std::vector<FormatId> Built() const { return Factory().built; }

  test::TempDir dir_;
  std::unique_ptr<JobConfig> config_;
  std::unique_ptr<JobControl> control_;
  std::wstring info_;
  std::wstring errors_;
};

// ".MP3" is matched whatever its case: only the MPEG audio parser is built, and it is chosen.
TEST_F(ParserSelectionTest, ExtensionNamesTheFormatWhateverItsCase) {
  SetSource(L"song.MP3");
  EXPECT_EQ(Select(), FORMAT_MPEG_AUDIO);
  EXPECT_EQ(Built(), std::vector<FormatId>{FORMAT_MPEG_AUDIO});
  EXPECT_EQ(info_, L"MPEG1 layer3(MP3) File detected!\n");
  EXPECT_EQ(errors_, L"");
}

// The error shows the name lowercased: "My Song.OGG" is printed as "my song.ogg".
TEST_F(ParserSelectionTest, UnknownExtensionWithoutListsIsNotSupported) {
  SetSource(L"My Song.OGG");
  EXPECT_EQ(Select(), FORMAT_END);
  EXPECT_TRUE(Built().empty());
  EXPECT_EQ(info_, L"");
  EXPECT_EQ(errors_, L"Not support this file format[my song.ogg]!\n");
  EXPECT_EQ(GetLastStatus(), STATUS_UNSUPPORTED_FORMAT);
}

// A name with no extension builds nothing and ends with the same not-supported error.
TEST_F(ParserSelectionTest, NameWithoutExtensionTriesRowZeroOnly) {
  SetSource(L"Song");
  EXPECT_EQ(Select(), FORMAT_END);
  EXPECT_TRUE(Built().empty());  // ";" flags Real Media, which has no parser
  EXPECT_EQ(errors_, L"Not support this file format[song]!\n");
}

// The extension's ADTS parser is built and refuses the source, then the include list's .mp3 parser
// is built and accepts it.
TEST_F(ParserSelectionTest, ExtensionFormatThatDoesNotRecogniseFallsBackOnTheIncludeList) {
  SetSource(L"clip.aac");
  Factory().recognising = {FORMAT_MPEG_AUDIO};
  config_->SetIncludeExtensionList(L".mp3;");
  EXPECT_EQ(Select(), FORMAT_MPEG_AUDIO);
  EXPECT_EQ(Built(), (std::vector<FormatId>{FORMAT_ADTS_AAC, FORMAT_MPEG_AUDIO}));
  EXPECT_EQ(info_, L"MPEG1 layer3(MP3) File detected!\n");
}

// "ALL;" builds every row in table order; 9999 is a format no parser reports, so each one refuses
// the source.
TEST_F(ParserSelectionTest, IncludeAllTriesTheParsersInTableOrder) {
  SetSource(L"song.xyz");
  Factory().recognising = {9999};  // nobody recognises the source
  config_->SetIncludeExtensionList(L"ALL;");
  EXPECT_EQ(Select(), FORMAT_END);
  EXPECT_EQ(Built(), (std::vector<FormatId>{FORMAT_REALAUDIO, FORMAT_ADTS_AAC, FORMAT_MPEG_AUDIO,
                                            FORMAT_FLAC, FORMAT_WAVE}));
  EXPECT_EQ(errors_, L"Not support this file format[song.xyz]!\n");
}

// One unknown include item ends the selection before any listed parser, even the valid .flac, is
// built.
TEST_F(ParserSelectionTest, IncludeListWithUnknownItemEndsTheSelection) {
  SetSource(L"song.mp3");
  Factory().recognising = {9999};
  config_->SetIncludeExtensionList(L".flac;.xyz;");
  EXPECT_EQ(Select(), FORMAT_END);
  EXPECT_EQ(Built(), std::vector<FormatId>{FORMAT_MPEG_AUDIO});  // step 3 was tried
  EXPECT_EQ(errors_, L"include file extension list error!\n");
  EXPECT_EQ(GetLastStatus(), STATUS_INCLUDE_LIST);
}

// A recognised extension returns before either list is read, so their unknown items print no
// error.
TEST_F(ParserSelectionTest, RecognisedExtensionNeverReadsTheLists) {
  SetSource(L"song.mp3");
  config_->SetIncludeExtensionList(L".xyz;");
  config_->SetExcludeExtensionList(L".qqq;");
  EXPECT_EQ(Select(), FORMAT_MPEG_AUDIO);
  EXPECT_EQ(errors_, L"");
}

// An exclude list set last also removes the extension's format, so nothing at all is built.
TEST_F(ParserSelectionTest, ExcludeSetAfterIncludeRemovesTheFormatEverywhere) {
  SetSource(L"song.mp3");
  config_->SetIncludeExtensionList(L".mp3;");
  config_->SetExcludeExtensionList(L".mp3;");
  EXPECT_EQ(Select(), FORMAT_END);
  EXPECT_TRUE(Built().empty());
  EXPECT_EQ(errors_, L"Not support this file format[song.mp3]!\n");
}

// Only one MPEG audio parser is built, so the format is not tried twice.
TEST_F(ParserSelectionTest, ExcludeSetBeforeIncludeIsOverriddenByTheIncludeList) {
  SetSource(L"song.mp3");
  config_->SetExcludeExtensionList(L".mp3;");
  config_->SetIncludeExtensionList(L".mp3;");
  EXPECT_EQ(Select(), FORMAT_MPEG_AUDIO);
  EXPECT_EQ(Built(), std::vector<FormatId>{FORMAT_MPEG_AUDIO});  // step 4 only
}

// "all;" works in lowercase; excluding .ra and .flac leaves ADTS, MPEG audio and WAVE in table
// order.
TEST_F(ParserSelectionTest, ExcludeListRemovesFromTheIncludeList) {
  SetSource(L"song.xyz");
  Factory().recognising = {9999};
  config_->SetIncludeExtensionList(L"all;");
  config_->SetExcludeExtensionList(L".ra;.flac;");
  EXPECT_EQ(Select(), FORMAT_END);
  EXPECT_EQ(Built(), (std::vector<FormatId>{FORMAT_ADTS_AAC, FORMAT_MPEG_AUDIO, FORMAT_WAVE}));
}

// The extension's WAVE parser is still tried before the unknown exclude item fails the selection.
TEST_F(ParserSelectionTest, UnknownExcludeItemStillTriesTheExtensionThenFails) {
  SetSource(L"song.wav");
  Factory().recognising = {9999};
  config_->SetExcludeExtensionList(L".xyz;");
  EXPECT_EQ(Select(), FORMAT_END);
  EXPECT_EQ(Built(), std::vector<FormatId>{FORMAT_WAVE});
  EXPECT_EQ(errors_, L"exclude file extension list error!\n");
  EXPECT_EQ(GetLastStatus(), STATUS_EXCLUDE_LIST);
}

// WAVE is accepted at the extension step, so the bad exclude item never comes into play.
TEST_F(ParserSelectionTest, UnknownExcludeItemDoesNotStopARecognisedExtension) {
  SetSource(L"song.wav");
  config_->SetExcludeExtensionList(L".xyz;.wav;");  // stops before removing .wav
  EXPECT_EQ(Select(), FORMAT_WAVE);
}

TEST_F(ParserSelectionTest, ListsAreReadUpTo259Characters) {
  SetSource(L"song.xyz");
  // 42 items of 6 characters, then one whose ";" is the 260th character: the
  // configuration keeps it, the selection reads only 259 characters.
  std::wstring include;
  // 42 × 6 = 252 characters; ".xyzzzz;" then takes 253 to 260, so the first 259 characters cut off
  // its ";" and no unknown-item error follows.
  for (int i = 0; i < 42; ++i) include += L".flac;";
  include += L".xyzzzz;";
  config_->SetIncludeExtensionList(include.c_str());
  EXPECT_EQ(Select(), FORMAT_FLAC);
  EXPECT_EQ(errors_, L"");
}

}  // namespace
