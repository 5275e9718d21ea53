// The parsers that are built in. Each format adds its include and its case.
#include <new>

#include "parse/format_table.h"
#include "parse/media_parser.h"

#include "formats/realaudio/real_audio_parser.h"

#include "formats/mpeg/mpeg_audio_parser.h"

#include "formats/aac/adts_parser.h"

#include "formats/wave/wave_parser.h"

#include "formats/flac/flac_parser.h"

// Builds the parser for the format id with nothrow new, so a failed allocation gives nullptr
// instead of throwing. A caller must therefore read nullptr as either an unknown format or a lack
// of memory.
MediaParser* CreateParser(JobConfig* config, FormatId id) {
  switch (id) {
    case FORMAT_REALAUDIO: return new (std::nothrow) RealAudioParser(config);

    case FORMAT_MPEG_AUDIO: return new (std::nothrow) MpegAudioParser(config);

    case FORMAT_ADTS_AAC: return new (std::nothrow) AdtsParser(config);

    case FORMAT_WAVE: return new (std::nothrow) WaveParser(config);

    case FORMAT_FLAC: return new (std::nothrow) FlacParser(config);

    // Any id without its own case gets no parser here, and config goes unused on this path.
    default:
      (void)config;
      return nullptr;
  }
}
