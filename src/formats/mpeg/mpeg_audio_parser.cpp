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
  if (!header.Parse(bytes, MpegFrameHeader::kHeaderBytes) && !DetectFrameAfterJunk()) {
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
  RCHECK(FindFirstFrame());
  MpegFrameHeader header;
  (void)header.Parse(Reader().Peek(MpegFrameHeader::kHeaderBytes), MpegFrameHeader::kHeaderBytes);
  ConsoleLog::Info(
      L"0x%08X : [MP3-] --- version=%ls, layer=%ls, bit_rate=%ukbps, sample_rate=%.2fkHz, "
      L"channel=%ls\n",
      uint32_t(Reader().Position()), header.VersionName(), header.LayerName(),
      unsigned(header.BitRate()), header.SampleRate() / 1000.0, header.ChannelModeName());
  return CopyFrames();
}

bool MpegAudioParser::LookUp(const uint8_t* bytes, KnownHeader* header) const {
  // The header's 4 bytes decide everything the walk needs.
  const uint32_t word = io::LoadU32BE(bytes);
  for (const KnownHeader& known : known_) {
    if (known.valid && known.word == word) {
      *header = known;
      return true;
    }
  }
  MpegFrameHeader parsed;
  // A free-format frame is refused rather than walked with a length of 0.
  if (!parsed.Parse(bytes, MpegFrameHeader::kHeaderBytes) || parsed.IsFreeFormat()) return false;
  *header = KnownHeader{true,
                        word,
                        parsed.FrameBytes(),
                        parsed.SamplesPerFrame(),
                        parsed.SampleRate(),
                        parsed.StreamKey()};
  known_[next_known_] = *header;
  next_known_ ^= 1;
  return true;
}

bool MpegAudioParser::ProbeFrame(const uint8_t* bytes, size_t size, FrameProbe* probe) const {
  KnownHeader header;
  if (size < MpegFrameHeader::kHeaderBytes || !LookUp(bytes, &header)) return false;
  probe->bytes = header.bytes;
  probe->stream_key = header.stream_key;
  return true;
}

bool MpegAudioParser::ReadFrame() {
  FrameInfo* frame = Frame();
  if (!frame) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  KnownHeader header;
  if (!LookUp(Reader().Peek(MpegFrameHeader::kHeaderBytes), &header)) {
    return Fail(FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID);
  }
  frame->bytes = header.bytes;
  frame->samples = header.samples;
  frame->sample_rate = header.sample_rate;
  return true;
}
