// RealAudio jobs end to end through RunJob: what is printed, the clip's bytes
// (computed here from the source's pieces), and every failure status.
#include "formats/realaudio/real_audio_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "job/track_tags.h"

#include "real_audio_test_support.h"

namespace {

using ra_fixture::Bytes;
using ra_test::ErrorLine;
using ra_test::ExpectedInfo;
using ra_test::JobResult;
using ra_test::RunRealAudioJob;
using ra_test::U32At;

// 500 frames of 20 bytes: 10 s at 8000 bit/s.
constexpr size_t kV3AudioBytes = 10000;
// 10 interleave blocks of 12 x 228 bytes.
constexpr size_t kV4AudioBytes = 27360;

ra_fixture::V3Options V3Options() {
  ra_fixture::V3Options o;
  o.texts = {"A title", "Me", "(c) us", "hi"};
  return o;
}
// Header: 22 fixed bytes, texts 8 + 3 + 7 + 3, trailer 6: 49 bytes.
constexpr size_t kV3HeaderBytes = 49;
Bytes V3Source() { return ra_fixture::BuildV3(V3Options(), ra_fixture::Pattern(kV3AudioBytes)); }

const wchar_t kV3Lines[] =
    L"0x00000000 : [.RA3] --- sample_rate=8.00kHz, sample_size=16b, channels=1, fcc=lpcJ\n"
    L"0x00000016 : [.RA3] --- title=A title\n"
    L"0x0000001E : [.RA3] --- author=Me\n"
    L"0x00000021 : [.RA3] --- copyright=(c) us\n"
    L"0x00000028 : [.RA3] --- comment=hi\n";

ra_fixture::V4Options V4Options() {
  ra_fixture::V4Options o;  // 28_8, Int4, 12 x 228, coded frames of 38 bytes
  o.texts = {"Title", "", "", "Co"};
  return o;
}
// Header: 69 fixed bytes, texts 6 + 1 + 1 + 3: 80 bytes (header size 64).
constexpr size_t kV4HeaderBytes = 80;
Bytes V4Source(ra_fixture::V4Options o = V4Options()) {
  return ra_fixture::BuildV4(o, ra_fixture::Pattern(kV4AudioBytes, 4));
}

const wchar_t kV4Lines[] =
    L"0x00000000 : [.RA4] --- sample_rate=8.00kHz, sample_size=16b, channels=1, fcc=28_8\n"
    L"0x00000045 : [.RA4] --- title=Title\n"
    L"0x0000004B : [.RA4] --- author=\n"
    L"0x0000004C : [.RA4] --- copyright=\n"
    L"0x0000004D : [.RA4] --- comment=Co\n";

// The source's header with the size fields set, then source[from, to).
Bytes Clip(const Bytes& source, size_t header_bytes, size_t from, size_t to) {
  Bytes clip(source.begin(), source.begin() + header_bytes);
  clip.insert(clip.end(), source.begin() + from, source.begin() + to);
  return clip;
}

// 8000 bit/s in frames of 20 bytes: a millisecond is a byte of the audio.
// Both ends round up to whole frames, the end stops at the end of the audio,
// and the data size is patched to the bytes copied.
TEST(RealAudioParserTest, Version3SliceCopiesWholeFramesAndPatchesTheDataSize) {
  struct Case {
    const char* name;
    uint32_t start_ms;
    uint32_t end_ms;
    size_t from;  // the audio bytes [from, to) the clip holds
    size_t to;
  };
  const Case cases[] = {
      {"whole_frames", 1000, 2000, 1000, 2000},
      {"rounds_both_ends_up", 10, 30, 20, 40},  // bytes 10 and 30: frames 1 and 2
      {"end_past_the_audio", 9000, 60000, 9000, kV3AudioBytes},
  };
  const Bytes source = V3Source();
  for (const Case& c : cases) {
    const JobResult r = RunRealAudioJob(source, c.start_ms, c.end_ms);
    EXPECT_EQ(r.errors, L"") << c.name;
    EXPECT_EQ(r.info, ExpectedInfo(r, kV3Lines, true)) << c.name;
    Bytes expected = Clip(source, kV3HeaderBytes, kV3HeaderBytes + c.from, kV3HeaderBytes + c.to);
    ra_test::SetU32At(expected, 18, uint32_t(c.to - c.from));
    EXPECT_EQ(r.clip, expected) << c.name;
    EXPECT_TRUE(r.source_unchanged) << c.name;
  }
}

// The trailer in the other order, and none at all; the texts in the ANSI
// code page, empty texts included.
TEST(RealAudioParserTest, Version3TrailerOrdersAndEmptyTexts) {
  for (ra_fixture::Trailer trailer : {ra_fixture::Trailer::LENGTH_FIRST, ra_fixture::Trailer::NONE}) {
    ra_fixture::V3Options o;
    o.texts = {"", "", "", "x"};
    o.trailer = trailer;
    const Bytes source = ra_fixture::BuildV3(o, ra_fixture::Pattern(400));
    const JobResult r = RunRealAudioJob(source, 0, 100);
    const size_t header = trailer == ra_fixture::Trailer::NONE ? 27 : 33;
    EXPECT_EQ(r.errors, L"");
    EXPECT_EQ(r.info, ExpectedInfo(r,
                                   L"0x00000000 : [.RA3] --- sample_rate=8.00kHz, sample_size=16b, "
                                   L"channels=1, fcc=lpcJ\n"
                                   L"0x00000016 : [.RA3] --- title=\n"
                                   L"0x00000017 : [.RA3] --- author=\n"
                                   L"0x00000018 : [.RA3] --- copyright=\n"
                                   L"0x00000019 : [.RA3] --- comment=x\n",
                                   true));
    Bytes expected = Clip(source, header, header, header + 100);
    ra_test::SetU32At(expected, 18, 100);
    EXPECT_EQ(r.clip, expected);
  }
}

TEST(RealAudioParserTest, Version4WithoutFooter) {
  const Bytes source = V4Source();
  const JobResult r = RunRealAudioJob(source, 1000, 2000);
  EXPECT_EQ(r.errors, L"");
  EXPECT_EQ(r.info, ExpectedInfo(r, kV4Lines, true));
  // 15200 bit/s: 1900 to 3800 bytes, in whole interleave blocks of 12 x 228
  // bytes: 2736 to 5472. (The 38-byte coded frame was once taken for the
  // block, which cut inside an interleave block.)
  Bytes expected = Clip(source, kV4HeaderBytes, kV4HeaderBytes + 2736, kV4HeaderBytes + 5472);
  ra_test::SetU32At(expected, 12, 64 + 2736);  // header size + audio
  ra_test::SetU32At(expected, 28, 2736);
  EXPECT_EQ(r.clip, expected);
  EXPECT_TRUE(r.source_unchanged);
}

// Texts are in the ANSI code page (Windows-1252 here): 0xE9 is an e acute.
// A codec byte that is not printable shows as a full stop.
TEST(RealAudioParserTest, TextsAreAnsiAndTheCodecIsPrintedAsFourcc) {
  ra_fixture::V4Options o = ra_fixture::SiprOptions(3);
  o.texts = {"Caf\xE9", "", "", ""};
  Bytes source = ra_fixture::BuildV4(o, ra_fixture::Pattern(960 * 4));
  JobResult r = RunRealAudioJob(source, 0, 1000);
  EXPECT_EQ(r.errors, L"");
  EXPECT_EQ(r.info, ExpectedInfo(r,
                                 L"0x00000000 : [.RA4] --- sample_rate=16.00kHz, sample_size=16b, "
                                 L"channels=1, fcc=sipr\n"
                                 L"0x00000045 : [.RA4] --- title=Caf\u00E9\n"
                                 L"0x0000004A : [.RA4] --- author=\n"
                                 L"0x0000004B : [.RA4] --- copyright=\n"
                                 L"0x0000004C : [.RA4] --- comment=\n",
                                 true));
  source[65] = 0x01;  // "sip\x01"
  r = RunRealAudioJob(source, 0, 1000);
  EXPECT_NE(r.info.find(L"channels=1, fcc=sip.\n"), std::wstring::npos);
  EXPECT_EQ(r.errors, ErrorLine(0, 0x010A0009, L"FOURCC not support!"));
}

TEST(RealAudioParserTest, SiprFlavorsGiveTheirBitRates) {
  // flavor, bit/s; blocks are sub-packet rows x frame size.
  const struct {
    uint16_t flavor;
    uint32_t bit_rate;
  } kFlavors[] = {{0, 6500}, {1, 8500}, {2, 5000}, {3, 16000}};
  for (const auto& f : kFlavors) {
    ra_fixture::V4Options o = ra_fixture::SiprOptions(f.flavor);
    const uint64_t block = ra_fixture::BlockBytesOf(o);
    const Bytes source = ra_fixture::BuildV4(o, ra_fixture::Pattern(size_t(block) * 20, f.flavor));
    const size_t header = 69 + 4;
    const JobResult r = RunRealAudioJob(source, 1000, 3000);
    ASSERT_EQ(r.errors, L"") << f.flavor;
    const uint64_t start = (f.bit_rate / 8 + block - 1) / block * block;
    const uint64_t end = (f.bit_rate * 3 / 8 + block - 1) / block * block;
    Bytes expected = Clip(source, header, header + start, header + end);
    ra_test::SetU32At(expected, 12, uint32_t(4 + 53 + end - start));
    ra_test::SetU32At(expected, 28, uint32_t(end - start));
    EXPECT_EQ(r.clip, expected) << f.flavor;
  }
}

// Footers after 1 to 4 padding bytes in the source; in the clip the footer
// moves to the next multiple of 4 after the audio (0 to 3 zero bytes) and
// records that position.
TEST(RealAudioParserTest, FooterIsRealignedAndRecordsItsClipPosition) {
  for (int extra = 0; extra < 4; ++extra) {
    ra_fixture::V4Options o = V4Options();
    o.texts.comment += std::string(size_t(extra), ' ');
    o.footer = true;
    const size_t header = kV4HeaderBytes + size_t(extra);
    const size_t source_pad = 4 - (header + kV4AudioBytes) % 4;
    o.data_size_counts_padding = kV4AudioBytes % 4 + source_pad < 4;
    const Bytes source = V4Source(o);
    const size_t footer_at = header + kV4AudioBytes + source_pad;
    ASSERT_EQ(source.size(), footer_at + 24);
    ASSERT_EQ(U32At(source, footer_at + 20), footer_at);

    const JobResult r = RunRealAudioJob(source, 1000, 2000);
    ASSERT_EQ(r.errors, L"") << extra;
    const size_t audio_end = header + 2736;
    const size_t clip_pad = (4 - audio_end % 4) % 4;
    Bytes expected = Clip(source, header, header + 2736, header + 5472);
    expected.resize(audio_end + clip_pad, 0);
    expected.insert(expected.end(), source.begin() + footer_at, source.end());
    ra_test::SetU32At(expected, audio_end + clip_pad + 20, uint32_t(audio_end + clip_pad));
    const uint32_t length = uint32_t(expected.size());
    ra_test::SetU32At(expected, 12, length - 40);
    ra_test::SetU32At(expected, 28, 2736);
    EXPECT_EQ(r.clip, expected) << extra;
    EXPECT_EQ((audio_end + clip_pad) % 4, 0u);
    EXPECT_TRUE(r.source_unchanged);
  }
}

// A generated source with its interleave block.
struct GeneratedSource {
  std::string name;
  Bytes bytes;
  size_t block;
  uint32_t bit_rate;
};

std::vector<GeneratedSource> GeneratedSources() {
  std::vector<GeneratedSource> sources;
  const char* const trailers[] = {"none", "byte_first", "length_first"};
  for (int t = 0; t < 3; ++t) {
    ra_fixture::V3Options o = V3Options();
    o.trailer = ra_fixture::Trailer(t);
    sources.push_back({std::string("v3_") + trailers[t],
                       ra_fixture::BuildV3(o, ra_fixture::Pattern(kV3AudioBytes)), 20, 8000});
  }
  const std::pair<const char*, ra_fixture::V4Options> kinds[] = {
      {"28_8", V4Options()},
      {"sipr0", ra_fixture::SiprOptions(0)},
      {"sipr1", ra_fixture::SiprOptions(1)},
      {"sipr2", ra_fixture::SiprOptions(2)},
      {"sipr3", ra_fixture::SiprOptions(3)},
  };
  // Every padding for 28_8, with the data size counting it or not; no footer
  // and 3 padding bytes for the sipr flavors (the footer does not depend on
  // the codec, the block does).
  for (const auto& kind : kinds) {
    const bool all = kind.first == std::string("28_8");
    for (int pad = 0; pad <= 4; ++pad) {  // 0: no footer; else the padding before it
      if (!all && pad != 0 && pad != 3) continue;
      for (bool counted : {true, false}) {
        if ((pad == 0 || !all) && !counted) continue;
        ra_fixture::V4Options o = kind.second;
        o.texts.comment = "Co";
        o.footer = pad > 0;
        o.pad = pad;
        o.data_size_counts_padding = counted;
        const size_t block = size_t(ra_fixture::BlockBytesOf(o));
        sources.push_back({std::string(kind.first) + "_pad" + std::to_string(pad) +
                               (counted ? "" : "_not_counted"),
                           ra_fixture::BuildV4(o, ra_fixture::Pattern(block * 8, 3)), block,
                           o.bit_rate});
      }
    }
  }
  return sources;
}

// The audio bytes of a clip: after its header, as many as its size field says.
Bytes AudioOf(const Bytes& clip) {
  const bool v3 = clip[5] == 3;
  const size_t header = v3 ? ((size_t(clip[6]) << 8) | clip[7]) + 8 : U32At(clip, 18) + 16;
  const size_t audio = U32At(clip, v3 ? 18 : 28);
  return Bytes(clip.begin() + long(header), clip.begin() + long(header + audio));
}

// The reader takes every clip the writer makes (a footer after 0 to 3 zero
// bytes, a data size that counts them): a whole clip cut again is the same
// clip, and one cut from half a block on is the clip without its first one.
TEST(RealAudioParserTest, EveryClipCutsAgain) {
  for (const GeneratedSource& source : GeneratedSources()) {
    SCOPED_TRACE(source.name);
    // From 2.3 to 7.9 blocks of the source: its blocks 3 to 7, then the
    // footer (if any) at an alignment of its own.
    const double block_ms = double(source.block) * 8000.0 / source.bit_rate;
    const JobResult first =
        RunRealAudioJob(source.bytes, uint32_t(2.3 * block_ms), uint32_t(7.9 * block_ms));
    ASSERT_EQ(first.errors, L"");
    const JobResult again = RunRealAudioJob(first.clip, 0, 57600000);
    EXPECT_EQ(again.errors, L"");
    EXPECT_EQ(again.clip, first.clip);
    const JobResult part = RunRealAudioJob(first.clip, uint32_t(block_ms / 2), 57600000);
    ASSERT_EQ(part.errors, L"");
    const Bytes audio = AudioOf(first.clip);
    ASSERT_GT(audio.size(), source.block);
    EXPECT_EQ(AudioOf(part.clip), Bytes(audio.begin() + long(source.block), audio.end()));
  }
}

// A cue track's title and author replace the header's (copyright and
// comment stay), in the ANSI code page where they fit it, else in UTF-8 cut
// between characters; the header's length and the size fields follow, the
// audio is the untagged clip's, and the clip cuts again to itself.
TEST(RealAudioParserTest, CueTrackTitleAndAuthorGoIntoTheHeaderTexts) {
  struct Case {
    const char* name;
    std::wstring title;
    std::string title_bytes;
  };
  const std::wstring greek(200, L'\u03B1');  // two UTF-8 bytes each
  std::string greek_cut;
  for (int i = 0; i < 127; ++i) greek_cut += "\xCE\xB1";
  const Case cases[] = {
      {"ansi", L"Caf\u00E9 noir", "Caf\xE9 noir"},
      {"utf8", L"\u5927\u5730", "\xE5\xA4\xA7\xE5\x9C\xB0"},
      {"utf8_cut", greek, greek_cut},
  };
  const std::vector<GeneratedSource> sources = GeneratedSources();
  for (const Case& c : cases) {
    for (const GeneratedSource& source : sources) {
      SCOPED_TRACE(std::string(c.name) + " " + source.name);
      TrackTags track;
      track.title = c.title;
      track.performer = L"Ana";
      track.album = L"Album";
      test::JobHarness job;
      job.SetSource(L"source.ra", source.bytes, L"clip.ra");
      job.Config().SetSplitEndTime(5000);
      job.Config().SetTrackTags(track);
      const test::JobResult tagged = job.Run();
      ASSERT_EQ(tagged.errors, L"");
      EXPECT_NE(tagged.info.find(L"title=" + c.title + L"\n"), std::wstring::npos);
      EXPECT_NE(tagged.info.find(L"author=Ana\n"), std::wstring::npos);

      RealAudioHeader source_header;
      ASSERT_TRUE(source_header.Parse(source.bytes.data(), source.bytes.size()));
      RealAudioHeader clip_header;
      ASSERT_TRUE(clip_header.Parse(tagged.clip.data(), tagged.clip.size()));
      const RealAudioHeader::Texts texts = clip_header.TextsOf(tagged.clip.data());
      const RealAudioHeader::Texts source_texts = source_header.TextsOf(source.bytes.data());
      EXPECT_EQ(texts[RealAudioHeader::TITLE], c.title_bytes);
      EXPECT_EQ(texts[RealAudioHeader::AUTHOR], "Ana");
      EXPECT_EQ(texts[RealAudioHeader::COPYRIGHT], source_texts[RealAudioHeader::COPYRIGHT]);
      EXPECT_EQ(texts[RealAudioHeader::COMMENT], source_texts[RealAudioHeader::COMMENT]);
      EXPECT_EQ(clip_header.HasTrailer(), source_header.HasTrailer());

      const JobResult untagged = RunRealAudioJob(source.bytes, 0, 5000);
      ASSERT_EQ(untagged.errors, L"");
      EXPECT_EQ(AudioOf(tagged.clip), AudioOf(untagged.clip));
      const JobResult again = RunRealAudioJob(tagged.clip, 0, 57600000);
      EXPECT_EQ(again.errors, L"");
      EXPECT_EQ(again.clip, tagged.clip);
    }
  }
}

TEST(RealAudioParserTest, Version3DataSizePastTheEndOfFile) {
  ra_fixture::V3Options o = V3Options();
  o.data_size = 2 * kV3AudioBytes;
  const Bytes source = ra_fixture::BuildV3(o, ra_fixture::Pattern(kV3AudioBytes));
  // A slice inside the audio that is there is cut, with the true data size.
  JobResult r = RunRealAudioJob(source, 1000, 2000);
  EXPECT_EQ(r.errors, L"");
  Bytes expected = Clip(source, kV3HeaderBytes, kV3HeaderBytes + 1000, kV3HeaderBytes + 2000);
  ra_test::SetU32At(expected, 18, 1000);
  EXPECT_EQ(r.clip, expected);
  // A slice that runs past the end of the file: the copy comes up short.
  r = RunRealAudioJob(source, 9000, 11000);
  EXPECT_EQ(r.errors, ErrorLine(uint32_t(source.size()), 0x2A, L"file is broken!"));
  EXPECT_TRUE(r.source_unchanged);
}

TEST(RealAudioParserTest, NotARealAudioFile) {
  Bytes source = V3Source();
  source[3] = 0xFE;
  const JobResult r = RunRealAudioJob(source, 1000, 2000);
  EXPECT_EQ(r.info, L"");
  EXPECT_EQ(r.errors, L"Not support this file format[source.ra]!\n");
  EXPECT_FALSE(r.clip_exists);
  EXPECT_TRUE(r.source_unchanged);
}

// The signature test on its own: the status it leaves behind.
TEST(RealAudioParserTest, SignatureTestStatuses) {
  Bytes not_ra = V3Source();
  not_ra[3] = 0xFE;
  const struct {
    Bytes source;
    bool detected;
    StatusCode status;
  } kCases[] = {
      {V3Source(), true, STATUS_NO_ERROR},
      {not_ra, false, 0x010A0001},  // "file format error!"
      {Bytes{0x2E, 0x72, 0x61, 0xFD, 0x00}, false, 0x26},  // 5 bytes: "read file failed!"
  };
  for (const auto& c : kCases) {
    test::TempDir dir;
    const std::wstring path = dir.File(L"source.ra");
    ASSERT_TRUE(test::WriteFileBytes(path, c.source));
    std::unique_ptr<JobConfig> config(CreateJobConfig());
    test::ConsoleCapture capture;
    ASSERT_TRUE(config->SetParseFilePath(path.c_str()));
    SetLastStatus(STATUS_NO_ERROR);
    RealAudioParser parser(config.get());
    EXPECT_EQ(parser.Detect(), c.detected);
    EXPECT_EQ(GetLastStatus(), c.status);
    EXPECT_EQ(capture.Info(), c.detected ? L"Real Audio(RA) File detected!\n" : L"");
  }
}

struct FailureCase {
  const char* name;
  Bytes source;
  uint32_t start_ms;
  uint32_t end_ms;
  const wchar_t* parser_lines;  // printed before the failure
  std::wstring error;
  size_t clip_bytes;  // what the unfinished clip held when the job stopped
};

Bytes Mutated(Bytes bytes, size_t at, uint32_t value, int width) {
  if (width == 1) bytes[at] = uint8_t(value);
  if (width == 2) ra_fixture::PutU16(bytes, at, value);
  if (width == 4) ra_fixture::PutU32(bytes, at, value);
  return bytes;
}

std::vector<FailureCase> FailureCases() {
  const Bytes v3 = V3Source();
  const Bytes v4 = V4Source();
  ra_fixture::V4Options footer = V4Options();
  footer.footer = true;
  footer.footer_position = 1234;
  footer.data_size_counts_padding = false;  // 4 padding bytes: not in the data size
  ra_fixture::V4Options tail = footer;
  tail.footer_position = -1;
  tail.tail = Bytes(8, 0x55);
  const Bytes tailed = V4Source(tail);
  const Bytes lying = V4Source(footer);
  // 27360 audio bytes after an 80-byte header: the footer follows 4 padding
  // bytes, at 27444.
  const size_t footer_at = kV4HeaderBytes + kV4AudioBytes + 4;
  Bytes junk = v3;
  junk.insert(junk.end(), 30, 0x11);
  return {
      {"version 5", Mutated(v3, 4, 5, 2), 0, 1000, L"",
       ErrorLine(0, 0x010A0008, L"version not support!"), 0},
      {"version 2", Mutated(v4, 4, 2, 2), 0, 1000, L"",
       ErrorLine(0, 0x010A0008, L"version not support!"), 0},
      {"v3 data size 0", Mutated(v3, 18, 0, 4), 0, 1000, L"",
       ErrorLine(0, 0x010A0015, L"file header invalid!"), 0},
      {"v3 header length below the fixed fields", Mutated(v3, 6, 10, 2), 0, 1000, L"",
       ErrorLine(0, 0x010A0015, L"file header invalid!"), 0},
      {"v3 title past the budget", Mutated(v3, 22, 200, 1), 0, 1000, L"",
       ErrorLine(0, 0x010A0015, L"file header invalid!"), 0},
      {"v4 header size below the fixed fields", Mutated(Mutated(v4, 18, 40, 4), 12, 40 + 27360, 4), 0,
       1000, L"", ErrorLine(0, 0x010A0015, L"file header invalid!"), 0},
      {"v4 comment past the budget", Mutated(v4, 77, 3, 1), 0, 1000, L"",
       ErrorLine(0, 0x010A0015, L"file header invalid!"), 0},
      {"v4 flavor 4", Mutated(v4, 22, 4, 2), 0, 1000, L"",
       ErrorLine(0, 0x010A0015, L"file header invalid!"), 0},
      {"v4 codec dnet", Mutated(v4, 62, 0x646E6574, 4), 0, 1000,
       L"0x00000000 : [.RA4] --- sample_rate=8.00kHz, sample_size=16b, channels=1, fcc=dnet\n"
       L"0x00000045 : [.RA4] --- title=Title\n"
       L"0x0000004B : [.RA4] --- author=\n"
       L"0x0000004C : [.RA4] --- copyright=\n"
       L"0x0000004D : [.RA4] --- comment=Co\n",
       ErrorLine(0, 0x010A0009, L"FOURCC not support!"), 0},
      {"v3 slice inside one frame", v3, 10, 15, kV3Lines,
       ErrorLine(kV3HeaderBytes, 0x010A0004, L"no media data to write!"), kV3HeaderBytes},
      {"v3 slice after the audio", v3, 20000, 30000, kV3Lines,
       ErrorLine(uint32_t(v3.size()), 0x2A, L"file is broken!"), kV3HeaderBytes},
      {"v3 bytes after the audio", junk, 0, 1000, kV3Lines,
       ErrorLine(uint32_t(v3.size() + 3), 0x010A0100, L"footer chunk header error!"),
       kV3HeaderBytes + 1000},
      {"v4 footer position lies", lying, 0, 1000, kV4Lines,
       ErrorLine(uint32_t(footer_at), 0x010A0100, L"footer chunk header error!"),
       kV4HeaderBytes + 2736},
      {"v4 data after the footer", tailed, 0, 1000, kV4Lines,
       ErrorLine(uint32_t(footer_at + 24), 0x28, L"unexcepted end of file!"),
       kV4HeaderBytes + 2736 + 24},
  };
}

TEST(RealAudioParserTest, EveryFailureHasItsStatusAndLeavesTheSourceAlone) {
  for (const FailureCase& c : FailureCases()) {
    const JobResult r = RunRealAudioJob(c.source, c.start_ms, c.end_ms);
    EXPECT_EQ(r.errors, c.error) << c.name;
    EXPECT_EQ(r.info, ExpectedInfo(r, c.parser_lines, false)) << c.name;
    EXPECT_FALSE(r.clip_exists) << c.name;
    EXPECT_EQ(r.unfinished_clip.size(), c.clip_bytes) << c.name;
    EXPECT_TRUE(r.source_unchanged) << c.name;
  }
}

TEST(RealAudioParserTest, StopRequestCancels) {
  const JobResult r = RunRealAudioJob(V3Source(), 0, 1000, L"source.ra", true);
  EXPECT_EQ(r.errors, ErrorLine(0, 0xF0, L"user cancel!"));
}

// Truncated sources of every length up to the first frames: never a crash,
// never a success without the whole header, never a change to the source.
TEST(RealAudioParserTest, TruncatedSourcesFailCleanly) {
  const Bytes v3 = V3Source();
  ra_fixture::V4Options footer = V4Options();
  footer.footer = true;
  footer.data_size_counts_padding = false;
  const Bytes v4 = V4Source(footer);
  for (const Bytes* full : {&v3, &v4}) {
    for (size_t n = 0; n < 120; ++n) {
      const Bytes source(full->begin(), full->begin() + n);
      const JobResult r = RunRealAudioJob(source, 0, 1000);
      EXPECT_NE(r.errors, L"") << n;
      EXPECT_TRUE(r.source_unchanged) << n;
    }
  }
}

}  // namespace
