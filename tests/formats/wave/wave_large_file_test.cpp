// WAVE files of 2 to 5.5 GiB, cut near their end. The sources are sparse:
// only their headers, the bytes of the slice and a few marker bytes are
// written, the rest is a hole that costs no disk and reads as zeros, so the
// tests stay small and quick. The temp folder removes them afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"
#include "wave_test_builder.h"

namespace {

using test::Bytes;
using test::Chunk;
using test::Ds64Body;
using test::FormatBody;
using test::Pattern;
using test::Wave;
using test::WaveForm;

// A marker that the zeros around it are not.
constexpr uint8_t kMarker = 0xEE;

// A file of `size` bytes that holds `pieces` (offset, bytes) and zeros
// elsewhere, written as holes.
bool WriteSparseFile(const std::wstring& path, uint64_t size,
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

class WaveLargeFileTest : public format_test::CutJobTest {
 protected:
  WaveLargeFileTest() : CutJobTest(L".wav") {}

  // Writes the sparse source: its head (the bytes before the payload), the
  // slice's bytes at `slice_at` with a marker just before and just after
  // them, its tail (chunks after the data) at `tail_at`, `size` bytes in all.
  void WriteSource(uint64_t size, const Bytes& head, uint64_t slice_at, const Bytes& slice,
                   uint64_t tail_at = 0, const Bytes& tail = {}) {
    std::vector<std::pair<uint64_t, Bytes>> pieces = {
        {0, head}, {slice_at - 1, Bytes{kMarker}}, {slice_at, slice}};
    if (slice_at + slice.size() < size) pieces.push_back({slice_at + slice.size(), {kMarker}});
    if (!tail.empty()) pieces.push_back({tail_at, tail});
    ASSERT_TRUE(WriteSparseFile(source_, size, pieces));
  }

  // Cuts the source, expects the clip, and has ffprobe read it back.
  void ExpectClip(uint32_t start_ms, uint32_t end_ms, const Bytes& expected, double seconds) {
    const test::JobResult outcome = format_test::RunCut(source_, clip_, start_ms, end_ms);
    ASSERT_TRUE(outcome.Saved()) << outcome.errors;
    EXPECT_EQ(outcome.errors, L"");
    const Bytes clip = Clip();
    // Whole clips run to megabytes: the first difference says more.
    ASSERT_EQ(clip.size(), expected.size());
    const size_t same = size_t(std::mismatch(clip.begin(), clip.end(), expected.begin()).first -
                               clip.begin());
    EXPECT_EQ(same, clip.size()) << "the clip differs from byte " << same;
    if (!test::ToolAvailable("ffprobe -version")) return;
    std::string out;
    ASSERT_EQ(test::RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                                   test::ShellArg(clip_),
                               &out),
              0)
        << out;
    EXPECT_NEAR(std::stod(out), seconds, 0.0001);
    format_test::ExpectCleanDecode(clip_);
  }
};

// 16 hours of 96 kHz mono 8-bit in RF64 (5.5 GB), cut from 15:59:59.000 to
// 15:59:59.999: samples 5529504000 to 5529599904, past 32 bits. The clip
// fits 32 bits, so it is plain RIFF with a JUNK chunk for the ds64.
TEST_F(WaveLargeFileTest, Rf64PastFourGibCutInItsLastSecond) {
  const Bytes format = Chunk("fmt ", FormatBody(1, 1, 96000, 1, 8));
  const Bytes list = Chunk("LIST", Pattern(26));
  const uint64_t data_bytes = uint64_t(96000) * 57600;
  const uint64_t payload = 12 + 36 + 24 + 8;
  const uint64_t size = payload + data_bytes + list.size();
  const Bytes head = WaveForm("RF64",
                              {Chunk("ds64", Ds64Body(size - 8, data_bytes, data_bytes)), format,
                               Chunk("data", {}, 0xFFFFFFFF)},
                              0xFFFFFFFF);
  ASSERT_EQ(head.size(), payload);
  const Bytes slice = Pattern(5529599904 - 5529504000);
  WriteSource(size, head, payload + 5529504000, slice, payload + data_bytes, list);

  const uint64_t clip_riff = 4 + 36 + 24 + 8 + slice.size() + list.size();
  ExpectClip(57599000, 57599999,
             Wave({Chunk("JUNK", Ds64Body(clip_riff, slice.size(), slice.size())), format,
                   Chunk("data", slice), list}),
             0.999);
}

// 48 kHz stereo 16-bit, 3 GiB of data in plain RIFF (sizes past the old
// 2 GiB limit), cut from 4:39:30 to past its end (4:39:37.214).
TEST_F(WaveLargeFileTest, RiffOfThreeGibCutNearItsEnd) {
  const Bytes format = Chunk("fmt ", FormatBody(1, 2, 48000, 4, 16));
  const Bytes list = Chunk("LIST", Pattern(26));
  const uint64_t data_bytes = 0xBFFFFF00;  // 805306304 frames
  const uint64_t payload = 12 + 24 + 8;
  const uint64_t size = payload + data_bytes + list.size();
  const Bytes header =
      Wave({format, Chunk("data", {}, uint32_t(data_bytes))}, uint32_t(size - 8));
  ASSERT_EQ(header.size(), payload);
  // 16770000 ms is frame 804960000.
  const uint64_t first = uint64_t(804960000) * 4;
  const Bytes slice = Pattern(data_bytes - first);
  WriteSource(size, header, payload + first, slice, payload + data_bytes, list);

  ExpectClip(16770000, 57600000, Wave({format, Chunk("data", slice), list}),
             (805306304.0 - 804960000.0) / 48000);
}

// sox writing to a pipe declares 0x7FFFF000 data bytes; past 2 GiB the data
// goes on after that size, with no chunk there: it runs to the end of the
// file, in whole frames (the 2 bytes of half a frame at the end are left).
TEST_F(WaveLargeFileTest, PipePlaceholderPastTwoGibRunsToTheEnd) {
  const Bytes format = Chunk("fmt ", FormatBody(1, 2, 44100, 4, 16));
  const uint64_t payload = 12 + 24 + 8;
  const uint64_t frames = 3 * (uint64_t(1) << 30) / 4;  // 805306368
  const uint64_t size = payload + frames * 4 + 2;
  const Bytes header = Wave({format, Chunk("data", {}, 0x7FFFF000)}, 0x7FFFF024);
  // The last 1.5 s or so: from 18260000 ms, frame 805266000.
  const uint64_t first = uint64_t(805266000) * 4;
  const Bytes slice = Pattern(frames * 4 - first);
  WriteSource(size, header, payload + first, slice);

  ExpectClip(18260000, 57600000, Wave({format, Chunk("data", slice)}),
             double(frames - 805266000) / 44100);
}

// ffmpeg writing to a pipe leaves both sizes at 0xFFFFFFFF; past 4 GiB the
// data still runs to the end of the file. A clip of such a source may need
// 64 bits, so it gets room for a ds64 chunk after its RIFF header: a JUNK
// chunk when, as here, the clip is small.
TEST_F(WaveLargeFileTest, PipeWrittenPastFourGibCutInItsLastSecond) {
  const Bytes format = Chunk("fmt ", FormatBody(1, 2, 44100, 4, 16));
  const Bytes list = Chunk("LIST", Pattern(26));
  const Bytes header = Wave({format, list, Chunk("data", {}, 0xFFFFFFFF)}, 0xFFFFFFFF);
  const uint64_t payload = header.size();
  const uint64_t data_bytes = uint64_t(9) << 29;  // 4.5 GiB: 1207959552 frames
  const uint64_t size = payload + data_bytes;
  // From 27391000 ms, frame 1207943100, to the end (27391.383 s).
  const uint64_t first_frame = 1207943100;
  const uint64_t first = first_frame * 4;
  const Bytes slice = Pattern(data_bytes - first);
  WriteSource(size, header, payload + first, slice);

  const uint64_t samples = data_bytes / 4 - first_frame;
  const uint64_t clip_riff = 4 + 36 + 24 + list.size() + 8 + slice.size();
  ExpectClip(27391000, 57600000,
             Wave({Chunk("JUNK", Ds64Body(clip_riff, slice.size(), samples)), format, list,
                   Chunk("data", slice)}),
             double(samples) / 44100);
}

}  // namespace
