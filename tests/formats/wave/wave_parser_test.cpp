// WAVE jobs end to end: inline RIFF files for the layout, the patched fields
// and every status; files from sox and ffmpeg for real encoder output.
#include "formats/wave/wave_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/cut_job_test.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "support/tool_runner.h"
#include "wave_test_builder.h"

namespace {

using format_test::ExpectCleanDecode;
using format_test::Replace;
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
      {"unknown_format_tag", Wave({Chunk("fmt ", FormatBody(0x50, 2, 44100, 1, 0)), data}), 0,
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

// --- Real encoder output ------------------------------------------------

// The chunks of a WAVE file as a reader independent of the parser sees them.
struct WaveFacts {
  size_t data_offset = 0;
  size_t data_size = 0;
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t sample_rate = 0;
  uint16_t block_align = 0;
  uint32_t samples_per_block = 1;  // the ADPCM extension's, else 1
  bool has_fact = false;
  uint32_t fact = 0;
  std::vector<std::string> ids;
};

uint32_t ReadLE(const Bytes& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

WaveFacts ScanWave(const Bytes& b) {
  WaveFacts facts;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const size_t size = ReadLE(b, at + 4, 4);
    facts.ids.push_back(id);
    if (id == "fmt ") {
      facts.format_tag = uint16_t(ReadLE(b, at + 8, 2));
      facts.channels = uint16_t(ReadLE(b, at + 10, 2));
      facts.sample_rate = ReadLE(b, at + 12, 4);
      facts.block_align = uint16_t(ReadLE(b, at + 20, 2));
      if ((facts.format_tag == 2 || facts.format_tag == 17) && size >= 20) {
        facts.samples_per_block = ReadLE(b, at + 8 + 18, 2);
      }
    } else if (id == "fact") {
      facts.has_fact = true;
      facts.fact = ReadLE(b, at + 8, 4);
    } else if (id == "data") {
      facts.data_offset = at + 8;
      facts.data_size = size;
    }
    at += 8 + size + (size & 1);
  }
  return facts;
}

double ProbeDuration(const std::wstring& path) {
  std::string out;
  if (test::RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                           test::ShellArg(path),
                       &out) != 0) {
    return -1;
  }
  return std::atof(out.c_str());
}

struct EncoderCase {
  const char* name;
  const char* command;  // makes OUT, a 6 s tone
  uint16_t format_tag;
  bool has_fact;
  uint32_t start_ms;
  uint32_t end_ms;
};

const EncoderCase kEncoders[] = {
    {"sox_pcm16", "sox -n -r 44100 -c 2 -b 16 OUT synth 6 sine 440 sine 660", 1, false, 1500, 4000},
    {"sox_float32", "sox -n -r 44100 -c 2 -e floating-point -b 32 OUT synth 6 sine 440", 3, true,
     1500, 4000},
    {"sox_float64", "sox -n -r 44100 -c 2 -e floating-point -b 64 OUT synth 6 sine 440", 3, true,
     1500, 4000},
    {"sox_ima_adpcm", "sox -n -r 8000 -c 1 -e ima-adpcm OUT synth 6 sine 440", 17, true, 1500,
     4000},
    // 16 hours at 96 kHz is past 32 bits of samples: the default end cuts at
    // the data end.
    {"sox_pcm24_96k_to_end", "sox -n -r 96000 -c 2 -b 24 OUT synth 6 sine 440", 0xFFFE, true,
     1000, 57600000},
    {"ffmpeg_pcm24_extensible", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=48000:d=6 "
     "-ac 2 -c:a pcm_s24le -y OUT", 0xFFFE, false, 1500, 4000},
    {"ffmpeg_float32_extensible", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=6 "
     "-ac 2 -c:a pcm_f32le -y OUT", 0xFFFE, true, 1500, 4000},
    {"ffmpeg_pcm16_list", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=22050:d=6 -ac 1 "
     "-metadata title=Trimlet -c:a pcm_s16le -y OUT", 1, false, 1500, 4000},
    {"ffmpeg_ima_adpcm", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=6 -ac 2 "
     "-c:a adpcm_ima_wav -y OUT", 17, true, 1500, 4000},
    {"ffmpeg_ima_adpcm_to_end", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=44100:d=6 "
     "-ac 2 -c:a adpcm_ima_wav -y OUT", 17, true, 2000, 9000},
    // 8-bit mono with an odd sample count: the data chunk has a pad byte.
    {"sox_u8_odd_length_to_end", "sox -n -r 8000 -c 1 -b 8 -e unsigned OUT synth 6.000125 sine 440",
     1, false, 1500, 57600000},
    {"ffmpeg_u8_odd_length", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=11025:d=6.0001 "
     "-ac 1 -c:a pcm_u8 -y OUT", 1, false, 1500, 4000},
    {"ffmpeg_ms_adpcm", "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:r=22050:d=6 -ac 1 "
     "-c:a adpcm_ms -y OUT", 2, true, 1500, 4000},
};

class WaveEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(WaveEncoderTest, ClipHoldsTheSliceAndDecodes) {
  const EncoderCase& c = GetParam();
  const std::string tool = std::string(c.command).substr(0, std::string(c.command).find(' '));
  TRIMLET_REQUIRE_TOOL(tool + (tool == "sox" ? " --version" : " -version"));
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.wav");
  const std::wstring clip = dir.File(L"clip.wav");
  ASSERT_EQ(test::RunCommand(Replace(c.command, "OUT", test::ShellArg(source))), 0);
  const Bytes src = test::ReadFileBytes(source);
  const WaveFacts in = ScanWave(src);
  ASSERT_EQ(in.format_tag, c.format_tag);
  ASSERT_EQ(in.has_fact, c.has_fact);

  const test::JobResult outcome = format_test::RunCut(source, clip, c.start_ms, c.end_ms);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  const Bytes out = test::ReadFileBytes(clip);
  const WaveFacts facts = ScanWave(out);
  EXPECT_EQ(facts.ids, in.ids);  // every chunk kept, in order
  EXPECT_EQ(ReadLE(out, 4, 4), out.size() - 8);
  ExpectCleanDecode(clip);

  // Samples per channel of the slice; past the data it ends at the total.
  const uint64_t rate = in.sample_rate;
  const uint64_t first_sample = c.start_ms * rate / 1000;
  const uint64_t end_sample = c.end_ms * rate / 1000;
  const uint64_t data_samples = in.has_fact ? in.fact : in.data_size / in.block_align;
  const uint64_t last_sample = std::min(end_sample, data_samples);
  if (c.has_fact) {
    EXPECT_EQ(facts.fact, last_sample - first_sample);
  }
  EXPECT_NEAR(ProbeDuration(clip), double(last_sample - first_sample) / double(rate), 0.0001);

  // The clip's data is the source's whole blocks from the one that holds
  // the start sample up to the one that holds the end sample.
  const uint64_t first_byte = first_sample / in.samples_per_block * in.block_align;
  const uint64_t last_byte =
      std::min<uint64_t>(end_sample / in.samples_per_block * in.block_align, in.data_size);
  ASSERT_EQ(facts.data_size, last_byte - first_byte);
  EXPECT_TRUE(std::equal(out.begin() + facts.data_offset,
                         out.begin() + facts.data_offset + facts.data_size,
                         src.begin() + in.data_offset + first_byte));
}

INSTANTIATE_TEST_SUITE_P(Encoders, WaveEncoderTest, ::testing::ValuesIn(kEncoders),
                         [](const ::testing::TestParamInfo<EncoderCase>& info) {
                           return std::string(info.param.name);
                         });

// sox's 8-bit mono tone (even data) with a LIST chunk put after its data: a
// slice of 33 bytes is followed by a pad byte, so the LIST chunk stays on an
// even offset, where ffprobe finds its title.
TEST(WavePadTest, OddSliceKeepsTheNextChunkOnAnEvenOffset) {
  TRIMLET_REQUIRE_TOOL("sox --version");
  TRIMLET_REQUIRE_TOOL("ffprobe -version");
  test::TempDir dir;
  const std::wstring tone = dir.File(L"tone.wav");
  const std::wstring source = dir.File(L"source.wav");
  const std::wstring clip = dir.File(L"clip.wav");
  ASSERT_EQ(test::RunCommand("sox -n -r 11025 -c 1 -b 8 " + test::ShellArg(tone) +
                             " synth 2 sine 440"),
            0);
  Bytes list_body;
  test::AppendBytes(list_body, "INFOINAM");
  test::AppendU32LE(list_body, 8);
  test::AppendBytes(list_body, "Trimlet");
  list_body.push_back(0);
  Bytes src = Concat({test::ReadFileBytes(tone), Chunk("LIST", list_body)});
  io::StoreU32LE(src.data() + 4, uint32_t(src.size() - 8));
  const WaveFacts in = ScanWave(src);
  ASSERT_EQ(in.ids, (std::vector<std::string>{"fmt ", "data", "LIST"}));
  ASSERT_EQ(in.data_size % 2, 0u);
  ASSERT_TRUE(test::WriteFileBytes(source, src));

  // 500 ms is sample 5512, 503 ms sample 5545.
  const test::JobResult outcome = format_test::RunCut(source, clip, 500, 503);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  ExpectCleanDecode(clip);
  std::string title;
  EXPECT_EQ(test::RunCommand("ffprobe -v error -show_entries format_tags=title -of csv=p=0 " +
                                 test::ShellArg(clip),
                             &title),
            0);
  EXPECT_EQ(title, "Trimlet\n");
  const Bytes out = test::ReadFileBytes(clip);
  const WaveFacts facts = ScanWave(out);
  EXPECT_EQ(facts.data_size, 33u);
  EXPECT_EQ(facts.ids, in.ids);
  EXPECT_EQ(ReadLE(out, 4, 4), out.size() - 8);
  // The data's 33 bytes, the pad, then the LIST chunk as the source has it.
  const size_t list_at = facts.data_offset + 34;
  ASSERT_GE(out.size(), list_at);
  EXPECT_EQ(Bytes(out.begin() + list_at, out.end()), Chunk("LIST", list_body));
}

}  // namespace
