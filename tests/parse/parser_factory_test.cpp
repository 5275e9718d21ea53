// The parse tests replace the core's CreateParser with this one: a program
// that defines the symbol itself never pulls parser_factory.o out of the core
// library, so SelectParser and RunJob build the made-up frame parser instead
// of the real formats. Which ids get a parser, and which of them recognise
// the source, is up to each test (FakeFactory).
#include <new>

#include <gtest/gtest.h>

#include "parse/format_table.h"
#include "test_frame_parser.h"

namespace test {

FakeFactory& Factory() {
  static FakeFactory factory;
  return factory;
}

}  // namespace test

MediaParser* CreateParser(JobConfig* config, FormatId id) {
  test::FakeFactory& factory = test::Factory();
  if (factory.buildable.count(id) == 0) return nullptr;
  factory.built.push_back(id);
  return new (std::nothrow) test::TestFrameParser(config, id, factory.options);
}

namespace {

TEST(ParserFactoryTest, BuildsTheTestParserOnlyForBuildableIds) {
  test::Factory().Reset();
  MediaParser* parser = CreateParser(nullptr, FORMAT_FLAC);
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(parser->Descriptor().format_id, FORMAT_FLAC);
  delete parser;
  EXPECT_EQ(CreateParser(nullptr, 26), nullptr);
  EXPECT_EQ(test::Factory().built, std::vector<FormatId>{FORMAT_FLAC});
  test::Factory().Reset();
}

}  // namespace
