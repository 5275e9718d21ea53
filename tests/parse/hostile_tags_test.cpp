// Hostile tag bytes through the head and tail stages: declared sizes past the
// end of the file or near the limits, counts above what is present, tags that
// end inside other tags. Every job must end (no endless walk), with success or
// one error line of a tag or media status, and the source must stay as it was.
//
// The seeded mutator runs a few hundred jobs by default. For a longer run set
// TRIMLET_FUZZ_SECONDS (and optionally TRIMLET_FUZZ_SEED); the summary line
// gives the number of jobs and how they ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/status.h"
#include "io/byte_order.h"
#include "support/job_harness.h"
#include "support/tag_bytes.h"
#include "support/test_frame_parser.h"

namespace {

using test::Bytes;
using test::Concat;
using test::Factory;

constexpr uint32_t kSucceeded = 0;

// The statuses that a job on broken tags may end with: the tag statuses, and
// those of the media they spill into.
const std::set<uint32_t> kAllowedStatuses = {
    STATUS_NO_MEDIA_DATA_TO_WRITE,  STATUS_FRAME_HEADER_INVALID, STATUS_UNEXPECTED_END_OF_FILE,
    STATUS_FILE_BROKEN,             STATUS_ID3V2_TAG_FORMAT,     STATUS_APE_HEAD_TAG_FORMAT,
    STATUS_APE_TAIL_TAG_FORMAT,     STATUS_FILE_HAS_NO_MEDIA_DATA, STATUS_UNSUPPORTED_FORMAT};

// How a job ended: kSucceeded, the status of its one error line, or
// STATUS_UNSUPPORTED_FORMAT. Adds a failure for any other shape of output.
uint32_t Ending(const test::JobHarness& job, const test::JobResult& outcome, size_t source_size) {
  const std::wstring save = L"======> Save [" + job.ClipPath() + L"] OK! <======\n";
  const bool saved =
      outcome.info.size() >= save.size() &&
      outcome.info.compare(outcome.info.size() - save.size(), save.size(), save) == 0;
  if (saved) {
    EXPECT_EQ(outcome.errors, L"");
    EXPECT_LE(outcome.clip.size(), source_size);  // every clip byte is a source byte
    return kSucceeded;
  }
  const std::wstring& errors = outcome.errors;
  const bool one_line = !errors.empty() && errors.find(L'\n') == errors.size() - 1;
  const std::wstring unsupported = L"Not support this file format[";
  if (one_line && errors.compare(0, unsupported.size(), unsupported) == 0 &&
      errors.compare(errors.size() - 3, 3, L"]!\n") == 0) {
    return STATUS_UNSUPPORTED_FORMAT;
  }
  // "0x%08X: ERROR: [0x%08X]" and the message.
  const std::wstring prefix = L"0xFFFFFFFF: ERROR: [0xFFFFFFFF]";
  if (!one_line || !test::HasShape(errors, 0, prefix)) {
    ADD_FAILURE() << "unexpected error output: " << testing::PrintToString(errors);
    return STATUS_UNMATCHED;
  }
  const uint32_t status = uint32_t(std::wcstoul(errors.c_str() + 22, nullptr, 16));
  EXPECT_EQ(errors.substr(prefix.size(), errors.size() - prefix.size() - 1),
            StatusMessageOf(status));
  EXPECT_NE(outcome.info.find(L"======> End   at <time> <======\n"), std::wstring::npos);
  return status;
}

class HostileTagsTest : public testing::Test {
 protected:
  void SetUp() override {
    Factory().Reset();
    Factory().options.recognise_anything = true;  // reach the stages whatever the bytes
  }
  void TearDown() override { Factory().Reset(); }

  // Runs the job with the tags kept and left out; gives both endings.
  std::pair<uint32_t, uint32_t> RunBoth(const Bytes& source) {
    uint32_t endings[2];
    for (uint32_t parse_tags : {1u, 0u}) {
      job_.SetSource(L"song.mp3", source);
      job_.Config().SetParseTags(parse_tags);
      const test::JobResult outcome = job_.Run();
      endings[1 - parse_tags] = Ending(job_, outcome, source.size());
      EXPECT_EQ(test::ReadFileBytes(job_.SourcePath()), source) << "source changed";
    }
    return {endings[0], endings[1]};
  }

  test::JobHarness job_{test::TestParsers()};
};

Bytes Frames() { return test::BuildFrames(6); }
Bytes Id3v1() { return test::Id3v1Trailer("Title", "Artist", "Album", "1999", "Comment", 3, 17); }
Bytes TitleTag(size_t padding = 0) {
  return test::BuildId3v2({test::TextFrame("TIT2", "Title")}, {3, 0, {}, padding, false});
}

void PutSyncSafe(Bytes& bytes, size_t at, uint32_t v) {
  Bytes encoded;
  test::AppendSyncSafe(encoded, v);
  std::copy(encoded.begin(), encoded.end(), bytes.begin() + at);
}
void PutU32LE(Bytes& bytes, size_t at, uint32_t v) { io::StoreU32LE(bytes.data() + at, v); }
void PutU32BE(Bytes& bytes, size_t at, uint32_t v) { io::StoreU32BE(bytes.data() + at, v); }

struct HostileCase {
  const char* name;
  Bytes source;
  std::set<uint32_t> kept;      // allowed endings with the tags kept
  std::set<uint32_t> left_out;  // and left out
};

// NOTE: a tag that the tail stage does not take (broken, or cut short) is no
// frame either: the walk passes over it as the bytes after the last frame,
// and the job succeeds without it.
std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases;
  const Bytes frames = Frames();
  {
    Bytes tag = TitleTag();
    PutSyncSafe(tag, 6, 0x3FFFFF);  // 4 MiB - 1: far past the end of the file
    cases.push_back({"Id3v2SizePastEndOfFile", Concat({tag, frames}),
                     {STATUS_ID3V2_TAG_FORMAT, STATUS_FILE_HAS_NO_MEDIA_DATA},
                     {STATUS_NO_MEDIA_DATA_TO_WRITE, STATUS_FILE_HAS_NO_MEDIA_DATA}});
  }
  {
    Bytes tag = TitleTag();
    PutU32BE(tag, 6, 0xFFFFFFFF);  // not synchsafe: 0x0FFFFFFF, no tag
    // No tag: bytes before the first frame, which the walk passes over.
    cases.push_back({"Id3v2SizeNotSynchsafe", Concat({tag, frames}), {kSucceeded},
                     {kSucceeded}});
  }
  {
    const Bytes tag = test::BuildId3v2(
        {{"TXXX", {}}, {"TXXX", {}}, test::TextFrame("TIT2", "T")}, {3, 0, {}, 8, false});
    cases.push_back({"Id3v2FramesOfSizeZero", Concat({tag, frames}), {kSucceeded}, {kSucceeded}});
  }
  {
    Bytes tag = TitleTag(16);
    PutU32BE(tag, 14, 0xFFFFFFFF);  // a frame size near 2^32 ends the frames
    cases.push_back({"Id3v2FrameSizeNear4G", Concat({tag, frames}), {kSucceeded}, {kSucceeded}});
  }
  {
    Bytes tag = test::BuildId3v2({test::TextFrame("TIT2", "Title")}, {4, 0, {}, 0, false});
    PutSyncSafe(tag, 14, 0x0FFFFF);  // a 2.4 frame running past the tag
    cases.push_back({"Id3v24FramePastTheTag", Concat({tag, frames}), {STATUS_ID3V2_TAG_FORMAT},
                     {kSucceeded}});
  }
  {
    const Bytes extended = {0xFF, 0xFF, 0xFF, 0xF0};
    const Bytes tag =
        test::BuildId3v2({test::TextFrame("TIT2", "T")}, {3, 0x40, extended, 0, false});
    cases.push_back({"Id3v2ExtendedHeaderNear4G", Concat({tag, frames}), {STATUS_ID3V2_TAG_FORMAT},
                     {kSucceeded}});
  }
  {
    Bytes tag = test::BuildId3v2({test::TextFrame("TIT2", "T")}, {4, 0, {}, 0, true});
    tag[tag.size() - 10] = 'X';  // the footer is not "3DI"
    cases.push_back({"Id3v24FooterMissing", Concat({tag, frames}), {STATUS_ID3V2_TAG_FORMAT},
                     {kSucceeded}});
  }
  {
    // The ID3v2 tag claims everything up to the middle of the ID3v1 trailer.
    const Bytes id3v1 = Id3v1();
    Bytes tag = TitleTag();
    PutSyncSafe(tag, 6, uint32_t(tag.size() - 10 + frames.size() + 64));
    cases.push_back({"Id3v2EndingInsideId3v1", Concat({tag, frames, id3v1}),
                     {STATUS_ID3V2_TAG_FORMAT, STATUS_FILE_HAS_NO_MEDIA_DATA},
                     {STATUS_FILE_HAS_NO_MEDIA_DATA}});
  }
  {
    // An APE tag at the end whose one item begins in the ID3v2 padding.
    const Bytes id3v2 = TitleTag(40);
    const size_t item_at = id3v2.size() - 30;
    Bytes source = Concat({id3v2, frames});
    const size_t value_at = item_at + 8 + 2;
    const Bytes footer = test::ApeBlockBytes(2000, uint32_t(source.size() - item_at + 32), 1, 0);
    PutU32LE(source, item_at, uint32_t(source.size() - value_at));
    PutU32LE(source, item_at + 4, 0);
    source[item_at + 8] = 'K';
    source[item_at + 9] = 0;
    source = Concat({source, footer});
    cases.push_back({"ApeTagBeginningInsideId3v2", source, {STATUS_FILE_HAS_NO_MEDIA_DATA},
                     {STATUS_FILE_HAS_NO_MEDIA_DATA}});
  }
  {
    Bytes ape = test::BuildApe({{"Key", "Value"}});
    PutU32LE(ape, ape.size() - 32 + 12, 0x3FFFFF);  // tag size 4 MiB - 1: before the file
    cases.push_back({"ApeSizeBeforeStartOfFile", Concat({frames, ape}),
                     {kSucceeded, STATUS_APE_TAIL_TAG_FORMAT},
                     {kSucceeded}});
  }
  {
    Bytes ape = test::BuildApe({{"Key", "Value"}});
    PutU32LE(ape, ape.size() - 32 + 16, 65536);  // item count far above the one present
    cases.push_back({"ApeItemCountAboveItems", Concat({frames, ape, Id3v1()}),
                     {STATUS_FRAME_HEADER_INVALID, STATUS_APE_TAIL_TAG_FORMAT},
                     {STATUS_FRAME_HEADER_INVALID, kSucceeded}});
  }
  {
    Bytes ape = test::BuildApe({{"Key", "Value"}});
    ape[8 + 3] = 'X';  // the key's zero byte
    ape[8 + 4] = 'X';
    cases.push_back({"ApeKeyWithoutZeroByte", Concat({frames, ape}),
                     {kSucceeded, STATUS_APE_TAIL_TAG_FORMAT},
                     {kSucceeded}});
  }
  {
    Bytes ape = test::BuildApe({{"Key", "Value"}});
    PutU32LE(ape, 0, 0x3FFFFF);  // value length past the footer
    cases.push_back({"ApeValueLengthPastTheTag", Concat({frames, ape}),
                     {kSucceeded, STATUS_APE_TAIL_TAG_FORMAT},
                     {kSucceeded}});
  }
  {
    Bytes ape = test::BuildApe({{"Key", "Value"}}, 2000, true);
    PutU32LE(ape, 12, 0xFFFFFFF0);  // header size near 2^32: no header
    PutU32LE(ape, ape.size() - 32 + 12, 31);  // footer size below its own length
    cases.push_back({"ApeSizesOutOfRange", Concat({frames, ape}), {kSucceeded}, {kSucceeded}});
  }
  {
    Bytes source = frames;
    test::AppendBytes(source, "TAG");
    test::AppendZeros(source, 60);  // a trailer cut short
    cases.push_back({"Id3v1CutShort", source, {kSucceeded}, {kSucceeded}});
  }
  {
    Bytes source;
    test::AppendBytes(source, "TFRM");
    cases.push_back({"FrameHeaderCutShort", source, {STATUS_FILE_BROKEN}, {STATUS_FILE_BROKEN}});
  }
  cases.push_back({"EmptySource", Bytes(), {STATUS_FILE_HAS_NO_MEDIA_DATA},
                   {STATUS_FILE_HAS_NO_MEDIA_DATA}});
  return cases;
}

TEST_F(HostileTagsTest, EveryCaseEndsWithAnAllowedStatusAndKeepsTheSource) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    const auto endings = RunBoth(c.source);
    EXPECT_EQ(c.kept.count(endings.first), 1u) << "kept: " << std::hex << endings.first;
    EXPECT_EQ(c.left_out.count(endings.second), 1u) << "left out: " << std::hex << endings.second;
  }
}

// --- Seeded mutator ------------------------------------------------------

struct Seed {
  Bytes source;
  uint32_t layout_flags;
  std::vector<std::pair<size_t, size_t>> tags;  // [start, end) of each tag
};

std::vector<Seed> Seeds() {
  const uint32_t kDefault = ID3V2_HEAD | APE_TAIL | ID3V1_TAIL | STREAM_TO_END;
  const Bytes frames = Frames();
  std::vector<Seed> seeds;
  auto add = [&](uint32_t flags, const Bytes& head, const Bytes& tail_ape, const Bytes& tail) {
    Seed seed{Concat({head, frames, tail_ape, tail}), flags, {}};
    const size_t ape_at = head.size() + frames.size();
    if (!head.empty()) seed.tags.push_back({0, head.size()});
    if (!tail_ape.empty()) seed.tags.push_back({ape_at, ape_at + tail_ape.size()});
    if (!tail.empty()) seed.tags.push_back({seed.source.size() - tail.size(), seed.source.size()});
    seeds.push_back(seed);
  };
  const std::vector<test::ApeItem> items = {{"Artist", "Someone"}, {"Year", "2001"}};
  add(kDefault, TitleTag(12), test::BuildApe(items), Id3v1());
  add(kDefault, test::BuildId3v2({test::TextFrame("TT2", "AB")}, {2, 0, {}, 4, false}),
      test::BuildApe(items, 1000, true), Id3v1());
  add(kDefault,
      test::BuildId3v2({{"TIT2", {3, 'U', 0xC3, 0xA9}}, test::TextFrame("TPE1", "B")},
                       {4, 0x40, {0, 0, 0, 6, 1, 0}, 5, true}),
      Bytes(), test::BuildApe(items));
  add(APE_HEAD | APE_TAIL | STREAM_TO_END, test::BuildApe(items, 2000, true),
      test::BuildApe(items, 1000, false), Bytes());
  return seeds;
}

// Values that sit on the edges of the tag views' checks.
const uint32_t kEdgeValues[] = {0,        1,          9,          10,         31,
                                32,       33,         2000,       2001,       65536,
                                65537,    0x3FFFFF,   0x400000,   0x7F7F7F7F, 0x80000000,
                                0xFFFFFFF0, 0xFFFFFFFF};

void Mutate(std::mt19937& random, const Seed& seed, Bytes& bytes) {
  auto pick = [&](size_t n) {
    return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random));
  };
  auto position = [&]() {
    if (!seed.tags.empty() && pick(10) < 8) {
      const auto& tag = seed.tags[pick(seed.tags.size())];
      return std::min(tag.first + pick(tag.second - tag.first), bytes.size() - 1);
    }
    return pick(bytes.size());
  };
  const size_t rounds = 1 + pick(4);
  for (size_t round = 0; round < rounds && !bytes.empty(); ++round) {
    switch (pick(6)) {
      case 0:
      case 1:
        bytes[position()] = uint8_t(random());
        break;
      case 2: {  // an edge value as a 32-bit field, in either byte order
        const size_t at = position();
        if (at + 4 > bytes.size()) break;
        const uint32_t v = kEdgeValues[pick(sizeof kEdgeValues / sizeof kEdgeValues[0])];
        if (pick(2) == 0) PutU32LE(bytes, at, v); else PutU32BE(bytes, at, v);
        break;
      }
      case 3:
        bytes[position()] ^= uint8_t(1u << pick(8));
        break;
      case 4:
        bytes.resize(position());
        break;
      case 5: {
        const size_t at = position();
        bytes.insert(bytes.begin() + at, pick(48), uint8_t(random()));
        break;
      }
    }
  }
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST_F(HostileTagsTest, SeededMutationsOfTheTagFixtures) {
  const uint64_t seconds = EnvNumber("TRIMLET_FUZZ_SECONDS", 0);
  const uint64_t iterations = seconds != 0 ? ~uint64_t(0) : 300;
  const uint64_t master_seed = EnvNumber("TRIMLET_FUZZ_SEED", 20240601);
  const std::vector<Seed> seeds = Seeds();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::map<uint32_t, uint64_t> endings;
  uint64_t runs = 0;
  for (uint64_t i = 0; i < iterations; ++i) {
    if (seconds != 0 && std::chrono::steady_clock::now() >= deadline) break;
    std::mt19937 random(uint32_t(master_seed * 1000003u + i));
    const Seed& seed = seeds[random() % seeds.size()];
    Bytes source = seed.source;
    Mutate(random, seed, source);
    Factory().options.layout_flags = seed.layout_flags;
    Factory().options.recognise_anything = random() % 5 != 0;
    job_.SetSource(L"song.mp3", source);
    job_.Config().SetParseTags(random() % 2);
    job_.Config().SetBufferSize(random() % 2 == 0 ? 65536 : 4194304);
    const bool sliced = random() % 3 == 0;
    job_.Config().SetSplitStartTime(0);
    job_.Config().SetSplitEndTime(sliced ? 30 : 57600000);
    job_.Config().SetSplitStartTime(sliced ? 20 : 0);

    const test::JobResult outcome = job_.Run();
    const uint32_t ending = Ending(job_, outcome, source.size());
    ++endings[ending];
    ++runs;
    const bool allowed = ending == kSucceeded || kAllowedStatuses.count(ending) != 0;
    EXPECT_TRUE(allowed) << "iteration " << i << " ended with 0x" << std::hex << ending;
    EXPECT_EQ(test::ReadFileBytes(job_.SourcePath()), source) << "iteration " << i;
    if (HasFailure()) break;
  }
  std::string summary;
  for (const auto& [status, count] : endings) {
    char item[40];
    std::snprintf(item, sizeof item, " 0x%X:%llu", unsigned(status), (unsigned long long)count);
    summary += item;
  }
  std::printf("[ fuzz     ] seed %llu, %llu jobs; endings (status:count)%s\n",
              (unsigned long long)master_seed, (unsigned long long)runs, summary.c_str());
}

}  // namespace
