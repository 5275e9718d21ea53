// The parsers that format selection may build: one row per format that has
// a parser, with the function that makes it. This room sits above the
// format parsers; the parse framework below knows none of them.
#pragma once

#include <cstddef>

#include "parse/format_table.h"

class JobConfig;
class MediaParser;

// Makes a parser constructed with the job's configuration; none when it
// cannot be allocated.
using ParserMaker = MediaParser* (*)(JobConfig* config);

struct ParserTableRow {
  FormatId id;
  ParserMaker make;
};

// Rows in any order: the format table decides the order of the candidates.
struct ParserTable {
  const ParserTableRow* rows;
  size_t count;
};

// The five built in: RealAudio (1), MPEG audio (2), ADTS AAC (3), WAVE (9)
// and FLAC (18).
const ParserTable& BuiltInParsers();

// A new parser for `id` from the table, constructed with the job's
// configuration; none, silently, for an id without a row or when the parser
// cannot be allocated. The caller owns it.
MediaParser* CreateParser(const ParserTable& parsers, JobConfig* config, FormatId id);
