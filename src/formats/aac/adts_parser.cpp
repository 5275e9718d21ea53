/*
 * Cuts ADTS AAC streams on the base MediaParser's frame walk, which calls ProbeFrame and then
 * ReadFrame on each frame header. CheckSignature has to run first, because it records the variant
 * that WriteMedia checks before it will cut anything. Process writes the head, the media and the
 * tail in that order and stops at the first false. ProbeFrame and ReadFrame share a one-entry
 * cache of the last header that passed, keyed on its seven bytes, so a frame that is probed and
 * then read is parsed once.
 */
#include "formats/aac/adts_parser.h"

#include <cstring>

#include "core/console_log.h"
#include "formats/aac/adts_frame_header.h"
#include "io/byte_order.h"
#include "job/job_config.h"

// Keeps leading ID3v2 and trailing ID3v1 tags, copies ID3v2 into tracks, and treats the stream as
// running to the end of the file.
AdtsParser::AdtsParser(JobConfig* config) : MediaParser(config) {
  Descriptor().format_id = FORMAT_ADTS_AAC;
  SetFlags(ID3V2_HEAD | ID3V2_FOR_TRACKS | ID3V1_TAIL | STREAM_TO_END);
}

// The two variants are the only outcomes: a file that is neither ADIF nor ADTS fails with the AAC
// family's file-format code.
bool AdtsParser::CheckSignature() {
  RCHECK(OpenForDetection());
  const uint8_t* bytes = DetectionReader().Peek(AdtsFrameHeader::kHeaderBytes);
  // An ADIF file begins with its id (ISO/IEC 14496-3, 1.A.2.1).
  if (io::HasTag(bytes, "ADIF")) {
    Descriptor().format_variant = kVariantAdif;
  } else if (AdtsFrameHeader::HasSignature(bytes, AdtsFrameHeader::kHeaderBytes) ||
             DetectFrameAfterJunk()) {
    Descriptor().format_variant = kVariantAdts;
  } else {
    return Fail(AAC_FILE_FORMAT);
  }
  return true;
}

bool AdtsParser::Process() {
  RCHECK(WriteHead());
  RCHECK(WriteMedia());
  return WriteTail();
}

bool AdtsParser::WriteMedia() {
  // The ADIF variant, and a variant that CheckSignature never set, are refused here before any
  // frame is read.
  if (Descriptor().format_variant != kVariantAdts) {
    return Fail(AAC_VERSION_NOT_SUPPORTED);
  }
  // The line shows the first frame as it stands (0.00 kHz for a reserved
  // rate index); a bad header is refused by the walk's first ReadFrame.
  RCHECK(FindFirstFrame());
  AdtsFrameHeader header;
  (void)header.Parse(Reader().Peek(AdtsFrameHeader::kHeaderBytes), AdtsFrameHeader::kHeaderBytes);
  // Parse's result is ignored, so a bad first header still prints its raw fields here and is only
  // refused later by ReadFrame.
  ConsoleLog::InfoLine(Reader().Position(), L"ADTS", L"id=%ls, sample_rate=%.2fkHz, channel=%u",
                       header.IdName(), header.SampleRate() / 1000.0, unsigned(header.Channels()));
  return CopyFrames();
}

// With whole frames the clip starts at the slice; otherwise one extra frame goes in first for the
// transform overlap.
uint32_t AdtsParser::PrerollFrames() const { return Config()->WholeFrames() ? 0 : 1; }

bool AdtsParser::ParseHeader(const uint8_t* bytes, AdtsFrameHeader* header) const {
  constexpr size_t kBytes = AdtsFrameHeader::kHeaderBytes;
  // Every header field lies within these seven bytes, frame length included, so a byte match
  // returns the same header. Headers that fail are never cached and are parsed again on each call.
  if (has_last_header_ && std::memcmp(bytes, last_header_bytes_, kBytes) == 0) {
    *header = last_header_;
    return true;
  }
  if (!header->Parse(bytes, kBytes)) return false;
  last_header_ = *header;
  std::memcpy(last_header_bytes_, bytes, kBytes);
  has_last_header_ = true;
  return true;
}

// The size check comes first so that ParseHeader never reads past `size`.
bool AdtsParser::ProbeFrame(const uint8_t* bytes, size_t size, FrameProbe* probe) const {
  AdtsFrameHeader header;
  if (size < AdtsFrameHeader::kHeaderBytes || !ParseHeader(bytes, &header)) return false;
  probe->bytes = header.FrameBytes();
  probe->stream_key = header.StreamKey();
  return true;
}

// Only peeks at the header. Advancing past `frame->bytes` is left to the caller's walk.
bool AdtsParser::ReadFrame() {
  AdtsFrameHeader header;
  if (!ParseHeader(Reader().Peek(AdtsFrameHeader::kHeaderBytes), &header)) {
    return Fail(AAC_FRAME_HEADER_INVALID);
  }
  FrameInfo* frame = Frame();
  frame->bytes = header.FrameBytes();
  frame->samples = header.SamplesPerFrame();
  frame->sample_rate = header.SampleRate();
  return true;
}
