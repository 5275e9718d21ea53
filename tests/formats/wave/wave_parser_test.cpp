// WAVE jobs end to end: inline RIFF files for the layout, the patched fields
// and every status. Real encoder output: wave_parser_encoder_test.cpp.
#include "formats/wave/wave_parser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "support/cut_job_test.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "wave_test_builder.h"

namespace {

using format_test::StatusCase;
using test::Bytes;
using test::Chunk;
using test::Concat;
using test::FormatBody;
using test::ImaExtension;
using test::PaddedChunk;
using test::Pattern;
using test::U32LE;
using test::Wave;

const Bytes kListBody = [] {
  Bytes b;
  test::AppendBytes(b, "INFOISFT");
  test::AppendU32LE(b, 4);
  test::AppendBytes(b, "abc");
  b.push_back(0);
  return b;
}();

// 8000 Hz mono 16-bit PCM: 16000 bytes a second.
const Bytes kPcmFormat = Chunk("fmt ", FormatBody(1, 1, 8000, 2, 16));

class WaveJobTest : public format_test::CutJobTest {
 protected:
  WaveJobTest() : CutJobTest(L".wav") {}
};

TEST_F(WaveJobTest, PcmSliceKeepsChunksAndPatchesSizes) {
  const Bytes data = Pattern(48000);  // 3 s
  const Bytes source = Wave({kPcmFormat, Chunk("LIST", kListBody), Chunk("data", data),
                             Chunk("smpl", Bytes(36, 0x11))});
  const test::JobResult outcome = Cut(source, 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_NE(outcome.info.find(L"(WAVE) File detected!\n"), std::wstring::npos);
  // The format line gives the position of the format chunk's body.
  EXPECT_NE(outcome.info.find(L"0x00000014 : [WAVE] --- format=0x0001, sample_rate=8.00kHz, "
                              L"bit_rate=128.00kbps, channel=1\n"),
            std::wstring::npos)
      << outcome.info;

  const Bytes slice(data.begin() + 16000, data.begin() + 32000);
  const Bytes expected = Wave({kPcmFormat, Chunk("LIST", kListBody), Chunk("data", slice),
                               Chunk("smpl", Bytes(36, 0x11))});
  EXPECT_EQ(Clip(), expected);
}

TEST_F(WaveJobTest, FactCountIsPerChannel) {
  // IMA ADPCM stereo, 2041 samples in each 2048-byte block, 100 blocks.
  const uint32_t kTotal = 204100;
  const Bytes format = Chunk("fmt ", FormatBody(17, 2, 44100, 2048, 4, ImaExtension(2041)));
  const Bytes data = Pattern(100 * 2048);
  const Bytes source = Wave({format, Chunk("fact", U32LE(kTotal)), Chunk("data", data)});

  // 1 s to 2 s: samples 44100 to 88200, blocks 21 to 43.
  test::JobResult outcome = Cut(source, 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  Bytes slice(data.begin() + 21 * 2048, data.begin() + 43 * 2048);
  EXPECT_EQ(Clip(), Wave({format, Chunk("fact", U32LE(44100)), Chunk("data", slice)}));

  // Past the data end: cut there, the count is the fact total less the start.
  outcome = Cut(source, 1000, 60000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  slice.assign(data.begin() + 21 * 2048, data.end());
  EXPECT_EQ(Clip(), Wave({format, Chunk("fact", U32LE(kTotal - 44100)), Chunk("data", slice)}));
}

// MPEG audio frames in a data chunk, one after another, each `header`
// (4 bytes, its padding bit set on every `padded_every`th frame) and the
// rest of its `length` (one more when padded) in a pattern.
std::vector<Bytes> MpegFrames(size_t count, const Bytes& header, size_t length,
                              size_t padded_every) {
  std::vector<Bytes> frames;
  for (size_t i = 0; i < count; ++i) {
    const bool padded = padded_every != 0 && i % padded_every == 0;
    Bytes frame = header;
    if (padded) frame[2] |= 0x02;
    const Bytes rest = Pattern(length - header.size() + (padded ? 1 : 0) + i);
    frame.insert(frame.end(), rest.begin() + ptrdiff_t(i), rest.end());
    frames.push_back(frame);
  }
  return frames;
}

Bytes Joined(const std::vector<Bytes>& frames, size_t first, size_t end) {
  Bytes out;
  for (size_t i = first; i < end; ++i) out.insert(out.end(), frames[i].begin(), frames[i].end());
  return out;
}

// MPEG audio in WAVE (format tags 0x55 and 0x50) is cut on its frames,
// whose lengths vary: every whole frame whose first sample lies in the
// slice, found by walking the headers (bytes before the first frame and a
// frame cut short at the data's end passed over); the fact count is the
// frames' samples. The format chunk's block size (ffmpeg writes 1152, the
// samples of a frame) and frames per block play no part.
TEST_F(WaveJobTest, MpegFramesInTheDataAreCutWhole) {
  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz: 417 bytes, 418 padded.
  const std::vector<Bytes> layer3 = MpegFrames(40, {0xFF, 0xFB, 0x90, 0x64}, 417, 3);
  const Bytes layer3_format = Chunk(
      "fmt ", FormatBody(0x55, 2, 44100, 1, 0, {12, 0, 1, 0, 2, 0, 0, 0, 0x80, 4, 1, 0, 0x71, 5}));
  // MPEG-1 Layer II, 192 kbit/s, 48 kHz: 576 bytes.
  const std::vector<Bytes> layer2 = MpegFrames(10, {0xFF, 0xFD, 0xA4, 0x04}, 576, 0);
  const Bytes layer2_format = Chunk("fmt ", FormatBody(0x50, 2, 48000, 576, 0, Bytes(24, 0)));
  const Bytes junk(10, 0);
  const Bytes cut_short(layer3[0].begin(), layer3[0].begin() + 100);
  struct Case {
    const char* name;
    Bytes format;
    Bytes data;
    uint32_t start_ms;
    uint32_t end_ms;
    Bytes clip_data;
    uint32_t samples;
  };
  const std::vector<Case> cases = {
      // Samples 22050 to 44100: frames 20 (23040) to 38 (43776).
      {"layer3 0.5 s to 1 s", layer3_format, Joined(layer3, 0, 40), 500, 1000,
       Joined(layer3, 20, 39), 19 * 1152},
      {"layer3 past the end", layer3_format, Concat({junk, Joined(layer3, 0, 40), cut_short}), 0,
       60000, Joined(layer3, 0, 40), 40 * 1152},
      // Samples 4800 to 9600: frames 5 (5760) to 8 (9216).
      {"layer2 0.1 s to 0.2 s", layer2_format, Joined(layer2, 0, 10), 100, 200,
       Joined(layer2, 5, 9), 4 * 1152},
  };
  for (const Case& c : cases) {
    const Bytes fact = Chunk("fact", U32LE(999999));
    const test::JobResult outcome =
        Cut(Wave({c.format, fact, Chunk("data", c.data)}), c.start_ms, c.end_ms);
    ASSERT_TRUE(outcome.Saved()) << c.name << ": " << outcome.errors;
    // An odd number of frame bytes is followed by the chunk's pad byte.
    const Bytes data = c.clip_data.size() % 2 ? PaddedChunk("data", c.clip_data)
                                               : Chunk("data", c.clip_data);
    EXPECT_EQ(Clip(), Wave({c.format, Chunk("fact", U32LE(c.samples)), data})) << c.name;
  }
  // A slice that begins after the last frame holds none.
  const test::JobResult outcome =
      Cut(Wave({layer3_format, Chunk("data", Joined(layer3, 0, 40))}), 2000, 3000);
  EXPECT_EQ(outcome.status, FAMILY_WAVE | STATUS_NO_MEDIA_DATA_TO_WRITE) << outcome.errors;
}

TEST_F(WaveJobTest, WholeFileCutIsTheSource) {
  const Bytes source = Wave({kPcmFormat, Chunk("data", Pattern(16000))});
  const test::JobResult outcome = Cut(source, 0, 57600000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), source);
}

struct PadCase {
  const char* name;
  Bytes source;
  uint32_t start_ms;
  uint32_t end_ms;
  Bytes clip;
};

// Every odd-sized chunk of the clip is followed by a zero pad byte, which
// the RIFF size counts (the builder's sizes do), whether the source had one
// there or not; an even slice of odd data needs none.
TEST_F(WaveJobTest, PadBytesAfterOddChunksKeepTheClipAligned) {
  // 11025 Hz mono 8-bit: one byte a sample; 500 ms is sample 5512, 503 ms
  // sample 5545: that slice holds 33 bytes.
  const Bytes format = Chunk("fmt ", FormatBody(1, 1, 11025, 1, 8));
  const Bytes list = PaddedChunk("LIST", Bytes(5, 'x'));
  const Bytes odd_data = Pattern(11025);
  const Bytes even_data = Pattern(22050);
  const Bytes smpl = Chunk("smpl", Bytes(36, 0x11));
  const Bytes padded = Wave({format, list, PaddedChunk("data", odd_data), smpl});
  const Bytes odd_slice(even_data.begin() + 5512, even_data.begin() + 5545);
  const std::vector<PadCase> cases = {
      {"even_slice_of_odd_data", padded, 0, 500,
       Wave({format, list, Chunk("data", Bytes(odd_data.begin(), odd_data.begin() + 5512)), smpl})},
      {"whole_odd_data", padded, 0, 57600000, padded},
      // The source's data is even and has no pad to copy.
      {"odd_slice_of_even_data", Wave({format, Chunk("data", even_data), list}), 500, 503,
       Wave({format, PaddedChunk("data", odd_slice), list})},
      {"odd_slice_ends_the_clip", Wave({format, Chunk("data", even_data)}), 500, 503,
       Wave({format, PaddedChunk("data", odd_slice)})},
      {"odd_slice_of_data_to_the_end", Wave({format, Chunk("data", even_data, 0xFFFFFFFF)}), 500,
       503, Wave({format, PaddedChunk("data", odd_slice)})},
      // Chunks written without their pad bytes are walked as they stand and
      // get them in the clip.
      {"source_without_pads",
       Wave({format, Chunk("LIST", Bytes(5, 'x')), Chunk("data", odd_data), smpl}), 0, 57600000,
       padded},
  };
  for (const PadCase& c : cases) {
    const test::JobResult outcome = Cut(c.source, c.start_ms, c.end_ms);
    ASSERT_TRUE(outcome.Saved()) << c.name << ": " << outcome.errors;
    EXPECT_EQ(Clip(), c.clip) << c.name;
  }
}

// A full disk at the clip's own pad byte (after 33 bytes of data that the
// source has no pad for) fails the job with the system's reason.
TEST_F(WaveJobTest, FullDiskAtThePadByteNamesTheReason) {
  const Bytes source =
      Wave({Chunk("fmt ", FormatBody(1, 1, 11025, 1, 8)), Chunk("data", Pattern(22050))});
  ASSERT_TRUE(test::WriteFileBytes(source_, source));
  platform::WriteFault fault;
  fault.accepted_bytes = 12 + 24 + 8 + 33;  // everything up to the pad byte
  fault.error_number = ENOSPC;
  platform::InjectWriteFault(fault);
  const test::JobResult outcome = format_test::RunCut(source_, clip_, 500, 503);
  platform::ClearWriteFault();
  EXPECT_FALSE(outcome.Saved());
  // The cursor stands at the end of the data, the end of the source.
  EXPECT_EQ(outcome.errors,
            test::ErrorLine(source.size(), STATUS_FILE_CREATE,
                            L"file can't be created!---: [" + std::to_wstring(ENOSPC) + L"]" +
                                platform::ErrorText(ENOSPC)));
}

Bytes PcmWithChunks(const std::vector<Bytes>& before, const std::vector<Bytes>& after) {
  std::vector<Bytes> chunks = {kPcmFormat};
  chunks.insert(chunks.end(), before.begin(), before.end());
  chunks.push_back(Chunk("data", Pattern(32000)));
  chunks.insert(chunks.end(), after.begin(), after.end());
  return Wave(chunks);
}

// NOTE: RIFF sizes up to 0xFFFFFFFF, chunks of any id, and a data size past
// the end of the file (which now means "to the end of the file") are cut;
// they were failure cases here once and are tested in wave_chunks_test.cpp.
std::vector<StatusCase> StatusCases() {
  const Bytes data = Chunk("data", Pattern(32000));
  return {
      {"zero_size_chunk", PcmWithChunks({Chunk("LIST", {}, 0)}, {}), 0, 1000,
       FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID},
      {"chunk_of_4_mib", PcmWithChunks({Chunk("LIST", Bytes(16, 0), 0x400000)}, {}), 0, 1000,
       FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID},
      {"fact_shorter_than_count", PcmWithChunks({Chunk("fact", Bytes(2, 0))}, {}), 0, 1000,
       FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID},
      {"no_data_chunk", Wave({kPcmFormat, Chunk("LIST", kListBody)}), 0, 1000,
       FAMILY_WAVE | STATUS_WAVE_DATA_CHUNK_NOT_FOUND},
      {"format_without_channels", Wave({Chunk("fmt ", FormatBody(1, 0, 8000, 2, 16)), data}), 0,
       1000, FAMILY_WAVE | 0x0100},
      {"format_body_13_bytes", Wave({Chunk("fmt ", Bytes(13, 1)), data}), 0, 1000,
       FAMILY_WAVE | 0x0100},
      {"data_before_format", Wave({data, kPcmFormat}), 0, 1000, FAMILY_WAVE | 0x0100},
      {"zero_samples_per_block",
       Wave({Chunk("fmt ", FormatBody(17, 2, 44100, 2048, 4, ImaExtension(0))), data}), 0, 1000,
       FAMILY_WAVE | 0x0100},
      {"unknown_format_tag", Wave({Chunk("fmt ", FormatBody(0x161, 2, 44100, 1, 0)), data}), 0,
       1000, FAMILY_WAVE | STATUS_FOURCC_NOT_SUPPORTED},
      {"slice_after_data", PcmWithChunks({}, {}), 3000, 4000,
       FAMILY_WAVE | STATUS_NO_MEDIA_DATA_TO_WRITE},
      {"slice_inside_one_block",
       Wave({Chunk("fmt ", FormatBody(17, 2, 44100, 2048, 4, ImaExtension(2041))), data}), 1000,
       1010, FAMILY_WAVE | STATUS_NO_MEDIA_DATA_TO_WRITE},
      {"second_data_chunk", PcmWithChunks({}, {data}), 0, 1000, STATUS_UNEXPECTED_END_OF_FILE},
  };
}

TEST_F(WaveJobTest, EveryFailureHasItsStatus) { ExpectEachFails(StatusCases()); }

TEST_F(WaveJobTest, ErrorLineCarriesPositionAndMessage) {
  // The broken chunk's header starts after RIFF (12) and fmt (24); its size
  // runs past the end of the file (any chunk id is walked now).
  const test::JobResult outcome =
      Cut(PcmWithChunks({Chunk("JUNK", Bytes(8, 0), 0x1000000)}, {}), 0, 1000);
  EXPECT_EQ(outcome.errors, L"0x00000024: ERROR: [0x010C0011]chunk header invalid!\n");
}

TEST_F(WaveJobTest, StopRequestCancels) {
  const test::JobResult outcome = CutStopped(PcmWithChunks({}, {}));
  EXPECT_EQ(outcome.status, STATUS_USER_CANCEL) << outcome.errors;
}

TEST(WaveSignatureTest, RefusesShortOrSmallRiff) {
  test::TempDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
    StatusCode status;
  };
  Bytes small = Wave({kPcmFormat}, 4);
  const Case cases[] = {
      {"riff_size_4", small, FAMILY_WAVE | STATUS_FILE_FORMAT},
      {"not_riff", Bytes(64, 'x'), FAMILY_WAVE | STATUS_FILE_FORMAT},
      {"eleven_bytes", Bytes(small.begin(), small.begin() + 11), STATUS_READ_FILE},
  };
  for (const Case& c : cases) {
    format_test::SignatureProbe<WaveParser> probe(dir.File(L"signature.wav"), c.bytes);
    ASSERT_TRUE(probe.ready()) << c.name;
    EXPECT_FALSE(probe.parser().CheckSignature()) << c.name;
    EXPECT_EQ(GetLastStatus(), c.status) << c.name;
  }
  format_test::SignatureProbe<WaveParser> good(dir.File(L"good.wav"), Wave({kPcmFormat}, 5));
  ASSERT_TRUE(good.ready());
  EXPECT_TRUE(good.parser().CheckSignature());
}

TEST(WaveSignatureTest, VanishedSourceCannotBeOpened) {
  const Bytes source = Wave({kPcmFormat, Chunk("data", Pattern(64))});
  format_test::ExpectVanishedSourceFails<WaveParser>(L"vanished.wav", source, STATUS_FILE_OPEN);
}

}  // namespace
