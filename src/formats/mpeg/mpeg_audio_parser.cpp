#include "formats/mpeg/mpeg_audio_parser.h"

#include "core/console_log.h"
#include "formats/mpeg/mpeg_frame_header.h"
#include "io/byte_order.h"

MpegAudioParser::MpegAudioParser(JobConfig* config) : MediaParser(config) {
  Descriptor().format_id = FORMAT_MPEG_AUDIO;
  SetFlags(ID3V2_HEAD | ID3V1_TAIL | APE_TAIL | STREAM_TO_END);
}

bool MpegAudioParser::CheckSignature() {
  RCHECK(OpenForDetection());
  MpegFrameHeader header;
  const uint8_t* bytes = DetectionReader().Peek(MpegFrameHeader::kHeaderBytes);
  if (!header.Parse(bytes, MpegFrameHeader::kHeaderBytes)) {
    return Fail(FAMILY_MPEG | STATUS_FILE_FORMAT);
  }
  return true;
}

bool MpegAudioParser::Process() {
  RCHECK(WriteHead());
  RCHECK(WriteMedia());
  return WriteTail();
}

bool MpegAudioParser::WriteMedia() {
  // The line shows the first frame as it stands; a bad header is refused by
  // the walk's first ReadFrame.
  MpegFrameHeader header;
  (void)header.Parse(Reader().Peek(MpegFrameHeader::kHeaderBytes), MpegFrameHeader::kHeaderBytes);
  ConsoleLog::Info(
      L"0x%08X : [MP3-] --- version=%ls, layer=%ls, bit_rate=%ukbps, sample_rate=%.2fkHz, "
      L"channel=%ls\n",
      uint32_t(Reader().Position()), header.VersionName(), header.LayerName(),
      unsigned(header.BitRate()), header.SampleRate() / 1000.0, header.ChannelModeName());
  return CopyFrames();
}

bool MpegAudioParser::ReadFrame() {
  FrameInfo* frame = Frame();
  if (!frame) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  const uint8_t* bytes = Reader().Peek(MpegFrameHeader::kHeaderBytes);
  // The header's 4 bytes decide everything the walk needs.
  const uint32_t word = io::LoadU32BE(bytes);
  for (const KnownHeader& known : known_) {
    if (known.valid && known.word == word) {
      frame->bytes = known.bytes;
      frame->duration = known.duration;
      return true;
    }
  }
  MpegFrameHeader header;
  if (!header.Parse(bytes, MpegFrameHeader::kHeaderBytes)) {
    return Fail(FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID);
  }
  // A free-format frame's length is not in its header: refused rather than
  // walked with a length of 0.
  if (header.IsFreeFormat()) return Fail(FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID);
  frame->bytes = header.FrameBytes();
  frame->duration = header.DurationMs();
  known_[next_known_] = KnownHeader{true, word, header.FrameBytes(), header.DurationMs()};
  next_known_ ^= 1;
  return true;
}
