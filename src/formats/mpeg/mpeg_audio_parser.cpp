#include "formats/mpeg/mpeg_audio_parser.h"

#include <algorithm>

#include "core/console_log.h"
#include "core/exact_math.h"
#include "formats/mpeg/mpeg_frame_header.h"
#include "formats/mpeg/mpeg_side_info.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "parse/media_clock.h"

MpegAudioParser::MpegAudioParser(JobConfig* config) : MediaParser(config) {
  Descriptor().format_id = FORMAT_MPEG_AUDIO;
  SetFlags(ID3V2_HEAD | ID3V2_FOR_TRACKS | ID3V1_TAIL | APE_TAIL | STREAM_TO_END);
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
  // the walk's first ReadFrame. A free-format stream's length is learned
  // first, so that its first frame is confirmed like any other.
  LearnFreeFormat();
  RCHECK(FindFirstFrame());
  MpegFrameHeader header;
  const bool valid =
      header.Parse(Reader().Peek(MpegFrameHeader::kHeaderBytes), MpegFrameHeader::kHeaderBytes);
  ConsoleLog::InfoLine(
      Reader().Position(), L"MP3-",
      L"version=%ls, layer=%ls, bit_rate=%ukbps, sample_rate=%.2fkHz, channel=%ls",
      header.VersionName(), header.LayerName(), unsigned(header.BitRate()),
      header.SampleRate() / 1000.0, header.ChannelModeName());
  if (valid && header.IsFreeFormat() && FrameBytesOf(header) != 0) {
    ConsoleLog::InfoLine(Reader().Position(), L"MP3-",
                         L"free format: frames of %u bytes (%u padded), about %u kbps",
                         unsigned(free_format_.UnpaddedBytes()),
                         unsigned(free_format_.UnpaddedBytes() + header.SlotBytes()),
                         unsigned(free_format_.BitRate() / 1000));
  }
  walk_slice_ = Config()->Slice();
  if (valid) {
    ReadSourceHeaderFrame(FrameBytesOf(header));
    PlanSampleExactCut(header);
  }
  RCHECK(CopyFramesOf(walk_slice_));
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

// When the frame at the cursor is the first of a free-format stream, its
// frames' length is learned from where the next ones stand. When it cannot
// be, the walk's first ReadFrame refuses the frame.
void MpegAudioParser::LearnFreeFormat() {
  const uint64_t position = Reader().Position();
  const uint64_t end = MediaDataEnd();
  MpegFrameHeader first;
  if (position >= end ||
      !first.Parse(Reader().Peek(MpegFrameHeader::kHeaderBytes), MpegFrameHeader::kHeaderBytes) ||
      !first.IsFreeFormat())
    return;
  const uint8_t* bytes = Reader().Peek(MpegFreeFormat::kLookBytes);
  if (bytes == nullptr) return;
  const size_t size = size_t(std::min<uint64_t>(end - position, MpegFreeFormat::kLookBytes));
  (void)free_format_.Learn(first, bytes, size);  // not learned: ReadFrame reports it
}

uint32_t MpegAudioParser::FrameBytesOf(const MpegFrameHeader& header) const {
  return header.IsFreeFormat() ? free_format_.FrameBytes(header) : header.FrameBytes();
}

const MpegAudioParser::KnownHeader* MpegAudioParser::LookUp(const uint8_t* bytes) const {
  // The header's 4 bytes decide everything the walk needs.
  const uint32_t word = io::LoadU32BE(bytes);
  KnownHeader& known = known_[KnownSlot(word)];
  if (known.valid && known.word == word) return &known;
  MpegFrameHeader parsed;
  if (!parsed.Parse(bytes, MpegFrameHeader::kHeaderBytes)) return nullptr;
  // A free-format frame of a stream whose length was not learned is refused
  // rather than walked with a length of 0.
  const uint32_t frame_bytes = FrameBytesOf(parsed);
  if (frame_bytes == 0) return nullptr;
  known = KnownHeader{true,
                      word,
                      frame_bytes,
                      parsed.SamplesPerFrame(),
                      parsed.SampleRate(),
                      parsed.StreamKey(),
                      parsed.BitRateIndex()};
  return &known;
}

bool MpegAudioParser::ProbeFrame(const uint8_t* bytes, size_t size, FrameProbe* probe) const {
  const KnownHeader* header = size >= MpegFrameHeader::kHeaderBytes ? LookUp(bytes) : nullptr;
  if (header == nullptr) return false;
  probe->bytes = header->bytes;
  probe->stream_key = header->stream_key;
  return true;
}

bool MpegAudioParser::ReadFrame() {
  FrameInfo* frame = Frame();
  const KnownHeader* header = LookUp(Reader().Peek(MpegFrameHeader::kHeaderBytes));
  if (header == nullptr) return Fail(MPEG_FRAME_HEADER_INVALID);
  frame->bytes = header->bytes;
  frame->samples = header->samples;
  frame->sample_rate = header->sample_rate;
  const uint64_t position = Reader().Position();
  trail_.Add(position, header->bytes);
  // The bit rates of the audio frames (the header frame has its own).
  if (position != source_header_position_) {
    if (!bit_rates_seen_) first_bit_rate_index_ = header->bit_rate_index;
    bit_rates_seen_ = true;
    bit_rates_differ_ = bit_rates_differ_ || header->bit_rate_index != first_bit_rate_index_;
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
  if (position == source_header_position_) {
    // A clip of whole frames from the start begins with the source's header
    // frame: it is copied and patched at the end; it counts no audio.
    header_clip_position_ = Clip().Position();
    sum_music_ = header_frame_.HasLameTag();
    return true;
  }
  if (!audio_started_) RCHECK(StartClipAudio(clock));
  if (sum_music_) {
    // A mapped source's frames stay in place until the header frame is
    // written, right after the walk; a window's are summed at once.
    const uint8_t* mapped = Reader().MappedBytes(position, frame->bytes);
    if (mapped != nullptr) {
      clip_frames_.AddSummedInPlace(mapped, frame->bytes);
      return true;
    }
    const uint8_t* bytes = Reader().Peek(frame->bytes);
    if (bytes == nullptr) return Fail(STATUS_LOAD_MEDIA_FILE);
    clip_frames_.AddSummed(bytes, frame->bytes);
  } else {
    clip_frames_.Add(frame->bytes);
  }
  return true;
}

uint32_t MpegAudioParser::LookBackFrames() const { return 2 * FrameIndex::kStride + 1; }

bool MpegAudioParser::StartClipAudio(const MediaClock& clock) {
  audio_started_ = true;
  first_audio_frame_ = AudioFrameAt(clock);
  const uint64_t position = Reader().Position();
  MpegFrameHeader first;
  uint32_t taken = 0;
  RCHECK(MakeSilentFront(&first, &taken));
  const bool front_differs =
      silent_front_ && reservoir_frame_.BitRateIndex() != first.BitRateIndex();
  if (header_clip_position_ == kNoPosition) {
    RCHECK(PutHeaderFrameInFront(clock, first, front_differs));
  }
  if (plan_) {
    ConsoleLog::InfoLine(position, L"MP3-",
                         L"preroll=%u frame(s) before the slice's first sample, for a clean start",
                         unsigned(plan_->PrerollFrames()));
  }
  if (!silent_front_) return true;
  if (taken != 0) {
    ConsoleLog::InfoLine(position, L"MP3-",
                         L"reservoir: a silent frame of %u bytes carries the %u bytes of main "
                         L"data that the first frame takes from the frames before it",
                         unsigned(reservoir_frame_.Size()), unsigned(taken));
  }
  RCHECK(WriteClipBytes(reservoir_frame_.Bytes(), reservoir_frame_.Size()));
  if (sum_music_) {
    clip_frames_.AddSummed(reservoir_frame_.Bytes(), reservoir_frame_.Size());
  } else {
    clip_frames_.Add(reservoir_frame_.Size());
  }
  return true;
}

// The first audio frame stands at the cursor. Its reservoir is read first:
// that moves the cursor, which then comes back.
bool MpegAudioParser::MakeSilentFront(MpegFrameHeader* first, uint32_t* taken) {
  const uint64_t position = Reader().Position();
  const uint64_t frame_bytes = Frame()->bytes;
  const uint8_t* bytes = Reader().Peek(frame_bytes);
  if (bytes == nullptr) return Fail(STATUS_LOAD_MEDIA_FILE);
  if (!first->Parse(bytes, size_t(frame_bytes))) return Fail(MPEG_FRAME_HEADER_INVALID);
  *taken = MpegSideInfo::MainDataBegin(bytes, size_t(frame_bytes), *first);
  std::vector<uint8_t> reservoir;
  if (*taken != 0 && !ReadReservoir(position, *taken, &reservoir)) *taken = 0;
  const bool needed = plan_ && plan_->NeedsSilentFront(first_audio_frame_);
  silent_front_ = *taken != 0 || needed;
  if (!silent_front_ ||
      reservoir_frame_.Make(*first, free_format_.UnpaddedBytes(), reservoir.data(), *taken))
    return true;
  if (!first->IsFreeFormat() || needed) return Fail(MPEG_FRAME_HEADER_INVALID);
  // A free-format stream's one frame length may be too short for the
  // reservoir: the clip starts without it, as a cut at a frame boundary does.
  silent_front_ = false;
  *taken = 0;
  return true;
}

// The frames before the one at `position` are read back where they stand,
// the nearest first; the source's header frame is none of them (decoders
// that know it skip it, so its bytes were never main data to them).
bool MpegAudioParser::ReadReservoir(uint64_t position, uint32_t count,
                                    std::vector<uint8_t>* bytes) {
  MediaReader& reader = Reader();
  bytes->assign(count, 0);
  size_t filled = 0;
  bool found = false;
  MpegFrameTrail::Frame before;
  for (size_t back = 0; filled < count && trail_.Before(position, back, &before); ++back) {
    if (before.position == source_header_position_) break;
    reader.SeekTo(before.position);
    const uint8_t* frame = reader.Peek(before.bytes);
    MpegFrameHeader header;
    if (frame == nullptr || !header.Parse(frame, size_t(before.bytes))) break;
    const size_t offset = header.MainDataOffset();
    if (offset >= before.bytes) continue;
    const size_t take = std::min<size_t>(size_t(before.bytes) - offset, count - filled);
    std::copy(frame + before.bytes - take, frame + before.bytes,
              bytes->begin() + ptrdiff_t(count - filled - take));
    filled += take;
    found = true;
  }
  reader.SeekTo(position);
  return found;
}

bool MpegAudioParser::PutHeaderFrameInFront(const MediaClock& clock, const MpegFrameHeader& first,
                                            bool front_differs) {
  // A sample-exact clip keeps the source's own header frame when decoders
  // read its tag and its frame count, patched for the clip.
  const bool keeps_source_frame =
      plan_ && SourceTagHonoured() && header_frame_.Xing().Has(MpegXingHeader::FRAMES);
  if (!keeps_source_frame) {
    bool variable = false;
    RCHECK(ClipIsVariableBitRate(clock, &variable));
    variable = variable || front_differs;
    if (!variable && !plan_) return true;
    // Layers I and II have no place for a Xing header: their clips go without.
    if (!header_frame_.MakeXing(first, !variable, plan_.has_value())) return true;
  }
  header_clip_position_ = Clip().Position();
  sum_music_ = header_frame_.HasLameTag();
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
  const TimeSlice& slice = walk_slice_;
  MediaClock time = clock;
  *differ = false;
  while (!*differ && reader.Position() < end && !slice.EndsBefore(time.Ticks())) {
    if (StopCheck()) return false;
    const KnownHeader* header = LookUp(reader.Peek(MpegFrameHeader::kHeaderBytes));
    if (header == nullptr || header->bytes > end - reader.Position()) break;
    *differ = header->bit_rate_index != first_bit_rate_index_;
    time.Advance(header->samples, header->sample_rate);
    reader.Skip(int64_t(header->bytes));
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
  const KnownHeader* header = LookUp(reader.Peek(MpegFrameHeader::kHeaderBytes));
  const bool follows = header != nullptr && header->bytes <= end - clip_source_end_;
  reader.SeekTo(resume);
  return follows;
}

bool MpegAudioParser::RecordHeaderFramePatch() {
  if (header_clip_position_ == kNoPosition) return true;
  uint32_t delay = 0;
  uint32_t padding = 0;
  ClipTrim(!FrameFollowsClip(), &delay, &padding);
  header_frame_.Patch(clip_frames_, delay, padding);
  const size_t from = header_frame_.PatchedFrom();
  const size_t end = header_frame_.PatchedEnd();
  if (end > from) {
    SetFieldBytes(header_clip_position_ + from, header_frame_.Bytes() + from, end - from);
  }
  return true;
}

// --- Sample-exact clips ---------------------------------------------------

bool MpegAudioParser::SourceTagHonoured() const {
  return header_frame_.HasLameTag() && header_frame_.LameTag().DecodersHonour();
}

bool MpegAudioParser::SourceEndTrimmed() const {
  return SourceTagHonoured() && header_frame_.Xing().Has(MpegXingHeader::FRAMES);
}

void MpegAudioParser::PlanSampleExactCut(const MpegFrameHeader& first) {
  samples_per_frame_ = first.SamplesPerFrame();
  sample_rate_ = first.SampleRate();
  // A free-format clip can have no header frame of our own (no bit rate
  // sizes one): only the source's, kept, carries its delay and padding.
  if (Config()->WholeFrames() || first.LayerBits() != MpegFrameHeader::LAYER_3 ||
      (first.IsFreeFormat() && !SourceEndTrimmed()) || samples_per_frame_ == 0 ||
      sample_rate_ == 0) {
    return;
  }
  const TimeSlice& slice = Config()->Slice();
  const uint64_t lead =
      SourceTagHonoured() ? header_frame_.LameTag().EncoderDelay() + MpegGaplessPlan::kDecoderDelay
                          : 0;
  const uint64_t first_sample = TimeSlice::SampleAt(slice.start_ticks, sample_rate_);
  // A slice of all of a source without a tag is its frames as they stand:
  // there is nothing to drop at either end.
  if (lead == 0 && first_sample == 0 && slice.end_ticks >= TimeSlice().end_ticks) return;
  const uint32_t granules = first.VersionBits() == MpegFrameHeader::MPEG_1 ? 2 : 1;
  plan_.emplace(samples_per_frame_, granules, lead, first_sample,
                TimeSlice::SampleAt(slice.end_ticks, sample_rate_));
  // The walk's clock counts the source's header frame as a frame.
  const uint64_t header_frames = source_header_position_ != kNoPosition ? 1 : 0;
  const auto ticks_of_frame = [&](uint64_t frame) {
    const uint64_t samples = exact::MultiplyDivide(frame + header_frames, samples_per_frame_, 1);
    return exact::MultiplyDivide(samples, TimeSlice::kTicksPerSecond, sample_rate_);
  };
  walk_slice_.start_ticks = ticks_of_frame(plan_->FirstFrame());
  walk_slice_.end_ticks = ticks_of_frame(plan_->EndFrame());
}

uint64_t MpegAudioParser::AudioFrameAt(const MediaClock& clock) const {
  if (samples_per_frame_ == 0 || sample_rate_ == 0) return 0;
  const uint64_t frame = TimeSlice::SampleAt(clock.Ticks(), sample_rate_) / samples_per_frame_;
  const uint64_t header_frames = source_header_position_ != kNoPosition ? 1 : 0;
  return frame > header_frames ? frame - header_frames : 0;
}

void MpegAudioParser::ClipTrim(bool ends_with_source, uint32_t* delay, uint32_t* padding) {
  const MpegLameTag& tag = header_frame_.LameTag();
  if (!plan_) {
    // Whole frames: a tag from the source keeps its delay, and its padding
    // only where the clip ends with the source.
    *delay = tag.EncoderDelay();
    *padding = ends_with_source ? tag.EndPadding() : 0;
    return;
  }
  const uint64_t audio_frames = clip_frames_.Count() - (silent_front_ ? 1 : 0);
  const uint64_t last_frame = first_audio_frame_ + (audio_frames != 0 ? audio_frames - 1 : 0);
  const uint32_t source_padding =
      SourceEndTrimmed() ? tag.EndPadding() : MpegGaplessPlan::kDecoderDelay;
  *delay = plan_->Delay(first_audio_frame_, silent_front_);
  *padding = plan_->Padding(last_frame, ends_with_source, source_padding);
  const uint64_t frames_samples = clip_frames_.Count() * samples_per_frame_;
  const uint64_t trimmed = uint64_t(*delay) + *padding;
  const uint64_t played = frames_samples > trimmed ? frames_samples - trimmed : 0;
  ConsoleLog::InfoLine(clip_source_end_, L"MP3-",
                       L"gapless: LAME tag delay=%u, padding=%u samples: %llu samples play, "
                       L"from sample %llu of the source",
                       unsigned(*delay), unsigned(*padding), static_cast<unsigned long long>(played),
                       static_cast<unsigned long long>(
                           TimeSlice::SampleAt(Config()->Slice().start_ticks, sample_rate_)));
}
