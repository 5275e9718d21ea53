/*
 * Finds the bytes and samples of a time slice among the MPEG audio frames of a WAVE data payload.
 * FindFirstFrame looks for a header that the next frame of the same stream confirms, or whose
 * frame ends the data. FindSlice then steps frame by frame through FrameAt, counting samples from
 * zero at that first frame, and widens the range over each frame that starts inside the slice.
 * FrameAt moves the reader, so FindSlice puts its cursor back at the end.
 */
#include "formats/wave/wave_mpeg_frames.h"

#include "formats/mpeg/mpeg_frame_header.h"
#include "io/media_reader.h"

namespace {

// The frame header at `position` when a whole frame of the stream `key`
// (any stream when 0) lies there before `end`.
bool FrameAt(MediaReader& reader, uint64_t position, uint64_t end, uint32_t key,
             MpegFrameHeader* header) {
  // Comparing the room that is left, rather than adding the header bytes to position, keeps the
  // test free of overflow.
  if (position >= end || end - position < MpegFrameHeader::kHeaderBytes) return false;
  reader.SeekTo(position);
  if (!header->Parse(reader.Peek(MpegFrameHeader::kHeaderBytes), MpegFrameHeader::kHeaderBytes))
    return false;
  if (key != 0 && header->StreamKey() != key) return false;
  const uint64_t bytes = header->FrameBytes();
  // A zero length would stop the walk from advancing, and a frame that runs past end stops it.
  return bytes != 0 && header->SamplesPerFrame() != 0 && bytes <= end - position;
}

// The first frame that the next one confirms, or that ends the data.
bool FindFirstFrame(MediaReader& reader, uint64_t start, uint64_t end, uint64_t* position,
                    MpegFrameHeader* header) {
  for (uint64_t at = start; at < end && at - start < WaveMpegFrames::kFirstFrameSearchBytes; ++at) {
    if (!FrameAt(reader, at, end, 0, header)) continue;
    const uint64_t next = at + header->FrameBytes();
    MpegFrameHeader following;
    // A lone frame that ends exactly at the data's end counts as confirmed.
    if (next == end || FrameAt(reader, next, end, header->StreamKey(), &following)) {
      *position = at;
      return true;
    }
  }
  return false;
}

}  // namespace

bool WaveMpegFrames::FindSlice(MediaReader& reader, uint64_t payload_start, uint64_t data_bytes,
                               const TimeSlice& slice, Range* range) {
  const uint64_t resume = reader.Position();
  const uint64_t end = payload_start + data_bytes;
  *range = Range();
  uint64_t position = 0;
  MpegFrameHeader header;
  bool found = FindFirstFrame(reader, payload_start, end, &position, &header);
  // With no frame found, key and rate come from an unparsed header, but the loop below never runs.
  const uint32_t key = header.StreamKey();
  const uint64_t rate = header.SampleRate();
  uint64_t sample = 0;
  while (found && !slice.SampleAtOrAfterEnd(sample, rate)) {
    if (slice.SampleAtOrAfterStart(sample, rate)) {
      if (range->bytes == 0) {
        range->start = position;
        range->first_sample = sample;
      }
      // Measured from the range start, 417-byte frames at 100 and 517 give 517 + 417 - 100 = 834
      // bytes.
      range->bytes = position + header.FrameBytes() - range->start;
      range->samples = sample + header.SamplesPerFrame() - range->first_sample;
    }
    sample += header.SamplesPerFrame();
    position += header.FrameBytes();
    found = FrameAt(reader, position, end, key, &header);
  }
  reader.SeekTo(resume);
  return range->bytes != 0;
}
