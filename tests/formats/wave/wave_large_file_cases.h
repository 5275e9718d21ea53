// WAVE sources of 2 to 5.5 GiB, each with a slice near its end and the clip
// that slice must give. The unit tests compare the clips byte for byte; the
// encoder tests have ffprobe and ffmpeg read them back.
//
// The sources are sparse: only their headers, the bytes of the slice and a
// few marker bytes are written, the rest is a hole that costs no disk and
// reads as zeros, so the tests stay small and quick.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "support/test_support.h"
#include "wave_test_builder.h"

namespace wave_large_file {

using test::Bytes;

// One large source, its slice and the clip.
struct LargeWaveCase {
  const char* name;
  uint64_t size;      // of the source
  Bytes head;         // the bytes before the payload
  uint64_t payload;   // where the payload starts, as the head's layout says
  uint64_t slice_at;  // where the slice's bytes start
  Bytes slice;
  uint64_t tail_at;  // where the chunks after the data start (none: 0)
  Bytes tail;
  uint32_t start_ms;
  uint32_t end_ms;
  Bytes clip;      // what the cut must write
  double seconds;  // the clip's length
};

// A marker that the zeros around it are not.
constexpr uint8_t kMarker = 0xEE;

// A file of `size` bytes that holds `pieces` (offset, bytes) and zeros
// elsewhere, written as holes.
inline bool WriteSparseFile(const std::wstring& path, uint64_t size,
                            const std::vector<std::pair<uint64_t, Bytes>>& pieces) {
  platform::File file;
  if (!file.Open(path, platform::FileMode::WRITE_TRUNCATE)) return false;
  // The last byte first: it gives the file its size, and a piece may end there.
  const uint8_t last = 0;
  bool ok = file.Seek(int64_t(size - 1), platform::SeekOrigin::FROM_START) &&
            file.Write(&last, 1) == 1;
  for (const auto& piece : pieces) {
    ok = ok && file.Seek(int64_t(piece.first), platform::SeekOrigin::FROM_START) &&
         file.Write(piece.second.data(), piece.second.size()) == piece.second.size();
  }
  return file.Close() && ok;
}

// Writes the case's sparse source: its head, the slice's bytes with a marker
// just before and just after them, and its tail.
inline bool WriteSource(const std::wstring& path, const LargeWaveCase& c) {
  std::vector<std::pair<uint64_t, Bytes>> pieces = {
      {0, c.head}, {c.slice_at - 1, Bytes{kMarker}}, {c.slice_at, c.slice}};
  if (c.slice_at + c.slice.size() < c.size) pieces.push_back({c.slice_at + c.slice.size(), {kMarker}});
  if (!c.tail.empty()) pieces.push_back({c.tail_at, c.tail});
  return WriteSparseFile(path, c.size, pieces);
}

// 16 hours of 96 kHz mono 8-bit in RF64 (5.5 GB), cut from 15:59:59.000 to
// 15:59:59.999: samples 5529504000 to 5529599904, past 32 bits. The clip
// fits 32 bits, so it is plain RIFF with a JUNK chunk for the ds64.
inline LargeWaveCase Rf64PastFourGib() {
  using test::Chunk;
  const Bytes format = Chunk("fmt ", test::FormatBody(1, 1, 96000, 1, 8));
  const Bytes list = Chunk("LIST", test::Pattern(26));
  const uint64_t data_bytes = uint64_t(96000) * 57600;
  const uint64_t payload = 12 + 36 + 24 + 8;
  const uint64_t size = payload + data_bytes + list.size();
  const Bytes head = test::WaveForm("RF64",
                                    {Chunk("ds64", test::Ds64Body(size - 8, data_bytes, data_bytes)),
                                     format, Chunk("data", {}, 0xFFFFFFFF)},
                                    0xFFFFFFFF);
  const Bytes slice = test::Pattern(5529599904 - 5529504000);
  const uint64_t clip_riff = 4 + 36 + 24 + 8 + slice.size() + list.size();
  const Bytes clip =
      test::Wave({Chunk("JUNK", test::Ds64Body(clip_riff, slice.size(), slice.size())), format,
                  Chunk("data", slice), list});
  return {"rf64_past_four_gib", size, head, payload, payload + 5529504000, slice,
          payload + data_bytes, list, 57599000, 57599999, clip, 0.999};
}

// 48 kHz stereo 16-bit, 3 GiB of data in plain RIFF (sizes past the old
// 2 GiB limit), cut from 4:39:30 to past its end (4:39:37.214).
inline LargeWaveCase RiffOfThreeGib() {
  using test::Chunk;
  const Bytes format = Chunk("fmt ", test::FormatBody(1, 2, 48000, 4, 16));
  const Bytes list = Chunk("LIST", test::Pattern(26));
  const uint64_t data_bytes = 0xBFFFFF00;  // 805306304 frames
  const uint64_t payload = 12 + 24 + 8;
  const uint64_t size = payload + data_bytes + list.size();
  const Bytes head =
      test::Wave({format, Chunk("data", {}, uint32_t(data_bytes))}, uint32_t(size - 8));
  // 16770000 ms is frame 804960000.
  const uint64_t first = uint64_t(804960000) * 4;
  const Bytes slice = test::Pattern(data_bytes - first);
  return {"riff_of_three_gib", size, head, payload, payload + first, slice,
          payload + data_bytes, list, 16770000, 57600000,
          test::Wave({format, Chunk("data", slice), list}),
          (805306304.0 - 804960000.0) / 48000};
}

// sox writing to a pipe declares 0x7FFFF000 data bytes; past 2 GiB the data
// goes on after that size, with no chunk there: it runs to the end of the
// file, in whole frames (the 2 bytes of half a frame at the end are left).
inline LargeWaveCase PipePlaceholderPastTwoGib() {
  using test::Chunk;
  const Bytes format = Chunk("fmt ", test::FormatBody(1, 2, 44100, 4, 16));
  const uint64_t payload = 12 + 24 + 8;
  const uint64_t frames = 3 * (uint64_t(1) << 30) / 4;  // 805306368
  const uint64_t size = payload + frames * 4 + 2;
  const Bytes head = test::Wave({format, Chunk("data", {}, 0x7FFFF000)}, 0x7FFFF024);
  // The last 1.5 s or so: from 18260000 ms, frame 805266000.
  const uint64_t first = uint64_t(805266000) * 4;
  const Bytes slice = test::Pattern(frames * 4 - first);
  return {"pipe_placeholder_past_two_gib", size, head, payload, payload + first, slice, 0, {},
          18260000, 57600000, test::Wave({format, Chunk("data", slice)}),
          double(frames - 805266000) / 44100};
}

// ffmpeg writing to a pipe leaves both sizes at 0xFFFFFFFF; past 4 GiB the
// data still runs to the end of the file. A clip of such a source may need
// 64 bits, so it gets room for a ds64 chunk after its RIFF header: a JUNK
// chunk when, as here, the clip is small.
inline LargeWaveCase PipeWrittenPastFourGib() {
  using test::Chunk;
  const Bytes format = Chunk("fmt ", test::FormatBody(1, 2, 44100, 4, 16));
  const Bytes list = Chunk("LIST", test::Pattern(26));
  const Bytes head = test::Wave({format, list, Chunk("data", {}, 0xFFFFFFFF)}, 0xFFFFFFFF);
  const uint64_t payload = head.size();
  const uint64_t data_bytes = uint64_t(9) << 29;  // 4.5 GiB: 1207959552 frames
  const uint64_t size = payload + data_bytes;
  // From 27391000 ms, frame 1207943100, to the end (27391.383 s).
  const uint64_t first_frame = 1207943100;
  const uint64_t first = first_frame * 4;
  const Bytes slice = test::Pattern(data_bytes - first);
  const uint64_t samples = data_bytes / 4 - first_frame;
  const uint64_t clip_riff = 4 + 36 + 24 + list.size() + 8 + slice.size();
  const Bytes clip = test::Wave({Chunk("JUNK", test::Ds64Body(clip_riff, slice.size(), samples)),
                                 format, list, Chunk("data", slice)});
  return {"pipe_written_past_four_gib", size, head, payload, payload + first, slice, 0, {},
          27391000, 57600000, clip, double(samples) / 44100};
}

}  // namespace wave_large_file
