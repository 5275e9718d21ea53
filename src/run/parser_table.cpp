/*
 * Keeps the built-in parser rows, each pairing a format id with a factory made from a template,
 * and builds a parser by scanning a given table for the row with the requested id.
 */
#include "run/parser_table.h"

#include <new>

#include "formats/aac/adts_parser.h"
#include "formats/flac/flac_parser.h"
#include "formats/mpeg/mpeg_audio_parser.h"
#include "formats/realaudio/real_audio_parser.h"
#include "formats/wave/wave_parser.h"

namespace {

template <typename Parser>
MediaParser* Make(JobConfig* config) {
  // std::nothrow makes a failed allocation give null rather than throw, so CreateParser reports it
  // as no parser.
  return new (std::nothrow) Parser(config);
}

constexpr ParserTableRow kBuiltInRows[] = {
    {FORMAT_REALAUDIO, Make<RealAudioParser>},
    {FORMAT_MPEG_AUDIO, Make<MpegAudioParser>},
    {FORMAT_ADTS_AAC, Make<AdtsParser>},
    {FORMAT_WAVE, Make<WaveParser>},
    {FORMAT_FLAC, Make<FlacParser>},
};

constexpr ParserTable kBuiltIn = {kBuiltInRows, sizeof kBuiltInRows / sizeof kBuiltInRows[0]};

}  // namespace

const ParserTable& BuiltInParsers() { return kBuiltIn; }

MediaParser* CreateParser(const ParserTable& parsers, JobConfig* config, FormatId id) {
  for (size_t i = 0; i < parsers.count; ++i) {
    // With duplicate ids only the earlier row is ever used.
    if (parsers.rows[i].id == id) return parsers.rows[i].make(config);
  }
  return nullptr;
}
