#include "formats/flac/flac_frame_walk.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "core/console_log.h"
#include "formats/flac/flac_frame_crc.h"
#include "io/byte_order.h"
#include "io/crc.h"
#include "job/job_config.h"

namespace {
// Bytes scanned for the next sync per look into the window.
constexpr uint64_t kScanChunkBytes = 65536;
}  // namespace

bool FlacFrameWalk::WriteMedia() {
  if (!has_stream_info_) return Fail(FLAC_STREAM_INFO_ERROR);
  FrameInfo* info = Frame();
  MediaReader& reader = Reader();
  reader.SetReadAhead(MediaReader::ReadAhead::BYTES);
  first_frame_position_ = reader.Position();
  seek_rebase_.Begin(Records().SlotData(kSeekPointSlot), Records().RecordCount(kSeekPointSlot));
  uint64_t sample = 0;  // the first sample of the frame at the cursor
  RCHECK(JumpToSeekPoint(&sample));
  FrameIndex* index = JumpThroughFrameIndex(&sample);
  uint64_t since_mark = 0;  // frames read since the last one offered to the index

  frames_written_ = 0;
  samples_written_ = 0;
  const uint64_t clip_start = Clip().Position();
  uint64_t clip_bytes = 0;  // of the frames copied so far
  const FlacFrameHeader::StreamDefaults stream_defaults{stream_info_.SampleRate(),
                                                        stream_info_.BitsPerSample()};
  if (Config()->FlacMd5()) digest_ = std::make_unique<FlacClipDigest>(stream_defaults);
  if (!Config()->WholeFrames()) {
    const TimeSlice& slice = Config()->Slice();
    exact_first_ = TimeSlice::SampleAt(slice.start_ticks, stream_info_.SampleRate());
    exact_end_ = TimeSlice::SampleAt(slice.end_ticks, stream_info_.SampleRate());
    edges_ = std::make_unique<FlacEdgeFrames>(stream_defaults);
  }
  bool past_end = false;
  while (!AtMediaDataEnd()) {
    if (StopCheck()) return false;
    // The frame's start time is known before it is read: the first frame
    // at or after the slice end is not looked at.
    bool copy = false;
    if (edges_) {
      past_end = sample >= exact_end_;
    } else {
      copy = InSlice(sample, &past_end);
    }
    if (past_end) break;
    // A walk that goes on from here must know the numbering as it was
    // before this frame was read.
    const uint32_t numbering_before = uint32_t(numbering_);
    RCHECK(ReadFrame());
    if (index != nullptr && ++since_mark == FrameIndex::kStride) {
      since_mark = 0;
      index->Note({reader.Position(), sample, numbering_before});
    }
    if (edges_) {
      RCHECK(TakeExact(sample, &clip_bytes));
    } else if (copy) {
      seek_rebase_.OnCopiedFrame(sample, info->samples, clip_bytes);
      RCHECK(CopyRenumbered(NumbersSamples() ? samples_written_ : frames_written_, &clip_bytes));
      ++frames_written_;
      samples_written_ += info->samples;
    } else {
      reader.Skip(int64_t(info->bytes));
    }
    sample += info->samples;
    PublishProgress();
  }
  if (edges_) RCHECK(FlushEdges(&clip_bytes));
  seek_rebase_.Finish();
  if (!past_end) MarkMediaEnded();
  info->samples = samples_written_;
  if (frames_written_ == 0) return Fail(FLAC_NO_MEDIA_DATA);
  if (Clip().Position() != clip_start + clip_bytes) return Fail(FLAC_FILE_BROKEN);
  RCHECK(SetField(total_samples_field_,
                  samples_written_ | (uint64_t(stream_info_.BitsPerSample() - 1)
                                      << FlacStreamInfo::kTotalSampleFixShiftBits)));
  if (edges_) RCHECK(SetSizeFields());
  if (digest_) RCHECK(SetMd5Field());
  return SeekToMediaDataEnd();
}

// With a seek table, the walk starts at the last seek point at or before
// the slice start and takes that point's sample as its position, so it
// reaches the same first frame as a walk from the first frame would.
bool FlacFrameWalk::JumpToSeekPoint(uint64_t* first_sample) {
  if (!seek_selection_.HasJump()) return true;
  const FlacSeekPoint& point = seek_selection_.Jump();
  const uint64_t media_end = Layout()->media_end;
  if (first_frame_position_ >= media_end || point.byte_offset >= media_end - first_frame_position_)
    return Fail(FLAC_FILE_BROKEN);
  if (!Reader().Seek(int64_t(first_frame_position_ + point.byte_offset), SeekFrom::FROM_START) ||
      AtMediaDataEnd())
    return Fail(FLAC_FILE_BROKEN);
  *first_sample = point.sample_number;
  return true;
}

// The frame index of the run (MediaParser::JumpThroughIndex), in samples:
// the walk goes on from the last mark whose first sample lies at or before
// the slice start (so every frame before it lies outside the slice), when
// that mark lies past the seek point, with the numbering the walk knew there.
FrameIndex* FlacFrameWalk::JumpThroughFrameIndex(uint64_t* first_sample) {
  const uint64_t before_slice = TimeSlice::SampleAt(Config()->Slice().start_ticks,
                                                    stream_info_.SampleRate());
  const uint64_t cursor = Reader().Position();
  FrameIndex::Mark at;
  FrameIndex* index = JumpThroughIndex(first_frame_position_, before_slice, &at);
  if (Reader().Position() != cursor) {
    *first_sample = at.time;
    numbering_ = Numbering(at.state);
  }
  return index;
}

// A frame belongs to the slice when its start time, first sample / sample
// rate, lies in [start, end), compared exactly (TimeSlice), so that a walk
// that jumped in through a seek point and one that counted every frame from
// the first take the same frames.
bool FlacFrameWalk::InSlice(uint64_t first_sample, bool* past_end) const {
  const uint64_t rate = stream_info_.SampleRate();
  const TimeSlice& slice = Config()->Slice();
  *past_end = slice.SampleAtOrAfterEnd(first_sample, rate);
  return slice.SampleAtOrAfterStart(first_sample, rate);
}

bool FlacFrameWalk::ReadFrame() {
  FrameInfo* info = Frame();
  StreamInfo* stream = Stream();
  RCHECK(DecodeFrameHeader());
  uint64_t bytes = 0;
  RCHECK(FindFrameEnd(&bytes));
  info->bytes = bytes;
  info->samples = frame_.BlockSize();
  info->sample_rate = frame_.SampleRate(stream_info_.SampleRate());
  stream->header_bytes = frame_.HeaderBytes();
  return true;
}

// The header test at the frame being read, and its fields.
bool FlacFrameWalk::DecodeFrameHeader() {
  const uint8_t* bytes = Reader().Peek(FlacFrameHeader::kLookBytes);
  if (!frame_.Parse(bytes, FlacFrameHeader::kLookBytes) ||
      frame_.SampleRate(stream_info_.SampleRate()) == 0)
    return Fail(FLAC_FRAME_HEADER_INVALID);
  return true;
}

// The frame ends where the next one starts: the first place after its
// header that starts with the frame's own two sync bytes and passes the
// next-frame test. The cursor stays on the frame: the scan looks ahead in
// the window, which keeps the frame's bytes.
bool FlacFrameWalk::FindFrameEnd(uint64_t* frame_bytes) {
  MediaReader& reader = Reader();
  const uint64_t media_end = Layout()->media_end;
  const uint64_t frame_start = reader.Position();
  const uint64_t to_end = media_end > frame_start ? media_end - frame_start : 0;
  const uint64_t limit = std::min(to_end, kMaxFrameBytes);
  uint8_t sync[2];
  std::memcpy(sync, frame_.SyncBytes(), sizeof(sync));
  // No frame starts inside this one's header or before its CRC-16.
  const uint64_t min_bytes = frame_.HeaderBytes() + FlacFrameHeader::kFooterBytes;
  uint64_t offset = min_bytes;
  while (offset < limit) {
    const uint64_t chunk = std::min(kScanChunkBytes, limit - offset);
    const uint8_t* frame = reader.PeekAt(0, offset + chunk + FlacFrameHeader::kLookBytes);
    if (frame == nullptr) return Fail(STATUS_LOAD_MEDIA_FILE);
    const uint8_t* from = frame + offset;
    const uint8_t* const end = from + chunk;
    while (from < end) {
      const uint8_t* hit = static_cast<const uint8_t*>(std::memchr(from, sync[0], size_t(end - from)));
      if (hit == nullptr) break;
      if (hit[1] == sync[1] && IsFrameAt(frame, uint64_t(hit - frame))) {
        *frame_bytes = uint64_t(hit - frame);
        return true;
      }
      from = hit + 1;
    }
    offset += chunk;
  }
  // No next frame: this is the last one, and it runs to the end of the
  // media, which must be near enough to be one frame. A maximum frame size
  // of 0 is "unknown" (allowed by the format): the search limit stands.
  const uint32_t max_frame = stream_info_.MaxFrameSize();
  if (to_end > limit || (max_frame != 0 && to_end > max_frame)) return Fail(FLAC_MISSING_NEXT_FRAME);
  // NOTE: nothing after the last frame tells where it ends; its own CRC-16
  // tells whether the file was cut short (or has something else appended).
  const uint8_t* frame = to_end >= min_bytes ? reader.Peek(to_end) : nullptr;
  if (frame == nullptr || Crc16(frame, uint32_t(to_end)) != 0) return Fail(FLAC_FILE_BROKEN);
  *frame_bytes = to_end;
  return true;
}

// The next-frame test at `offset` bytes into the frame at `frame` (the
// window holds the whole frame and kLookBytes after the offset):
// 1. a header of the same stream: the header test, and a block-size code
//    whose table size (when it has one) is the STREAMINFO mean;
// 2. its CRC-8;
// 3. a valid first subframe header;
// 4. the number that the frame after the current one carries (NextNumbering)
//    - or, for a stream with a gap in its numbering, a current frame whose
//    CRC-16 checks out up to here. A sync pattern inside the audio data that
//    passes the CRC-8 by chance fails this.
// A candidate with the expected number passes step 1 with any table size:
// the short last frame of a fixed-blocking stream and the frames of a
// variable-blocking one need not have the mean size, and taking them for
// data would merge two frames into one.
bool FlacFrameWalk::IsFrameAt(const uint8_t* frame, uint64_t offset) {
  const uint8_t* bytes = frame + offset;
  FlacFrameHeader candidate;
  if (!candidate.Parse(bytes, FlacFrameHeader::kLookBytes)) return false;
  const Numbering numbering = NextNumbering(candidate.Number());
  const bool numbered_next = numbering != Numbering::UNKNOWN;
  const uint32_t table_size = candidate.TableBlockSize();
  if (table_size != 0 && table_size != stream_info_.SamplesPerBlock() && !numbered_next)
    return false;
  if (!candidate.CrcMatches(bytes)) return false;
  if (!FlacFrameHeader::IsSubframeHeader(bytes[candidate.HeaderBytes()])) return false;
  if (!numbered_next) return Crc16(frame, uint32_t(offset)) == 0;
  numbering_ = numbering;
  return true;
}

// How `number` follows the current frame's: as its frame number + 1, or as
// its sample number + block size. Variable blocking numbers samples. Under
// the fixed-blocking flag, streams number frames, except those of old
// encoders that wrote varying block sizes before the flag existed: they
// number samples. Which one a stream does shows in the first two frames of
// the walk and holds from there on. UNKNOWN: the number follows in neither
// way (or not in the stream's).
FlacFrameWalk::Numbering FlacFrameWalk::NextNumbering(uint64_t number) const {
  const uint64_t next_sample = frame_.Number() + frame_.BlockSize();
  if (frame_.IsVariableBlocking())
    return number == next_sample ? Numbering::SAMPLES : Numbering::UNKNOWN;
  if (number == frame_.Number() + 1 && numbering_ != Numbering::SAMPLES) return Numbering::FRAMES;
  if (number == next_sample && numbering_ != Numbering::FRAMES) return Numbering::SAMPLES;
  return Numbering::UNKNOWN;
}

bool FlacFrameWalk::NumbersSamples() const {
  return frame_.IsVariableBlocking() || numbering_ == Numbering::SAMPLES;
}

// Copies the frame at the cursor with `number` as its coded number: the
// new header, the body unchanged, and the CRC-16 of both in place of the
// source's (re-based from the source's CRC-16, FlacFrameCrc).
bool FlacFrameWalk::CopyRenumbered(uint64_t number, uint64_t* clip_bytes) {
  uint8_t header[FlacFrameHeader::kMaxHeaderBytes];
  uint32_t header_bytes = 0;
  RCHECK(RewriteFrameHeader(number, header, &header_bytes));
  return CopyWithHeader(header, header_bytes, clip_bytes);
}

bool FlacFrameWalk::CopyWithHeader(const uint8_t* header, uint32_t header_bytes,
                                   uint64_t* clip_bytes) {
  MediaReader& reader = Reader();
  const uint64_t frame_bytes = Frame()->bytes;
  const uint32_t old_bytes = frame_.HeaderBytes();
  if (digest_) {
    const uint8_t* frame = reader.Peek(frame_bytes);
    if (frame == nullptr) return Fail(STATUS_LOAD_MEDIA_FILE);
    if (digest_->AddFrame(frame, size_t(frame_bytes)) != FlacDecodeError::NONE)
      return Fail(FLAC_FILE_BROKEN);
  }
  uint8_t old_header[FlacFrameHeader::kMaxHeaderBytes];
  const uint8_t* footer = reader.PeekAt(frame_bytes - FlacFrameHeader::kFooterBytes,
                                        FlacFrameHeader::kFooterBytes);
  if (footer == nullptr) return Fail(STATUS_LOAD_MEDIA_FILE);
  const uint16_t source_crc = io::LoadU16BE(footer);
  const uint64_t body = frame_bytes - old_bytes - FlacFrameHeader::kFooterBytes;
  reader.CopyOut(old_header, old_bytes);
  const uint16_t crc =
      FlacFrameCrc::Rebase(source_crc, old_header, old_bytes, header, header_bytes, body);

  // The new header, the body as it stands, the new CRC-16.
  uint8_t footer_bytes[FlacFrameHeader::kFooterBytes];
  io::StoreU16BE(footer_bytes, crc);
  reader.Skip(int64_t(old_bytes));
  // NOTE: the walk checks for a stop and publishes its progress once a
  // frame already; the body is copied without doing so again.
  RCHECK(WriteClipBytes(header, header_bytes));
  const uint64_t copied = CopyToClip(body);
  RCHECK(ClipWriteSucceeded());
  if (copied != body) return Fail(FLAC_FILE_BROKEN);
  RCHECK(WriteClipBytes(footer_bytes, sizeof footer_bytes));
  reader.Skip(int64_t(FlacFrameHeader::kFooterBytes));
  *clip_bytes += header_bytes + body + FlacFrameHeader::kFooterBytes;
  return true;
}

// The frame's header with the new number and a new CRC-8, into `header`.
bool FlacFrameWalk::RewriteFrameHeader(uint64_t number, uint8_t* header, uint32_t* header_bytes) {
  if (!NumbersSamples() &&
      samples_written_ != frames_written_ * stream_info_.SamplesPerBlock())
    return Fail(FLAC_LOSE_SAMPLES);  // a short frame before this one
  const uint8_t* source = Reader().Peek(frame_.HeaderBytes());
  const int length = frame_.Rewrite(source, number, header);
  if (length < 0) return Fail(FLAC_NUMBER_LENGTH);
  *header_bytes = uint32_t(length);
  return true;
}

// --- The sample-exact clip -----------------------------------------------

namespace {
// The format's smallest block: a shorter piece at an edge joins the frame
// next to it.
constexpr uint64_t kSmallestBlock = FlacStreamInfo::kMinBlockSize;
}  // namespace

bool FlacFrameWalk::TakeExact(uint64_t sample, uint64_t* clip_bytes) {
  MediaReader& reader = Reader();
  const uint64_t samples = Frame()->samples;
  const uint64_t frame_bytes = Frame()->bytes;
  const uint64_t end = sample + samples;
  if (end <= exact_first_) {
    reader.Skip(int64_t(frame_bytes));
    return true;
  }
  const uint64_t from = sample < exact_first_ ? exact_first_ - sample : 0;
  const uint64_t to = end > exact_end_ ? exact_end_ - sample : samples;
  // A whole frame after which the slice ends within a smallest block keeps
  // that short last piece company.
  const bool before_short_tail = end < exact_end_ && exact_end_ - end < kSmallestBlock;
  if (from == 0 && to == samples && edges_->KeptSamples() == 0 && !before_short_tail)
    return CopyWholeExact(sample, clip_bytes);
  if (edges_->KeptSamples() == 0) edge_source_first_ = sample + from;
  const uint8_t* frame = reader.Peek(frame_bytes);
  if (frame == nullptr) return Fail(STATUS_LOAD_MEDIA_FILE);
  if (edges_->Keep(frame, size_t(frame_bytes), uint32_t(from), uint32_t(to)) !=
      FlacDecodeError::NONE)
    return Fail(FLAC_FILE_BROKEN);
  reader.Skip(int64_t(frame_bytes));
  if (edges_->KeptSamples() >= kSmallestBlock && !before_short_tail) return FlushEdges(clip_bytes);
  return true;
}

// The frame keeps its body; its header says variable blocking and carries
// the clip's sample number.
bool FlacFrameWalk::CopyWholeExact(uint64_t sample, uint64_t* clip_bytes) {
  FlacFrameHeader::Fields fields;
  fields.variable_blocking = true;
  fields.number = samples_written_;
  fields.block_size = frame_.BlockSize();
  fields.sample_rate = frame_.SampleRate(stream_info_.SampleRate());
  fields.bits_per_sample = frame_.BitsPerSample(stream_info_.BitsPerSample());
  fields.channel_assignment = frame_.Assignment();
  std::vector<uint8_t> header;
  if (!FlacFrameHeader::Write(fields, {stream_info_.SampleRate(), stream_info_.BitsPerSample()},
                              &header))
    return Fail(FLAC_NUMBER_LENGTH);
  seek_rebase_.OnCopiedFrame(sample, frame_.BlockSize(), *clip_bytes);
  const uint64_t before = *clip_bytes;
  RCHECK(CopyWithHeader(header.data(), uint32_t(header.size()), clip_bytes));
  NoteClipFrame(frame_.BlockSize(), *clip_bytes - before);
  ++frames_written_;
  samples_written_ += frame_.BlockSize();
  return true;
}

bool FlacFrameWalk::FlushEdges(uint64_t* clip_bytes) {
  const uint64_t kept = edges_->KeptSamples();
  if (kept == 0) return true;
  if (digest_) digest_->AddSamples(edges_->Kept(), edges_->BitsPerSample());
  std::vector<uint8_t> frames;
  FlacEdgeFrames::Written written;
  if (!edges_->Flush(samples_written_, &frames, &written)) return Fail(FLAC_FILE_BROKEN);
  ConsoleLog::InfoLine(Reader().Position(), L"FLAC",
                       L"edge: samples %llu to %llu of the source encoded again in %u frame(s) "
                       L"of %llu bytes",
                       static_cast<unsigned long long>(edge_source_first_),
                       static_cast<unsigned long long>(edge_source_first_ + kept),
                       unsigned(written.samples.size()),
                       static_cast<unsigned long long>(frames.size()));
  uint64_t source_sample = edge_source_first_;
  uint64_t offset = *clip_bytes;
  for (size_t i = 0; i < written.samples.size(); ++i) {
    seek_rebase_.OnCopiedFrame(source_sample, written.samples[i], offset);
    NoteClipFrame(written.samples[i], written.bytes[i]);
    source_sample += written.samples[i];
    offset += written.bytes[i];
  }
  RCHECK(WriteClipBytes(frames.data(), frames.size()));
  *clip_bytes += frames.size();
  frames_written_ += written.samples.size();
  samples_written_ += kept;
  return true;
}

void FlacFrameWalk::NoteClipFrame(uint32_t samples, uint64_t bytes) {
  if (bounds_.max_block != 0) bounds_.min_block = std::min(bounds_.min_block, bounds_.last_block);
  bounds_.last_block = samples;
  bounds_.max_block = std::max(bounds_.max_block, samples);
  bounds_.min_frame = std::min(bounds_.min_frame, bytes);
  bounds_.max_frame = std::max(bounds_.max_frame, bytes);
}

// The block sizes lie in 16 to 65535 whatever the frames: a clip of one
// short frame says 16. A frame size past 24 bits is unknown (0).
bool FlacFrameWalk::SetSizeFields() {
  const uint32_t max_block = std::max<uint32_t>(bounds_.max_block, kSmallestBlock);
  uint32_t min_block = bounds_.min_block == UINT32_MAX ? bounds_.last_block : bounds_.min_block;
  min_block = std::min(std::max<uint32_t>(min_block, kSmallestBlock), max_block);
  const uint64_t frame_limit = (uint64_t(1) << FlacStreamInfo::kFrameSizeBits) - 1;
  const auto frame_size = [&](uint64_t bytes) { return bytes > frame_limit ? 0 : bytes; };
  RCHECK(SetField(size_fields_.min_block, min_block));
  RCHECK(SetField(size_fields_.max_block, max_block));
  RCHECK(SetField(size_fields_.min_frame, frame_size(bounds_.min_frame)));
  return SetField(size_fields_.max_frame, frame_size(bounds_.max_frame));
}

bool FlacFrameWalk::SetMd5Field() {
  uint8_t digest[Md5::kDigestBytes];
  digest_->Finish(digest);
  wchar_t text[2 * Md5::kDigestBytes + 1];
  for (size_t i = 0; i < Md5::kDigestBytes; ++i)
    std::swprintf(text + 2 * i, 3, L"%02x", unsigned(digest[i]));
  ConsoleLog::InfoLine(Reader().Position(), L"FLAC", L"md5=%ls, the signature of the clip's samples",
                       text);
  SetFieldBytes(stream_info_clip_position_ + FlacStreamInfo::kMd5OffsetBytes, digest, sizeof digest);
  return true;
}
