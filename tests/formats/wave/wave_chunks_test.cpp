// WAVE jobs on byte-built files: every chunk walked (copied, bext advanced,
// PEAK and levl left out), the fact count wherever it stands, data sizes
// that run past the end of the file, and the RF64 form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/cut_job_test.h"
#include "support/job_harness.h"
#include "support/test_support.h"
#include "wave_test_builder.h"

namespace {

using format_test::StatusCase;
using test::Bytes;
using test::AppendU64LE;
using test::Chunk;
using test::Ds64Body;
using test::FormatBody;
using test::PaddedChunk;
using test::Pattern;
using test::U32LE;
using test::Wave;
using test::WaveForm;

// 8000 Hz mono 16-bit PCM: 16000 bytes a second; 3 s of data.
const Bytes kPcmFormat = Chunk("fmt ", FormatBody(1, 1, 8000, 2, 16));
const Bytes kData = Pattern(48000);
// The data of 1 s to 2 s.
const Bytes kSecondSecond(kData.begin() + 16000, kData.begin() + 32000);
// Where the chunk after the format chunk starts (12 + 24).
constexpr const wchar_t* kAfterFormat = L"0x00000024";

Bytes Slice(const Bytes& data, size_t from, size_t to) {
  return Bytes(data.begin() + from, data.begin() + to);
}

// A bext body: text fields, the TimeReference at 338, the rest of a version
// 1 body (602 bytes in all, unless `size` says otherwise).
Bytes BextBody(uint64_t time_reference, size_t size = 602) {
  Bytes body(338, 'd');
  AppendU64LE(body, time_reference);
  body.resize(size, 'h');
  return body;
}

bool HasLine(const test::JobResult& outcome, const std::wstring& line) {
  return outcome.info.find(line) != std::wstring::npos;
}

class WaveChunkJobTest : public format_test::CutJobTest {
 protected:
  WaveChunkJobTest() : CutJobTest(L".wav") {}

  // Cuts the source and expects the clip.
  void ExpectClip(const Bytes& source, uint32_t start_ms, uint32_t end_ms, const Bytes& expected,
                  const std::string& name) {
    const test::JobResult outcome = Cut(source, start_ms, end_ms);
    ASSERT_TRUE(outcome.Saved()) << name << ": " << outcome.errors;
    EXPECT_EQ(outcome.errors, L"") << name;
    EXPECT_EQ(Clip(), expected) << name;
  }
};

// --- Chunks beyond fmt, fact and data ------------------------------------------

TEST_F(WaveChunkJobTest, ExtraChunksAreCopiedWhereTheyStand) {
  const char* const kIds[] = {"JUNK", "iXML", "id3 ", "ID3 ", "PAD ", "FLLR",
                              "cart", "_PMX", "DISP", "acid", "afsp", "x-9!"};
  for (const char* id : kIds) {
    const Bytes before = Chunk(id, Pattern(10));
    const Bytes after = Chunk(id, Bytes(6, 0x5A));
    const Bytes source = Wave({kPcmFormat, before, Chunk("data", kData), after});
    const test::JobResult outcome = Cut(source, 1000, 2000);
    ASSERT_TRUE(outcome.Saved()) << id << ": " << outcome.errors;
    EXPECT_EQ(Clip(), Wave({kPcmFormat, before, Chunk("data", kSecondSecond), after})) << id;
    // One line each, at the chunk's source position: the second one after
    // the 18 bytes of the first and the 8 + 48000 of the data.
    const std::wstring wide_id(id, id + 4);
    EXPECT_TRUE(HasLine(outcome, std::wstring(kAfterFormat) + L" : [WAVE] --- chunk=" + wide_id +
                                     L", size=10, copied\n"))
        << outcome.info;
    EXPECT_TRUE(HasLine(outcome, L"0x0000BBBE : [WAVE] --- chunk=" + wide_id +
                                     L", size=6, copied\n"))
        << outcome.info;
  }
}

TEST_F(WaveChunkJobTest, PeakAndLevlAreLeftOut) {
  const Bytes peak = Chunk("PEAK", Pattern(24));
  const Bytes levl = Chunk("levl", Pattern(40));
  const Bytes list = Chunk("LIST", Pattern(12));
  const Bytes source = Wave({kPcmFormat, peak, list, Chunk("data", kData), levl});
  const test::JobResult outcome = Cut(source, 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Wave({kPcmFormat, list, Chunk("data", kSecondSecond)}));
  EXPECT_TRUE(HasLine(outcome, L"0x00000024 : [WAVE] --- chunk=PEAK, size=24, left out\n"))
      << outcome.info;
  EXPECT_TRUE(HasLine(outcome, L"0x00000044 : [WAVE] --- chunk=LIST, size=12, copied\n"))
      << outcome.info;
  EXPECT_TRUE(HasLine(outcome, L"0x0000BBE0 : [WAVE] --- chunk=levl, size=40, left out\n"))
      << outcome.info;
}

// Odd-sized chunks are followed by a pad byte; the clip keeps its chunks on
// even offsets whether a chunk before it was copied or left out.
TEST_F(WaveChunkJobTest, PadBytesAroundOddChunks) {
  const Bytes ixml = PaddedChunk("iXML", Bytes(5, 'x'));
  const Bytes pmx = PaddedChunk("_PMX", Bytes(7, 'p'));
  const Bytes source =
      Wave({kPcmFormat, ixml, PaddedChunk("PEAK", Bytes(3, 1)), Chunk("data", kData), pmx});
  ExpectClip(source, 1000, 2000, Wave({kPcmFormat, ixml, Chunk("data", kSecondSecond), pmx}),
             "odd chunks");
}

// A chunk larger than 4 MiB (an id3 chunk with cover art) is copied.
TEST_F(WaveChunkJobTest, LargeChunkIsCopied) {
  const Bytes id3 = Chunk("id3 ", Pattern(5 << 20));
  const Bytes source = Wave({kPcmFormat, id3, Chunk("data", kData)});
  const test::JobResult outcome = Cut(source, 1000, 2000);
  ASSERT_TRUE(outcome.Saved()) << outcome.errors;
  EXPECT_EQ(Clip(), Wave({kPcmFormat, id3, Chunk("data", kSecondSecond)}));
  EXPECT_TRUE(HasLine(outcome, L"0x00000024 : [WAVE] --- chunk=id3 , size=5242880, copied\n"))
      << outcome.info;
}

// --- bext ----------------------------------------------------------------------------

// The TimeReference (here past 32 bits) moves by the clip's first sample,
// before or after the data; the rest of the chunk stays as it is.
TEST_F(WaveChunkJobTest, BextTimeReferenceMovesByTheFirstSample) {
  const uint64_t kReference = 0x00000001FFFFF000;
  const Bytes bext = Chunk("bext", BextBody(kReference));
  // 1.5 s at 8000 Hz: sample 12000.
  const Bytes moved = Chunk("bext", BextBody(kReference + 12000));
  const Bytes slice = Slice(kData, 24000, 40000);
  struct Case {
    const char* name;
    std::vector<Bytes> source;
    std::vector<Bytes> clip;
  };
  const Case cases[] = {
      {"before_data", {kPcmFormat, bext, Chunk("data", kData)},
       {kPcmFormat, moved, Chunk("data", slice)}},
      {"after_data", {kPcmFormat, Chunk("data", kData), bext},
       {kPcmFormat, Chunk("data", slice), moved}},
      {"both", {kPcmFormat, bext, Chunk("data", kData), bext},
       {kPcmFormat, moved, Chunk("data", slice), moved}},
  };
  for (const Case& c : cases) ExpectClip(Wave(c.source), 1500, 2500, Wave(c.clip), c.name);
}

// With blocks of many samples the clip starts at the block's first sample.
TEST_F(WaveChunkJobTest, BextMovesToTheFirstSampleOfTheStartBlock) {
  // IMA ADPCM stereo, 2041 samples in each 2048-byte block: 1 s (sample
  // 44100) lies in block 21, whose first sample is 42861.
  const Bytes format =
      Chunk("fmt ", FormatBody(17, 2, 44100, 2048, 4, test::ImaExtension(2041)));
  const Bytes data = Pattern(100 * 2048);
  const Bytes source = Wave({format, Chunk("bext", BextBody(1000)), Chunk("data", data)});
  ExpectClip(source, 1000, 2000,
             Wave({format, Chunk("bext", BextBody(1000 + 42861)),
                   Chunk("data", Slice(data, 21 * 2048, 43 * 2048))}),
             "ima adpcm");
}

// A bext body that ends before its TimeReference is copied as it stands.
TEST_F(WaveChunkJobTest, ShortBextIsCopiedUnchanged) {
  const Bytes bext = Chunk("bext", Bytes(300, 'b'));
  ExpectClip(Wave({kPcmFormat, bext, Chunk("data", kData)}), 1000, 2000,
             Wave({kPcmFormat, bext, Chunk("data", kSecondSecond)}), "short bext");
}

// --- The fact count ---------------------------------------------------------------------

// IEEE float stereo at 8000 Hz: 8-byte frames, 24000 of them (3 s).
TEST_F(WaveChunkJobTest, FactCountIsTheClipsOwnWhereverItStands) {
  const Bytes format = Chunk("fmt ", FormatBody(3, 2, 8000, 8, 32));
  const Bytes data = Pattern(24000 * 8);
  struct Case {
    const char* name;
    bool before_data;
    uint32_t fact;
    uint32_t end_ms;
    uint32_t clip_fact;
  };
  const uint32_t kPipeCount = 0x7FFFF000 / 8;  // what sox counts when writing to a pipe
  const Case cases[] = {
      {"before_inside", true, 24000, 2000, 8000},
      {"after_inside", false, 24000, 2000, 8000},
      {"before_cut_at_data_end", true, 24000, 60000, 16000},
      {"after_cut_at_data_end", false, 24000, 60000, 16000},
      // Larger than the data holds: the data's frames end the count.
      {"before_count_past_data", true, kPipeCount, 60000, 16000},
      {"after_count_past_data", false, kPipeCount, 60000, 16000},
      {"zero_count", true, 0, 60000, 16000},
      // Below the data's: the count ends at the fact total.
      {"after_count_below_data", false, 23000, 60000, 15000},
  };
  for (const Case& c : cases) {
    const size_t end = c.end_ms == 2000 ? 16000 * 8 : data.size();
    const Bytes slice = Slice(data, 8000 * 8, end);
    std::vector<Bytes> source = {format, Chunk("data", data)};
    std::vector<Bytes> clip = {format, Chunk("data", slice)};
    const auto at = c.before_data ? 1 : 2;
    source.insert(source.begin() + at, Chunk("fact", U32LE(c.fact)));
    clip.insert(clip.begin() + at, Chunk("fact", U32LE(c.clip_fact)));
    ExpectClip(Wave(source), 1000, c.end_ms, Wave(clip), c.name);
  }
}

// --- Data sizes that run past the end of the file -----------------------------------------

// Programs that write to a pipe cannot go back to fill in the sizes: ffmpeg
// leaves 0xFFFFFFFF, sox its 0x7FFFF000. Such data, and data cut short,
// runs to the end of the file in whole blocks; the clip gets true sizes.
TEST_F(WaveChunkJobTest, DataRunsToTheEndOfTheFile) {
  const Bytes list = Chunk("LIST", Pattern(26));
  Bytes odd_tail = kData;
  odd_tail.push_back(0x77);  // half a frame
  struct Case {
    const char* name;
    Bytes source;
    std::vector<Bytes> before_data;
  };
  const Case cases[] = {
      {"ffmpeg_pipe", Wave({kPcmFormat, list, Chunk("data", kData, 0xFFFFFFFF)}, 0xFFFFFFFF),
       {kPcmFormat, list}},
      {"sox_pipe", Wave({kPcmFormat, Chunk("data", kData, 0x7FFFF000)}, 0x7FFFF024),
       {kPcmFormat}},
      {"cut_short", Wave({kPcmFormat, Chunk("data", kData, 96000)}), {kPcmFormat}},
      {"half_a_frame_at_the_end", Wave({kPcmFormat, Chunk("data", odd_tail, 0xFFFFFFFF)}),
       {kPcmFormat}},
  };
  for (const Case& c : cases) {
    std::vector<Bytes> whole = c.before_data;
    whole.push_back(Chunk("data", kData));
    ExpectClip(c.source, 0, 57600000, Wave(whole), std::string(c.name) + " whole");
    std::vector<Bytes> second = c.before_data;
    second.push_back(Chunk("data", kSecondSecond));
    ExpectClip(c.source, 1000, 2000, Wave(second), std::string(c.name) + " second");
  }
}

// --- RF64 -----------------------------------------------------------------------------------

// A small RF64 (or BW64) clip becomes plain RIFF: its ds64 chunk, now
// holding the clip's true sizes, turns into a JUNK chunk of the same size.
TEST_F(WaveChunkJobTest, SmallRf64ClipIsPlainRiff) {
  const Bytes list = Chunk("LIST", Pattern(26));
  const Bytes ds64 = Chunk("ds64", Ds64Body(48000 + 44 + 36 + 34, 48000, 24000));
  const Bytes data = Chunk("data", kData, 0xFFFFFFFF);
  const Bytes pipe_ds64 = Chunk("ds64", Ds64Body(0, 0, 0));
  // The clip of 1 s to 2 s: 4 + 36 + 24 + 8 + 16000 + 34 bytes after the
  // RIFF size field, 16000 data bytes, 8000 samples.
  const Bytes junk = Chunk("JUNK", Ds64Body(16106, 16000, 8000));
  const Bytes clip = Wave({junk, kPcmFormat, Chunk("data", kSecondSecond), list});
  struct Case {
    const char* name;
    Bytes source;
  };
  const Case cases[] = {
      {"rf64", WaveForm("RF64", {ds64, kPcmFormat, data, list}, 0xFFFFFFFF)},
      {"bw64", WaveForm("BW64", {ds64, kPcmFormat, data, list}, 0xFFFFFFFF)},
      // Sizes still 32-bit (a small file some writers keep as RF64).
      {"rf64_32_bit_sizes", WaveForm("RF64", {ds64, kPcmFormat, Chunk("data", kData), list})},
  };
  for (const Case& c : cases) ExpectClip(c.source, 1000, 2000, clip, c.name);

  // ffmpeg writing RF64 to a pipe leaves the ds64 sizes at 0: the data runs
  // to the end of the file.
  const Bytes pipe = WaveForm("RF64", {pipe_ds64, kPcmFormat, data}, 0xFFFFFFFF);
  const Bytes tail = Slice(kData, 16000, kData.size());
  ExpectClip(pipe, 1000, 60000,
             Wave({Chunk("JUNK", Ds64Body(36 + 24 + 8 + 32000 + 4, 32000, 16000)), kPcmFormat,
                   Chunk("data", tail)}),
             "rf64 pipe");
}

// A chunk whose size the ds64 table holds (0xFFFFFFFF in its header) gets
// its size in its own header: the clip is plain RIFF, its ds64 chunk JUNK,
// and the table no longer counts. Every chunk then ends where the next
// begins. (Found by fuzzing: the clip kept the 0xFFFFFFFF.)
TEST_F(WaveChunkJobTest, ChunkSizedInTheDs64TableGetsItsSizeInASmallClip) {
  const Bytes list_body = Pattern(26);
  Bytes ds64_body = Ds64Body(0, kData.size(), 24000);
  ds64_body[24] = 1;  // one table entry: "LIST", 26 bytes
  test::AppendBytes(ds64_body, "LIST");
  AppendU64LE(ds64_body, list_body.size());
  const Bytes source = WaveForm(
      "RF64", {Chunk("ds64", ds64_body), kPcmFormat, Chunk("LIST", list_body, 0xFFFFFFFF),
               Chunk("data", kData, 0xFFFFFFFF)},
      0xFFFFFFFF);
  Bytes junk_body = Ds64Body(4 + 8 + ds64_body.size() + 24 + 8 + 26 + 8 + 16000, 16000, 8000);
  junk_body.insert(junk_body.end(), ds64_body.begin() + 28, ds64_body.end());
  junk_body[24] = 1;
  ExpectClip(source, 1000, 2000,
             Wave({Chunk("JUNK", junk_body), kPcmFormat, Chunk("LIST", list_body),
                   Chunk("data", kSecondSecond)}),
             "table-sized LIST");
}

// In RF64 a fact count of 0xFFFFFFFF points to the ds64 chunk's count.
TEST_F(WaveChunkJobTest, Rf64FactCountComesFromDs64) {
  const Bytes format = Chunk("fmt ", FormatBody(3, 2, 8000, 8, 32));
  const Bytes data = Pattern(24000 * 8);
  const Bytes source = WaveForm(
      "RF64",
      {Chunk("ds64", Ds64Body(0, data.size(), 23000)), format, Chunk("fact", U32LE(0xFFFFFFFF)),
       Chunk("data", data, 0xFFFFFFFF)},
      0xFFFFFFFF);
  const Bytes slice = Slice(data, 8000 * 8, data.size());
  const uint64_t clip_riff = 4 + 36 + 24 + 12 + 8 + slice.size();
  ExpectClip(source, 1000, 60000,
             Wave({Chunk("JUNK", Ds64Body(clip_riff, slice.size(), 15000)), format,
                   Chunk("fact", U32LE(15000)), Chunk("data", slice)}),
             "rf64 fact");
}

// --- Failures -------------------------------------------------------------------------------

TEST_F(WaveChunkJobTest, BrokenChunksFailCleanly) {
  const Bytes data = Chunk("data", kData);
  const std::vector<StatusCase> cases = {
      {"rf64_without_ds64", WaveForm("RF64", {kPcmFormat, data}), 0, 1000,
       FAMILY_WAVE | STATUS_RIFF_HEADER_INVALID},
      {"ds64_body_too_short", WaveForm("RF64", {Chunk("ds64", Bytes(20, 0)), kPcmFormat, data}),
       0, 1000, FAMILY_WAVE | STATUS_RIFF_HEADER_INVALID},
      {"ds64_past_end_of_file",
       WaveForm("RF64", {Chunk("ds64", Ds64Body(0, 0, 0), 100000), kPcmFormat, data}), 0, 1000,
       FAMILY_WAVE | STATUS_RIFF_HEADER_INVALID},
      {"chunk_after_data_past_end_of_file",
       Wave({kPcmFormat, data, Chunk("iXML", Bytes(4, 'x'), 100)}), 0, 1000,
       FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID},
      {"largest_chunk_size", Wave({kPcmFormat, Chunk("JUNK", Bytes(4, 0), 0xFFFFFFFF), data}), 0,
       1000, FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID},
  };
  ExpectEachFails(cases);
}

}  // namespace
