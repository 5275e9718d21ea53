// The frame walk of the frame formats (MPEG audio, ADTS): the frames whose
// start time lies in the slice are copied, whole and unchanged, after the
// frames just before the slice that the format asks for (PrerollFrames), so
// that the slice's first frame decodes clean.
//
// A frame's start time is the sum of the durations (samples / rate) of the
// frames before it, kept exact by a MediaClock. The first frame is the first
// confirmed frame (one followed by a frame of the same stream): the bytes
// before it are passed over (up to 64 KiB), even when they begin with what
// looks like a frame header (a first frame cut short). Bytes that are no
// frame after the last frame are passed over too (when no frame follows
// them before the media data end); anywhere else they are damage, and the
// walk reports them.
#include <algorithm>
#include <vector>

#include "core/console_log.h"
#include "job/job_config.h"
#include "parse/frame_index.h"
#include "parse/media_clock.h"
#include "parse/media_parser.h"

namespace {

// The most bytes a frame header test looks at (MPEG audio 4, ADTS 9).
constexpr size_t kProbeBytes = 16;
// Bytes that are no frame before the first frame are passed over up to this
// many; a first frame further on is not looked for.
constexpr uint64_t kLeadingJunkLimitBytes = 65536;
// The sync scan looks at the source through pieces of this size.
constexpr uint64_t kScanChunkBytes = 65536;
// The walk publishes its progress once in this many frames (a mask): a
// frame takes nanoseconds, a progress bar moves in milliseconds.
constexpr uint64_t kProgressEveryFramesMask = 63;

}  // namespace

bool MediaParser::ProbeFrame(const uint8_t*, size_t, FrameProbe*) const { return false; }

bool MediaParser::CopyFrames() { return CopyFramesOf(config_->Slice()); }

// A frame is copied when its start time t satisfies S <= t < E. The walk
// ends at the first frame that starts at or after E, without reading it, at
// the end of the media data, or after the last whole frame.
bool MediaParser::CopyFramesOf(const TimeSlice& slice) {
  MediaLayout* layout = Layout();
  FrameInfo* frame = Frame();
  if (layout->media_start == 0) layout->media_start = reader_.Position();
  RCHECK(FindFirstFrame());

  const uint64_t clip_start = clip_.Position();
  const uint64_t first_frame = reader_.Position();
  reader_.SetReadAhead(MediaReader::ReadAhead::HEADERS);
  FrameIndex::Mark at;  // where the walk starts: the first frame or a mark
  const uint32_t preroll = PrerollFrames();
  FrameIndex* index =
      JumpThroughIndex(first_frame, slice.start_ticks, &at, preroll + LookBackFrames());
  if (reader_.Position() != first_frame) ResumeWalkState(at.state);
  MediaClock clock(at.time);  // the start time of the frame at the cursor
  uint64_t copied_samples = 0;
  uint64_t since_mark = 0;  // frames read since the last one offered to the index
  bool after_frames = reader_.Position() != first_frame;
  bool reached_slice_end = false;
  std::vector<PassedFrame> passed;  // the last `preroll` frames before the slice
  bool in_slice = false;
  const uint64_t end = MediaDataEnd();
  for (uint64_t walked = 0; !reader_.AtEnd() && reader_.Position() < end; ++walked) {
    if (StopCheck()) return false;
    if ((walked & kProgressEveryFramesMask) == 0) PublishProgress();
    reached_slice_end = slice.EndsBefore(clock.Ticks());
    if (reached_slice_end) break;
    bool ended = false;
    const bool mark = index != nullptr && ++since_mark == FrameIndex::kStride;
    const uint32_t state_before = mark ? WalkState() : 0;
    RCHECK(ReadFrameOrEnd(after_frames, end, &ended));
    if (ended) break;
    // A frame of no bytes would never move the walk on, and one that runs
    // past the media data end would take the trailing tags' bytes along.
    const uint64_t room = end - reader_.Position();
    if (frame->bytes == 0 || frame->bytes > room) return Fail(STATUS_FILE_BROKEN);
    if (mark) {
      since_mark = 0;
      index->Note({reader_.Position(), clock.Ticks(), state_before});
    }
    if (slice.StartsBefore(clock.Ticks())) {
      if (!in_slice && !passed.empty()) {
        RCHECK(CopyPreroll(passed, reader_.Position(), &copied_samples));
      }
      in_slice = true;
      RCHECK(CopyFrameAt(clock, &copied_samples));
    } else {
      if (preroll > 0) {
        if (passed.size() == preroll) passed.erase(passed.begin());
        passed.push_back({reader_.Position(), clock.Ticks()});
      }
      reader_.Skip(int64_t(frame->bytes));
    }
    clock.Advance(frame->samples, frame->sample_rate);
    after_frames = true;
  }
  if (!reached_slice_end) MarkMediaEnded();
  frame->samples = copied_samples;
  if (clip_.Position() <= clip_start) return Fail(STATUS_NO_MEDIA_DATA_TO_WRITE);
  return SeekToMediaDataEnd();
}

bool MediaParser::CopyFrameAt(const MediaClock& clock, uint64_t* copied_samples) {
  FrameInfo* frame = Frame();
  RCHECK(BeforeFrameCopy(clock));
  *copied_samples += frame->samples;
  const uint64_t copied = CopyToClip(frame->bytes);
  RCHECK(ClipWriteSucceeded());
  if (copied != frame->bytes) return Fail(STATUS_FILE_BROKEN);
  return true;
}

// The frames before the slice were read once already: each is read again
// where it stands and copied as it is; so is the first frame of the slice
// after them.
bool MediaParser::CopyPreroll(const std::vector<PassedFrame>& frames, uint64_t resume,
                              uint64_t* copied_samples) {
  uint64_t samples = 0;
  for (const PassedFrame& passed : frames) {
    reader_.SeekTo(passed.position);
    if (!ReadFrame()) return false;
    const uint64_t before = *copied_samples;
    RCHECK(CopyFrameAt(MediaClock(passed.ticks), copied_samples));
    samples += *copied_samples - before;
  }
  ConsoleLog::InfoLine(frames.front().position, FrameLineName(),
                       L"preroll=%u frame(s), %llu samples before the slice, for a clean start",
                       unsigned(frames.size()), static_cast<unsigned long long>(samples));
  reader_.SeekTo(resume);
  return ReadFrame();
}

// With a frame index shared by the run, the walk binds it to this source's
// `first_frame` and goes on from the last mark at or before `slice_start`
// (in the walk's own time unit; with `frames_before`, one that leaves that
// many frames before the slice for a preroll) when that lies past the
// cursor: the cursor moves there and `*at` is that mark. Else `*at` is the
// cursor with time 0.
// Gives the index, or none.
FrameIndex* MediaParser::JumpThroughIndex(uint64_t first_frame, uint64_t slice_start,
                                          FrameIndex::Mark* at, uint32_t frames_before) {
  *at = FrameIndex::Mark{reader_.Position(), 0, 0};
  FrameIndex* index = control_ != nullptr ? control_->SharedFrameIndex() : nullptr;
  if (index == nullptr) return nullptr;
  index->Bind(descriptor_.format_id, first_frame, MediaDataEnd());
  const FrameIndex::Mark* mark = index->JumpFor(slice_start, frames_before);
  if (mark != nullptr && mark->position > reader_.Position()) {
    reader_.SeekTo(mark->position);
    *at = *mark;
  }
  return index;
}

void MediaParser::MarkMediaEnded() {
  if (control_ != nullptr) control_->MarkMediaEnded();
}

// The first frame is the first place within 64 KiB where a confirmed frame
// starts: at the cursor, or after zeros (an ISO test stream), a stray byte
// after a tag, or a frame cut short whose header alone looks right (its
// length points into the next frame's bytes). Without one there, the cursor
// stays and the walk's first ReadFrame reports what stands at it.
bool MediaParser::FindFirstFrame() {
  const uint64_t position = reader_.Position();
  const uint64_t end = MediaDataEnd();
  if (position >= end || IsConfirmedFrame(reader_, position, end)) return true;
  const uint64_t limit = std::min(end, position + kLeadingJunkLimitBytes + 1);
  uint64_t found = 0;
  if (!FindConfirmedFrame(reader_, position + 1, limit, end, &found)) return true;
  PrintPassedOver(position, found - position, L"before the first frame");
  reader_.SeekTo(found);
  return true;
}

// A whole frame at the cursor is read. Otherwise, after at least one frame,
// the frames have ended when no confirmed frame follows before the media
// data end: what is left (zeros, a stray byte, a tag the tail stage does not
// carry, a last frame cut short) is passed over and left out of the clip.
// When a frame does follow, the bytes are damage inside the stream, and
// ReadFrame reports them (a header whose frame runs past the media data end
// is refused by the walk).
bool MediaParser::ReadFrameOrEnd(bool after_frames, uint64_t end, bool* ended) {
  *ended = false;
  const uint64_t position = reader_.Position();
  FrameProbe probe;
  const uint8_t* bytes = reader_.Peek(kProbeBytes);
  if (bytes != nullptr && ProbeFrame(bytes, kProbeBytes, &probe) && probe.bytes <= end - position)
    return ReadFrame();
  uint64_t found = 0;
  if (!after_frames || FindConfirmedFrame(reader_, position + 1, end, end, &found))
    return ReadFrame();
  PrintPassedOver(position, end - position, L"after the last frame");
  *ended = true;
  return true;
}

// A confirmed frame: a frame header whose frame is followed by the header of
// a frame of the same stream, or which ends exactly at the media data end.
// A sync pattern in other bytes seldom passes both tests.
bool MediaParser::IsConfirmedFrame(MediaReader& reader, uint64_t position,
                                   uint64_t media_end) const {
  const uint64_t cursor = reader.Position();
  FrameProbe first;
  const uint8_t* bytes = reader.PeekAt(position - cursor, kProbeBytes);
  if (bytes == nullptr || !ProbeFrame(bytes, kProbeBytes, &first) || first.bytes == 0) return false;
  if (first.bytes > media_end - std::min(media_end, position)) return false;
  const uint64_t next = position + first.bytes;
  if (next == media_end) return true;
  FrameProbe second;
  bytes = reader.PeekAt(next - cursor, kProbeBytes);
  return bytes != nullptr && ProbeFrame(bytes, kProbeBytes, &second) && second.bytes != 0 &&
         second.stream_key == first.stream_key;
}

// Scans [from, to) for the first confirmed frame. The reader moves through
// the range piece by piece (a look far ahead would grow the window to the
// whole range) and returns to where it stood.
bool MediaParser::FindConfirmedFrame(MediaReader& reader, uint64_t from, uint64_t to,
                                     uint64_t media_end, uint64_t* found) const {
  const uint64_t resume = reader.Position();
  bool hit = false;
  for (uint64_t at = from; at < to && !hit; at += kScanChunkBytes) {
    reader.SeekTo(at);
    const uint64_t chunk = std::min(kScanChunkBytes, to - at);
    const uint8_t* bytes = reader.Peek(chunk + kProbeBytes);
    for (uint64_t i = 0; bytes != nullptr && i < chunk && !hit; ++i) {
      FrameProbe probe;
      if (!ProbeFrame(bytes + i, kProbeBytes, &probe)) continue;
      hit = IsConfirmedFrame(reader, at + i, media_end);
      if (hit) *found = at + i;
      bytes = reader.Peek(chunk + kProbeBytes);  // the test may have moved the window
    }
  }
  reader.SeekTo(resume);
  return hit;
}

bool MediaParser::DetectFrameAfterJunk() {
  MediaReader& reader = detection_reader_;
  const uint64_t position = reader.Position();
  const uint64_t end = reader.FileSize();
  const uint64_t limit = std::min(end, position + kLeadingJunkLimitBytes + 1);
  uint64_t found = 0;
  return position < end && FindConfirmedFrame(reader, position + 1, limit, end, &found);
}

void MediaParser::PrintPassedOver(uint64_t position, uint64_t bytes, const wchar_t* where) const {
  ConsoleLog::InfoLine(position, FrameLineName(), L"passed over %llu bytes %ls",
                       static_cast<unsigned long long>(bytes), where);
}
