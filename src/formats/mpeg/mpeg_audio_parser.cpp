#include "formats/mpeg/mpeg_audio_parser.h"

#include <algorithm>

#include "core/console_log.h"
#include "formats/mpeg/mpeg_frame_header.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "parse/media_clock.h"

MpegAudioParser::MpegAudioParser(JobConfig* config) : MediaParser(config) {
  Descriptor().format_id = FORMAT_MPEG_AUDIO;
  SetFlags(ID3V2_HEAD | ID3V1_TAIL | APE_TAIL | STREAM_TO_END);
}

bool MpegAudioParser::CheckSignature() {
  RCHECK(OpenForDetection());
  MpegFrameHeader header;
  const uint8_t* bytes = DetectionReader().Peek(MpegFrameHeader::kHeaderBytes);
  if (!header.Parse(bytes, MpegFrameHeader::kHeaderBytes) && !DetectFrameAfterJunk()) {
    return Fail(MPEG_FILE_FORMAT);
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
  const bool valid =
      header.Parse(Reader().Peek(MpegFrameHeader::kHeaderBytes), MpegFrameHeader::kHeaderBytes);
  ConsoleLog::InfoLine(
      Reader().Position(), L"MP3-",
      L"version=%ls, layer=%ls, bit_rate=%ukbps, sample_rate=%.2fkHz, channel=%ls",
      header.VersionName(), header.LayerName(), unsigned(header.BitRate()),
      header.SampleRate() / 1000.0, header.ChannelModeName());
  if (valid) ReadSourceHeaderFrame(header.FrameBytes());
  RCHECK(CopyFrames());
  RCHECK(RequireAudioFrame());
  return RecordHeaderFramePatch();
}

// The walk copied at least one frame, but the source's header frame carries
// no audio: a clip of it alone (a slice that ends before the first audio
// frame starts, a source of no other frame) has nothing to play. The error
// line names the source position after it, where the walk stopped.
bool MpegAudioParser::RequireAudioFrame() {
  if (clip_frames_.Count() != 0) return true;
  Reader().SeekTo(clip_source_end_);
  return Fail(STATUS_NO_MEDIA_DATA_TO_WRITE);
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
                        parsed.StreamKey(),
                        parsed.BitRateIndex()};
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
  KnownHeader header;
  if (!LookUp(Reader().Peek(MpegFrameHeader::kHeaderBytes), &header)) {
    return Fail(MPEG_FRAME_HEADER_INVALID);
  }
  frame->bytes = header.bytes;
  frame->samples = header.samples;
  frame->sample_rate = header.sample_rate;
  // The bit rates of the audio frames (the header frame has its own).
  if (Reader().Position() != source_header_position_) {
    if (!bit_rates_seen_) first_bit_rate_index_ = header.bit_rate_index;
    bit_rates_seen_ = true;
    bit_rates_differ_ = bit_rates_differ_ || header.bit_rate_index != first_bit_rate_index_;
  }
  return true;
}

// The walk state in 32 bits: bit 31 bit rates seen, bit 30 they differ,
// bits 0-3 the first audio frame's bit rate index.
namespace {
constexpr uint32_t kStateSeen = 0x80000000u;
constexpr uint32_t kStateDiffer = 0x40000000u;
constexpr uint32_t kStateIndexMask = 0xFu;
}  // namespace

uint32_t MpegAudioParser::WalkState() const {
  return (bit_rates_seen_ ? kStateSeen : 0) | (bit_rates_differ_ ? kStateDiffer : 0) |
         (first_bit_rate_index_ & kStateIndexMask);
}

void MpegAudioParser::ResumeWalkState(uint32_t state) {
  bit_rates_seen_ = (state & kStateSeen) != 0;
  bit_rates_differ_ = (state & kStateDiffer) != 0;
  first_bit_rate_index_ = state & kStateIndexMask;
}

// --- The clip's header frame ---------------------------------------------

// The source's first frame, at the cursor, is read before the walk passes
// it: a Xing, Info or VBRI frame there is the source's header frame.
void MpegAudioParser::ReadSourceHeaderFrame(uint64_t frame_bytes) {
  const uint64_t position = Reader().Position();
  const uint64_t end = MediaDataEnd();
  if (frame_bytes == 0 || position >= end || frame_bytes > end - position) return;
  const uint8_t* frame = Reader().Peek(frame_bytes);
  if (frame == nullptr) return;  // no memory for the look: read as an ordinary frame
  if (header_frame_.Read(frame, size_t(frame_bytes)) != MpegHeaderFrame::NONE)
    source_header_position_ = position;
}

bool MpegAudioParser::BeforeFrameCopy(const MediaClock& clock) {
  const FrameInfo* frame = Frame();
  const uint64_t position = Reader().Position();
  clip_source_end_ = position + frame->bytes;
  if (!clip_started_) {
    clip_started_ = true;
    if (position == source_header_position_) {
      // The clip starts with the source's header frame: it is copied and
      // patched at the end; it counts no audio.
      header_clip_position_ = Clip().Position();
      sum_music_ = header_frame_.HasLameTag();
      return true;
    }
    RCHECK(PutHeaderFrameInFront(clock));
  }
  if (sum_music_) {
    const uint8_t* bytes = Reader().Peek(frame->bytes);
    if (bytes == nullptr) return Fail(STATUS_LOAD_MEDIA_FILE);
    clip_frames_.AddSummed(bytes, frame->bytes);
  } else {
    clip_frames_.Add(frame->bytes);
  }
  return true;
}

bool MpegAudioParser::PutHeaderFrameInFront(const MediaClock& clock) {
  bool variable = false;
  RCHECK(ClipIsVariableBitRate(clock, &variable));
  if (!variable) return true;
  MpegFrameHeader first;
  if (!first.Parse(Reader().Peek(MpegFrameHeader::kHeaderBytes), MpegFrameHeader::kHeaderBytes))
    return Fail(MPEG_FRAME_HEADER_INVALID);
  // Layers I and II have no place for a Xing header: their clips go without.
  if (!header_frame_.MakeXing(first)) return true;
  header_clip_position_ = Clip().Position();
  return WriteClipBytes(header_frame_.Bytes(), header_frame_.Size());
}

bool MpegAudioParser::ClipIsVariableBitRate(const MediaClock& clock, bool* variable) {
  switch (header_frame_.kind()) {
    case MpegHeaderFrame::XING:
    case MpegHeaderFrame::VBRI:
      *variable = true;
      return true;
    case MpegHeaderFrame::INFO:
      *variable = bit_rates_differ_;
      return true;
    default:
      *variable = bit_rates_differ_;
      return *variable || ClipFramesDiffer(clock, variable);
  }
}

// A source without a header frame tells nothing of its bit rate: the
// clip's frames are looked at before the first one is copied, up to the
// first one whose bit rate differs (at once in a variable bit rate stream),
// or to the slice end.
bool MpegAudioParser::ClipFramesDiffer(const MediaClock& clock, bool* differ) {
  MediaReader& reader = Reader();
  const uint64_t resume = reader.Position();
  const uint64_t end = MediaDataEnd();
  const TimeSlice& slice = Config()->Slice();
  MediaClock time = clock;
  *differ = false;
  while (!*differ && reader.Position() < end && !slice.EndsBefore(time.Ticks())) {
    if (StopCheck()) return false;
    KnownHeader header;
    if (!LookUp(reader.Peek(MpegFrameHeader::kHeaderBytes), &header) ||
        header.bytes > end - reader.Position()) {
      break;
    }
    *differ = header.bit_rate_index != first_bit_rate_index_;
    time.Advance(header.samples, header.sample_rate);
    reader.Skip(int64_t(header.bytes));
  }
  reader.SeekTo(resume);
  return true;
}

bool MpegAudioParser::FrameFollowsClip() {
  MediaReader& reader = Reader();
  const uint64_t end = MediaDataEnd();
  if (clip_source_end_ >= end) return false;
  const uint64_t resume = reader.Position();
  reader.SeekTo(clip_source_end_);
  KnownHeader header;
  const bool follows = LookUp(reader.Peek(MpegFrameHeader::kHeaderBytes), &header) &&
                       header.bytes <= end - clip_source_end_;
  reader.SeekTo(resume);
  return follows;
}

bool MpegAudioParser::RecordHeaderFramePatch() {
  if (header_clip_position_ == kNoPosition) return true;
  header_frame_.Patch(clip_frames_, !FrameFollowsClip());
  const size_t from = header_frame_.PatchedFrom();
  const size_t end = header_frame_.PatchedEnd();
  if (end > from) {
    SetFieldBytes(header_clip_position_ + from, header_frame_.Bytes() + from, end - from);
  }
  return true;
}
