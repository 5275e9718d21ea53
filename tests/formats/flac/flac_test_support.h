// Helpers of the FLAC tests: running a cut job, the reference command-line
// tools (flac, metaflac, ffmpeg, sox) to make sources and check clips, a
// small reader of a file's metadata blocks and frames, and a builder of
// hand-made streams for the cases no encoder produces.
//
// The tools run through the shell; a test that needs one skips when it is
// missing (as under wine, where none is installed).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/coded_number.h"
#include "support/cut_job_test.h"
#include "formats/flac/flac_frame_header.h"
#include "formats/flac/flac_seek_table.h"
#include "formats/flac/flac_stream_info.h"
#include "io/byte_order.h"
#include "io/crc.h"
#include "job/job_config.h"
#include "platform/text.h"
#include "support/job_harness.h"
#include "support/tag_bytes.h"
#include "support/test_support.h"
#include "support/tool_runner.h"

namespace flac_test {

using test::Bytes;

// --- tools ----------------------------------------------------------------

inline std::string Quote(const std::wstring& path) { return test::ShellArg(path); }

// True when the command ran and ended with status 0. Output is discarded.
inline bool Run(const std::string& command) { return test::RunCommand(command) == 0; }

// The probe of each tool the FLAC tests run.
inline bool HaveTool(const char* name) {
  const std::string tool(name);
  return test::ToolAvailable(tool + (tool == "ffmpeg" ? " -version" : " --version"));
}

#define FLAC_TEST_REQUIRE_TOOLS()                                                     \
  do {                                                                                \
    if (!flac_test::HaveTool("flac") || !flac_test::HaveTool("metaflac") ||           \
        !flac_test::HaveTool("sox"))                                                  \
      GTEST_SKIP() << "flac, metaflac or sox is not installed";                       \
  } while (0)

// The output of a command, or an empty text when it failed.
inline std::string Capture(const std::string& command) {
  std::string output;
  return test::RunCommand(command, &output) == 0 ? output : std::string();
}

// A test tone with noise (so that the frames are of varying size and the
// data holds stray sync patterns), as a WAVE file made by sox.
inline bool MakeWave(const std::wstring& path, double seconds, unsigned rate = 44100,
                     unsigned channels = 2, unsigned bits = 16) {
  char command[512];
  std::snprintf(command, sizeof(command),
                "sox -n -r %u -c %u -b %u %s synth %.3f sine 300-3000 pinknoise vol 0.4", rate,
                channels, bits, Quote(path).c_str(), seconds);
  return Run(command);
}

// Encodes a WAVE file with the flac tool and extra options.
inline bool EncodeFlac(const std::wstring& wave, const std::wstring& flac, const std::string& options) {
  return Run("flac -s -f " + options + " -o " + Quote(flac) + " " + Quote(wave));
}

// The decoded samples as raw little-endian signed bytes.
inline Bytes DecodeRaw(const std::wstring& flac, const std::wstring& raw) {
  if (!Run("flac -s -d -f --force-raw-format --endian=little --sign=signed -o " + Quote(raw) + " " +
           Quote(flac)))
    return {};
  return test::ReadFileBytes(raw);
}

inline bool FlacTestPasses(const std::wstring& flac) { return Run("flac -s -t " + Quote(flac)); }

inline long long MetaflacTotalSamples(const std::wstring& flac) {
  const std::string out = Capture("metaflac --show-total-samples " + Quote(flac));
  return out.empty() ? -1 : std::atoll(out.c_str());
}

struct ToolFrame {
  uint64_t offset;  // from the start of the file
  uint32_t block_size;
};

// The frames as the reference decoder's analysis mode finds them.
inline std::vector<ToolFrame> AnalyzeFrames(const std::wstring& flac, const std::wstring& ana) {
  std::vector<ToolFrame> frames;
  if (!Run("flac -s -f -a -o " + Quote(ana) + " " + Quote(flac))) return frames;
  const Bytes text = test::ReadFileBytes(ana);
  std::string all(text.begin(), text.end());
  size_t at = 0;
  while ((at = all.find("frame=", at)) != std::string::npos) {
    if (at != 0 && all[at - 1] != '\n') {
      at += 6;
      continue;
    }
    unsigned long long offset = 0;
    unsigned block = 0;
    const size_t o = all.find("offset=", at);
    const size_t b = all.find("blocksize=", at);
    if (o == std::string::npos || b == std::string::npos) break;
    offset = std::strtoull(all.c_str() + o + 7, nullptr, 10);
    block = unsigned(std::strtoul(all.c_str() + b + 10, nullptr, 10));
    frames.push_back({offset, block});
    at += 6;
  }
  return frames;
}

// --- a cut job --------------------------------------------------------------

// Cuts [start_ms, end_ms) of the source into `clip` (end 0: the default end),
// as a clip of whole frames unless `whole_frames` is off: the tests of the
// walk, the metadata and bad input look at the source's frames in the clip.
inline test::JobResult CutClip(const std::wstring& source, const std::wstring& clip,
                               uint32_t start_ms, uint32_t end_ms, uint32_t parse_tags = 1,
                               uint32_t buffer_size = 0, bool whole_frames = true) {
  test::CutJob job;
  job.whole_frames = whole_frames;
  job.source = source;
  job.clip = clip;
  job.start_ms = start_ms;
  if (end_ms != 0) job.end_ms = end_ms;
  job.parse_tags = parse_tags;
  job.buffer_size = buffer_size;
  return test::RunCut(job);
}

// --- files ----------------------------------------------------------------

struct MetadataBlock {
  uint64_t offset;  // of the block header
  uint32_t type;
  bool last;
  uint32_t length;
};

// The metadata blocks after the "fLaC" marker at `marker`, and where the
// frames start.
inline std::vector<MetadataBlock> ReadMetadata(const Bytes& file, uint64_t marker,
                                               uint64_t* first_frame) {
  std::vector<MetadataBlock> blocks;
  uint64_t at = marker + 4;
  while (at + 4 <= file.size()) {
    MetadataBlock b = {at, file[at] & 0x7Fu, (file[at] & 0x80) != 0, io::LoadU24BE(&file[at + 1])};
    blocks.push_back(b);
    at += 4 + b.length;
    if (b.last) break;
  }
  if (first_frame) *first_frame = at;
  return blocks;
}

inline const MetadataBlock* FindBlock(const std::vector<MetadataBlock>& blocks, uint32_t type) {
  for (const auto& b : blocks)
    if (b.type == type) return &b;
  return nullptr;
}

// The coded number of the frame header at `offset`, or -1.
inline long long FrameNumberAt(const Bytes& file, uint64_t offset) {
  if (offset + FlacFrameHeader::kLookBytes > file.size()) return -1;
  FlacFrameHeader header;
  if (!header.Parse(&file[offset], FlacFrameHeader::kLookBytes)) return -1;
  return (long long)header.Number();
}

// A minimal ID3v2.3 tag with one TIT2 frame and some padding.
inline Bytes MakeId3v2Tag() { return test::Id3v2TitleTag("Clip title", 32); }

// --- what every clip must be ------------------------------------------------

// Where "fLaC" starts: after a leading ID3v2 tag, if any.
inline uint64_t FindMarker(const Bytes& file) { return test::Id3v2TotalSize(file); }

struct SliceFrames {
  uint64_t first_sample = 0;
  uint64_t samples = 0;
  uint64_t frames = 0;
};

// The frames a slice takes: those whose first sample / rate lies in
// [start, end).
inline SliceFrames ExpectedSlice(const std::vector<ToolFrame>& frames, uint64_t rate,
                                 uint64_t start_ms, uint64_t end_ms) {
  SliceFrames slice;
  uint64_t p = 0;
  for (const auto& f : frames) {
    if (p * 1000 >= end_ms * rate) break;
    if (p * 1000 >= start_ms * rate) {
      if (slice.frames == 0) slice.first_sample = p;
      slice.samples += f.block_size;
      ++slice.frames;
    }
    p += f.block_size;
  }
  return slice;
}

// The source seek points that a clip keeps: in [start * k, end * k).
inline uint32_t ExpectedKeptPoints(const Bytes& source, uint32_t rate, uint64_t start_ms,
                                   uint64_t end_ms) {
  const auto blocks = ReadMetadata(source, FindMarker(source), nullptr);
  const MetadataBlock* table = FindBlock(blocks, 3);
  if (table == nullptr) return 0;
  const uint64_t k = uint64_t(float(rate) * 0.001f);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < table->length / 18; ++i) {
    const FlacSeekPoint p = FlacSeekPoint::Load(&source[table->offset + 4 + i * 18]);
    if (p.IsPlaceholder()) continue;
    if (p.sample_number >= end_ms * k) break;
    if (p.sample_number >= start_ms * k) ++kept;
  }
  return kept;
}

// Checks a clip of [start_ms, end_ms) of `source` (end 0: the default end):
// it passes `flac -t`; it decodes to exactly the source's samples of the
// frames the slice takes; metaflac reports that many samples; its frames
// count from 0 (fixed blocking) or its sample numbers do (variable); its
// MD5 is cleared, it has no CUESHEET, and its SEEKTABLE holds the kept
// points, each pointing at a clip frame that starts at its sample number.
inline void CheckClip(const test::TempDir& dir, const std::wstring& source, const std::wstring& clip,
                      uint32_t start_ms, uint32_t end_ms, SliceFrames* slice_out = nullptr) {
  const uint64_t end = end_ms != 0 ? end_ms : JobConfig::kDefaultMaxPts;
  const Bytes src = test::ReadFileBytes(source);
  const Bytes out = test::ReadFileBytes(clip);
  const uint64_t src_marker = FindMarker(src);
  const uint64_t clip_marker = FindMarker(out);
  ASSERT_GE(src.size(), src_marker + 42);
  FlacStreamInfo info;
  ASSERT_TRUE(info.Parse(&src[src_marker + 4], 38));

  ASSERT_TRUE(FlacTestPasses(clip)) << "flac -t fails on the clip";
  const auto src_frames = AnalyzeFrames(source, dir.File(L"source.ana"));
  const auto clip_frames = AnalyzeFrames(clip, dir.File(L"clip.ana"));
  const SliceFrames want = ExpectedSlice(src_frames, info.SampleRate(), start_ms, end);
  ASSERT_GT(want.frames, 0u);
  ASSERT_EQ(want.frames, clip_frames.size());
  if (slice_out) *slice_out = want;

  const Bytes src_raw = DecodeRaw(source, dir.File(L"source.raw"));
  const Bytes clip_raw = DecodeRaw(clip, dir.File(L"clip.raw"));
  const uint64_t frame_bytes = info.Channels() * ((info.BitsPerSample() + 7) / 8);
  ASSERT_EQ(want.samples * frame_bytes, clip_raw.size());
  ASSERT_LE((want.first_sample + want.samples) * frame_bytes, src_raw.size());
  EXPECT_TRUE(std::equal(clip_raw.begin(), clip_raw.end(),
                         src_raw.begin() + long(want.first_sample * frame_bytes)))
      << "the clip's audio differs from the source's";
  EXPECT_EQ((long long)want.samples, MetaflacTotalSamples(clip));

  FlacFrameHeader first;
  ASSERT_TRUE(first.Parse(&out[clip_frames[0].offset], FlacFrameHeader::kLookBytes));
  // Sample numbers under the variable-blocking flag, and in a source whose
  // second frame carries the first one's block size (an old encoder's).
  const bool numbers_samples =
      first.IsVariableBlocking() ||
      (src_frames.size() > 1 &&
       FrameNumberAt(src, src_frames[1].offset) == (long long)src_frames[0].block_size);
  uint64_t sample = 0;
  for (size_t i = 0; i < clip_frames.size(); ++i) {
    const long long expected = numbers_samples ? (long long)sample : (long long)i;
    ASSERT_EQ(expected, FrameNumberAt(out, clip_frames[i].offset)) << "clip frame " << i;
    sample += clip_frames[i].block_size;
  }

  uint64_t first_frame = 0;
  const auto blocks = ReadMetadata(out, clip_marker, &first_frame);
  ASSERT_EQ(first_frame, clip_frames[0].offset);
  ASSERT_FALSE(blocks.empty());
  ASSERT_EQ(0u, blocks[0].type);
  for (uint64_t i = 18; i < 34; ++i) ASSERT_EQ(0, out[blocks[0].offset + 4 + i]) << "MD5 not cleared";
  EXPECT_EQ(nullptr, FindBlock(blocks, 5)) << "CUESHEET in the clip";

  const MetadataBlock* table = FindBlock(blocks, 3);
  if (table == nullptr) return;
  const uint32_t kept = ExpectedKeptPoints(src, info.SampleRate(), start_ms, end);
  ASSERT_EQ(std::max<uint32_t>(kept, 1) * 18, table->length);
  for (uint32_t i = 0; i < table->length / 18; ++i) {
    const FlacSeekPoint p = FlacSeekPoint::Load(&out[table->offset + 4 + i * 18]);
    if (p.IsPlaceholder()) continue;
    if (kept == 0) {
      EXPECT_EQ(0u, p.sample_number);
      EXPECT_EQ(0u, p.byte_offset);
      EXPECT_EQ(0u, p.frame_samples);
      continue;
    }
    uint64_t at = 0;
    bool found = false;
    for (const auto& f : clip_frames) {
      if (f.offset == first_frame + p.byte_offset) {
        found = true;
        EXPECT_EQ(at, p.sample_number) << "seek point " << i;
        EXPECT_EQ(f.block_size, p.frame_samples) << "seek point " << i;
        break;
      }
      at += f.block_size;
    }
    EXPECT_TRUE(found) << "seek point " << i << " points into no frame";
  }
}

// --- our own writer over the flac tool's output -----------------------------

// A file of the flac tool cut into its metadata (the "fLaC" marker and the
// blocks) and its frames, as the reference decoder's analysis finds them.
struct FlacFrames {
  Bytes head;
  std::vector<Bytes> frames;
  std::vector<uint32_t> block_sizes;
};

inline bool SplitFrames(const test::TempDir& dir, const std::wstring& flac, FlacFrames* out) {
  const Bytes file = test::ReadFileBytes(flac);
  const std::vector<ToolFrame> frames = AnalyzeFrames(flac, dir.File(L"split.ana"));
  if (frames.empty() || frames[0].offset > file.size()) return false;
  out->head.assign(file.begin(), file.begin() + long(frames[0].offset));
  out->frames.clear();
  out->block_sizes.clear();
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint64_t end = i + 1 < frames.size() ? frames[i + 1].offset : file.size();
    out->frames.emplace_back(file.begin() + long(frames[i].offset), file.begin() + long(end));
    out->block_sizes.push_back(frames[i].block_size);
  }
  return true;
}

// The frame with `number` as its coded number, every other header field
// kept, and new CRC-8 and CRC-16.
inline Bytes RecodeFrame(const Bytes& frame, uint64_t number) {
  const uint8_t lead = frame[4];
  size_t length = 1;  // of the source's coded number: its leading one bits
  if (lead & 0x80) {
    length = 0;
    while (length < 8 && (lead & (0x80 >> length))) ++length;
  }
  const unsigned size_code = frame[2] >> 4, rate_code = frame[2] & 0x0F;
  const size_t extras = (size_code == 6 ? 1 : size_code == 7 ? 2 : 0) +
                        (rate_code == 12 ? 1 : rate_code == 13 || rate_code == 14 ? 2 : 0);
  Bytes out(frame.begin(), frame.begin() + 4);
  uint8_t coded[8];
  const int n = EncodeUtf8(coded, sizeof(coded), number);
  out.insert(out.end(), coded, coded + (n > 0 ? n : 0));
  const auto extras_at = frame.begin() + long(4 + length);
  out.insert(out.end(), extras_at, extras_at + long(extras));
  out.push_back(Crc8(out.data(), uint32_t(out.size())));
  out.insert(out.end(), extras_at + long(extras) + 1, frame.end() - 2);
  test::AppendU16BE(out, Crc16(out.data(), uint32_t(out.size())));
  return out;
}

// STREAMINFO fields at their offsets in the file (after a "fLaC" at 0).
constexpr size_t kStreamInfoMinBlockAt = 8;
constexpr size_t kStreamInfoMaxBlockAt = 10;
constexpr size_t kStreamInfoMinFrameAt = 12;
constexpr size_t kStreamInfoMaxFrameAt = 15;

// An old encoder's stream: block sizes that vary under the fixed-blocking
// flag, each frame numbered by its first sample (the blocking flag did not
// exist yet), STREAMINFO giving the smallest and largest block size. Made
// from two encodings of one WAVE file, with 4096 and 1152 samples a block,
// taking turns every 36864 samples (a multiple of both).
inline bool MakeVariableUnderFixed(const test::TempDir& dir, const std::wstring& wave,
                                   const std::wstring& out) {
  const std::wstring large = dir.File(L"large.flac"), small = dir.File(L"small.flac");
  FlacFrames a, b;
  if (!EncodeFlac(wave, large, "--no-seektable -b 4096") ||
      !EncodeFlac(wave, small, "--no-seektable -b 1152") || !SplitFrames(dir, large, &a) ||
      !SplitFrames(dir, small, &b))
    return false;
  constexpr uint64_t kTurnSamples = 36864;
  // The first sample of each frame of either encoding.
  auto first_samples = [](const FlacFrames& f) {
    std::vector<uint64_t> starts;
    uint64_t sample = 0;
    for (uint32_t block : f.block_sizes) {
      starts.push_back(sample);
      sample += block;
    }
    return starts;
  };
  const std::vector<uint64_t> starts[2] = {first_samples(a), first_samples(b)};
  Bytes stream = a.head;
  uint32_t max_frame = 0;
  for (uint64_t sample = 0;;) {
    const size_t turn = size_t((sample / kTurnSamples) % 2);
    const FlacFrames& from = turn == 0 ? a : b;
    const auto it = std::lower_bound(starts[turn].begin(), starts[turn].end(), sample);
    if (it == starts[turn].end() || *it != sample) break;  // the end of the audio
    const size_t i = size_t(it - starts[turn].begin());
    const Bytes frame = RecodeFrame(from.frames[i], sample);
    max_frame = std::max<uint32_t>(max_frame, uint32_t(frame.size()));
    stream.insert(stream.end(), frame.begin(), frame.end());
    sample += from.block_sizes[i];
  }
  io::StoreU16BE(&stream[kStreamInfoMinBlockAt], 1152);
  io::StoreU16BE(&stream[kStreamInfoMaxBlockAt], 4096);
  io::StoreU24BE(&stream[kStreamInfoMinFrameAt], 0);
  io::StoreU24BE(&stream[kStreamInfoMaxFrameAt], max_frame);
  return test::WriteFileBytes(out, stream);
}

// --- hand-made streams -------------------------------------------------------
// Mono, 16 bits, 44100 Hz. Constant and verbatim subframes are enough for a
// decoder and let a test put any bytes it likes into the audio data.

constexpr uint32_t kHandRate = 44100;

struct HandStreamInfo {
  uint32_t min_block = 4096;
  uint32_t max_block = 4096;
  uint32_t max_frame = 65535;
  uint32_t rate = kHandRate;
  uint32_t bits = 16;
  uint64_t total = 0;
};

inline Bytes StreamInfoBlock(const HandStreamInfo& s, bool last) {
  Bytes b = {uint8_t(last ? 0x80 : 0x00), 0, 0, 34};
  test::AppendU16BE(b, uint16_t(s.min_block));
  test::AppendU16BE(b, uint16_t(s.max_block));
  test::AppendZeros(b, 3);  // minimum frame size unknown
  b.push_back(uint8_t(s.max_frame >> 16));
  test::AppendU16BE(b, uint16_t(s.max_frame));
  // 20 bits rate, 3 bits channels - 1 (0), 5 bits bits - 1, 36 bits total.
  const uint64_t packed = (uint64_t(s.rate) << 44) | (uint64_t(s.bits - 1) << 36) | s.total;
  for (int shift = 56; shift >= 0; shift -= 8) b.push_back(uint8_t(packed >> shift));
  test::AppendZeros(b, 16);  // MD5 unknown
  return b;
}

// The header of a mono 16-bit frame: table block size codes where one fits,
// else a 16-bit extra field.
inline Bytes HandFrameHeader(uint64_t number, uint32_t block_size, bool variable) {
  static const uint32_t kTable[16] = {0,   192, 576,  1152, 2304, 4608, 0,     0,
                                      256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
  uint8_t code = 7;
  for (uint8_t c = 1; c < 16; ++c)
    if (kTable[c] == block_size) code = c;
  Bytes h = {0xFF, uint8_t(variable ? 0xF9 : 0xF8), uint8_t(code << 4 | 9), 0x08};
  uint8_t coded[8];
  const int n = EncodeUtf8(coded, sizeof(coded), number);
  h.insert(h.end(), coded, coded + (n > 0 ? n : 0));
  if (code == 7) test::AppendU16BE(h, uint16_t(block_size - 1));
  h.push_back(Crc8(h.data(), uint32_t(h.size())));
  return h;
}

inline void EndFrame(Bytes& f) { test::AppendU16BE(f, Crc16(f.data(), uint32_t(f.size()))); }

// A frame whose samples all have `value`.
inline Bytes ConstantFrame(uint64_t number, uint32_t block_size, int16_t value, bool variable = false) {
  Bytes f = HandFrameHeader(number, block_size, variable);
  f.push_back(0x00);  // constant subframe
  test::AppendU16BE(f, uint16_t(value));
  EndFrame(f);
  return f;
}

// A frame that stores `data` (an even number of bytes) as verbatim samples.
inline Bytes VerbatimFrame(uint64_t number, const Bytes& data) {
  Bytes f = HandFrameHeader(number, uint32_t(data.size() / 2), false);
  f.push_back(0x02);  // verbatim subframe
  f.insert(f.end(), data.begin(), data.end());
  EndFrame(f);
  return f;
}

// `count` constant frames of `block_size` samples, frame i of value 100 x i.
inline std::vector<Bytes> ConstantFrames(uint32_t count, uint32_t block_size = 4096) {
  std::vector<Bytes> frames;
  for (uint32_t i = 0; i < count; ++i) frames.push_back(ConstantFrame(i, block_size, int16_t(100 * i)));
  return frames;
}

// A metadata block: the last-block flag, the type, the 24-bit length, the body.
inline Bytes Block(uint8_t type, bool last, const Bytes& body) {
  Bytes b = {uint8_t((last ? 0x80 : 0) | type)};
  b.push_back(uint8_t(body.size() >> 16));
  test::AppendU16BE(b, uint16_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// "fLaC", STREAMINFO, the given blocks (the last one flagged), the frames.
inline Bytes StreamWithBlocks(const HandStreamInfo& info, const std::vector<Bytes>& blocks,
                              const std::vector<Bytes>& frames) {
  Bytes out;
  test::AppendBytes(out, "fLaC");
  const Bytes si = StreamInfoBlock(info, blocks.empty());
  out.insert(out.end(), si.begin(), si.end());
  for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
  for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
  return out;
}

// "fLaC", STREAMINFO flagged last, the frames.
inline Bytes HandStream(const HandStreamInfo& info, const std::vector<Bytes>& frames) {
  Bytes out;
  test::AppendBytes(out, "fLaC");
  const Bytes si = StreamInfoBlock(info, true);
  out.insert(out.end(), si.begin(), si.end());
  for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
  return out;
}

// --- hand-made streams that the bad-input tests cut --------------------------
// The unit tests check their clips byte by byte, the encoder tests have the
// reference decoder read the same clips.

// A verbatim frame whose samples hold a frame header pattern.
inline Bytes FrameWithFalseSync(bool good_crc8) {
  Bytes data(8192, 0x11);
  Bytes fake = HandFrameHeader(5, 4096, false);  // valid, but frame 5
  if (!good_crc8) fake.back() ^= 0x5A;
  fake.push_back(0x00);  // a constant subframe header
  std::copy(fake.begin(), fake.end(), data.begin() + 3001);
  return VerbatimFrame(0, data);
}

// Four frames, the first of them FrameWithFalseSync(good_crc8).
inline Bytes StreamWithFalseSync(bool good_crc8) {
  std::vector<Bytes> frames = ConstantFrames(4);
  frames[0] = FrameWithFalseSync(good_crc8);
  return HandStream({}, frames);
}

// A last frame of 1152 samples (block size code 3) after five 4096-sample
// frames.
inline Bytes StreamWithAShortLastFrame() {
  std::vector<Bytes> frames = ConstantFrames(5);
  frames.push_back(ConstantFrame(5, 1152, 9));
  return HandStream({}, frames);
}

// Five frames under a maximum frame size of 0, "unknown".
inline Bytes StreamWithoutAMaximumFrameSize() {
  HandStreamInfo info;
  info.max_frame = 0;
  return HandStream(info, ConstantFrames(5));
}

// The block sizes of VariableBlockingStream(), frame by frame.
constexpr uint32_t kVariableBlockSizes[] = {4096, 2048, 1152, 4096, 576, 4608, 1000, 4096, 2304, 300};

// Frames of kVariableBlockSizes under the variable-blocking flag, each
// numbered by its first sample; frame i has the value 50 x i.
inline Bytes VariableBlockingStream() {
  HandStreamInfo info;
  info.min_block = 300;
  info.max_block = 4608;
  std::vector<Bytes> frames;
  uint64_t sample = 0;
  for (uint32_t i = 0; i < 10; ++i) {
    frames.push_back(ConstantFrame(sample, kVariableBlockSizes[i], int16_t(i * 50), /*variable=*/true));
    sample += kVariableBlockSizes[i];
  }
  return HandStream(info, frames);
}

}  // namespace flac_test
