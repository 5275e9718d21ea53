// The parser table: the built-in rows make the five real parsers; a table of
// the caller's own is all that CreateParser consults.
#include "run/parser_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "job/job_config.h"
#include "parse/media_parser.h"
#include "support/test_frame_parser.h"

namespace {

// The table has exactly one row for each of the five ids; each row's parser reports its own id and
// holds the configuration it was given.
TEST(ParserTableTest, BuiltInRowsMakeTheParserOfTheirFormat) {
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  const FormatId ids[] = {FORMAT_REALAUDIO, FORMAT_MPEG_AUDIO, FORMAT_ADTS_AAC, FORMAT_WAVE,
                          FORMAT_FLAC};
  EXPECT_EQ(BuiltInParsers().count, sizeof ids / sizeof ids[0]);
  for (FormatId id : ids) {
    std::unique_ptr<MediaParser> parser(CreateParser(BuiltInParsers(), config.get(), id));
    ASSERT_NE(parser, nullptr) << id;
    EXPECT_EQ(parser->Descriptor().format_id, id);
    EXPECT_EQ(parser->Config(), config.get());
  }
}

TEST(ParserTableTest, IdWithoutARowGivesNone) {
  // None of these ids has a row, so no parser is made, even with a null configuration.
  for (FormatId id : {FormatId(26), FormatId(FORMAT_NONE), FormatId(6), FormatId(FORMAT_END)}) {
    EXPECT_EQ(CreateParser(BuiltInParsers(), nullptr, id), nullptr) << id;
  }
  // An empty table also makes nothing.
  const ParserTable empty = {nullptr, 0};
  EXPECT_EQ(CreateParser(empty, nullptr, FORMAT_MPEG_AUDIO), nullptr);
}

// The factory is reset before and after, so its record holds only this build; the FLAC row of the
// test table makes a test parser, not the built-in one.
TEST(ParserTableTest, CallersTableIsTheOneConsulted) {
  test::Factory().Reset();
  std::unique_ptr<MediaParser> parser(CreateParser(test::TestParsers(), nullptr, FORMAT_FLAC));
  ASSERT_NE(parser, nullptr);
  EXPECT_NE(dynamic_cast<test::TestFrameParser*>(parser.get()), nullptr);
  EXPECT_EQ(parser->Descriptor().format_id, FORMAT_FLAC);
  EXPECT_EQ(test::Factory().built, std::vector<FormatId>{FORMAT_FLAC});
  test::Factory().Reset();
}

}  // namespace
