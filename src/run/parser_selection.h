// The choice of a parser for a source: the format its extension names first,
// then the formats of the include list (less the exclude list), each built
// from the parser table and asked to recognise the content.
#pragma once

#include "run/parser_table.h"

class JobConfig;
class JobControl;
class MediaParser;

// The parser that recognised the source ("%ls File detected!" printed),
// already given the control; none after printing why (status 0x103, or
// 0x104/0x105 for an include or exclude list with an unknown item). The
// caller owns it.
MediaParser* SelectParser(const ParserTable& parsers, JobConfig* config, JobControl* control);
