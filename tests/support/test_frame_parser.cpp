/*
 * Builds the table of test parsers. Each row's maker logs its id in the shared Factory and creates
 * a TestFrameParser with the factory's current options, so a test sets Factory() before the job
 * builds its parser.
 */
#include "support/test_frame_parser.h"

#include <new>

namespace test {
namespace {

template <FormatId id>
MediaParser* MakeTestParser(JobConfig* config) {
  Factory().built.push_back(id);
  return new (std::nothrow) TestFrameParser(config, id, Factory().options);
}

constexpr ParserTableRow kTestRows[] = {
    {FORMAT_REALAUDIO, MakeTestParser<FORMAT_REALAUDIO>},
    {FORMAT_MPEG_AUDIO, MakeTestParser<FORMAT_MPEG_AUDIO>},
    {FORMAT_ADTS_AAC, MakeTestParser<FORMAT_ADTS_AAC>},
    {FORMAT_WAVE, MakeTestParser<FORMAT_WAVE>},
    {FORMAT_FLAC, MakeTestParser<FORMAT_FLAC>},
};

}  // namespace

FakeFactory& Factory() {
  static FakeFactory factory;
  return factory;
}

const ParserTable& TestParsers() {
  static const ParserTable table = {kTestRows, sizeof kTestRows / sizeof kTestRows[0]};
  return table;
}

}  // namespace test
