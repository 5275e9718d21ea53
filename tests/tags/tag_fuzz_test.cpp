// Seeded random mutations of the tag fixtures, driven through every tag
// view at the places the pipeline looks for tags. The views must neither
// crash, read outside the reader's window, loop without end, nor leave the
// cursor anywhere but where they found it.
//
// The normal run is short and deterministic. For a long run set
// TRIMLET_FUZZ_ITERATIONS (and TRIMLET_FUZZ_SEED for another sequence),
// preferably in a sanitizer build.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/file.h"
#include "tags/ape_tag.h"
#include "tags/id3v1_tag.h"
#include "tags/id3v2_tag.h"
#include "tag_fixtures.h"

namespace {

using test::Append;
using test::Bytes;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

Bytes Id3v2Body(uint8_t version) {
  const std::string id = version == 2 ? "TT2" : "TIT2";
  const std::string id2 = version == 2 ? "TP1" : "TPE1";
  Bytes body = test::Id3v2FrameBytes(version, id, test::TextContent(3, "Title text"));
  Append(body, test::Id3v2FrameBytes(version, id2, {0x01, 0xFF, 0xFE, 'A', 0, 'b', 0}));
  Append(body, test::Id3v2FrameBytes(version, id, {}));
  return body;
}

Bytes ApeItems() {
  Bytes items = test::ApeItemBytes("Title", "Song");
  Append(items, test::ApeItemBytes("Artist", "\xC3\xA9t\xC3\xA9"));
  Append(items, test::ApeItemBytes("Year", "2001"));
  return items;
}

// Whole files as the pipeline meets them: tags before and after some media.
std::vector<Bytes> Corpus() {
  std::vector<Bytes> corpus;
  const Bytes trailer = test::Id3v1Trailer("Title", "Artist", "Album", "1999", "Note", 3, 12);
  {
    Bytes f = test::Id3v2TagBytes(3, 0, Id3v2Body(3), 16);
    Append(f, test::Filler(200));
    Append(f, test::ApeTagBytes(2000, ApeItems(), 3, true));
    Append(f, trailer);
    corpus.push_back(f);
  }
  {
    Bytes body;
    test::AppendSyncSafe(body, 6);
    Append(body, {0x01, 0x00});
    Append(body, Id3v2Body(4));
    Bytes f = test::Id3v2TagBytes(4, 0x50, body, 8);
    Append(f, test::Filler(100));
    Append(f, test::ApeTagBytes(1000, ApeItems(), 3, false));
    corpus.push_back(f);
  }
  {
    Bytes body;
    test::AppendU32BE(body, 6);
    Append(body, Bytes(6, 0));
    Append(body, Id3v2Body(3));
    Bytes f = test::Id3v2TagBytes(3, 0x40, body, 0);
    Append(f, test::Id3v2TagBytes(2, 0, Id3v2Body(2), 4));  // a tag right after a tag
    Append(f, test::Filler(50));
    Append(f, test::Id3v1Trailer("", "", "", "", std::string(30, 'c'), -1, 255));
    corpus.push_back(f);
  }
  {
    Bytes f = test::ApeTagBytes(2000, ApeItems(), 3, true);
    Append(f, test::Filler(64));
    Append(f, test::ApeTagBytes(2000, ApeItems(), 3, true, false));
    corpus.push_back(f);
  }
  {
    // Media longer than the smallest window, so that the walks cross fills.
    Bytes f = test::Id3v2TagBytes(3, 0, Id3v2Body(3), 70000);
    Append(f, test::Filler(1000));
    Append(f, test::ApeTagBytes(2000, ApeItems(), 3, true));
    Append(f, trailer);
    corpus.push_back(f);
  }
  return corpus;
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  uint32_t Below(uint64_t n) { return n ? uint32_t(random_() % n) : 0; }

  void Mutate(Bytes& bytes) {
    const uint32_t count = 1 + Below(4);
    for (uint32_t i = 0; i < count && !bytes.empty(); ++i) MutateOnce(bytes);
  }

 private:
  uint32_t InterestingWord(const Bytes& bytes) {
    const uint32_t words[] = {0,          1,          9,           10,          31,
                              32,         33,         0x7F,        0x80,        0x3FFFFF,
                              0x400000,   0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF0u,
                              0x7F7F7F7F, 65536,      65537,       1000,        2000,
                              uint32_t(bytes.size()), uint32_t(bytes.size() + 1),
                              uint32_t(random_())};
    return words[Below(sizeof words / sizeof words[0])];
  }

  void MutateOnce(Bytes& bytes) {
    const size_t at = Below(bytes.size());
    switch (Below(7)) {
      case 0:  // one bit
        bytes[at] ^= uint8_t(1u << Below(8));
        break;
      case 1: {  // one byte to a boundary value
        const uint8_t values[] = {0x00, 0x01, 0x03, 0x04, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF};
        bytes[at] = values[Below(sizeof values)];
        break;
      }
      case 2: {  // a 32-bit field, either byte order
        const uint32_t word = InterestingWord(bytes);
        const bool big_endian = Below(2) == 0;
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) {
          const unsigned shift = big_endian ? 24 - 8 * unsigned(k) : 8 * unsigned(k);
          bytes[at + k] = uint8_t(word >> shift);
        }
        break;
      }
      case 3:  // cut the file
        bytes.resize(at);
        break;
      case 4: {  // drop a run of bytes
        const size_t n = 1 + Below(std::min<size_t>(64, bytes.size() - at));
        bytes.erase(bytes.begin() + at, bytes.begin() + at + n);
        break;
      }
      case 5: {  // copy a run elsewhere: tags inside tags, repeated headers
        const size_t from = Below(bytes.size());
        const size_t n = 1 + Below(std::min<size_t>(160, bytes.size() - from));
        const Bytes run(bytes.begin() + from, bytes.begin() + from + n);
        bytes.insert(bytes.begin() + at, run.begin(), run.end());
        break;
      }
      default:  // a size byte that is not synchsafe
        bytes[at] |= 0x80;
        break;
    }
  }

  std::mt19937 random_;
};

// Every view at one cursor position; each operation must come back there.
void DriveAt(MediaReader& reader, uint64_t position, Mutator& mutator) {
  reader.SeekTo(position);
  Id3v1Tag id3v1(reader);
  if (id3v1.Check() && id3v1.IsValid()) id3v1.Print();
  ASSERT_EQ(reader.Position(), position);

  // The verdicts do not matter here, only that each view survives the bytes
  // and comes back to the cursor.
  Id3v2Tag id3v2(reader);
  (void)id3v2.Check();
  const uint64_t id3v2_size = id3v2.TotalSize();
  (void)id3v2.ValidateFrames();
  ASSERT_EQ(reader.Position(), position);
  id3v2.Print(id3v2_size);
  id3v2.Print(mutator.Below(uint64_t(1) << 31));
  ASSERT_EQ(reader.Position(), position);

  ApeTag ape(reader);
  for (bool head : {true, false}) {
    (void)ape.Check(head);
    const uint64_t size = ape.TotalSize(head);
    (void)ape.ValidateItems(head);
    ASSERT_EQ(reader.Position(), position);
    ape.Print(size);
    ASSERT_EQ(reader.Position(), position);
  }
}

void DriveFile(MediaReader& reader, uint64_t size, Mutator& mutator) {
  // The places the pipeline looks: the start, the end's footer and trailer,
  // a footer in front of a trailer; plus a few anywhere.
  const uint64_t from_end[] = {32, 128, 160};
  std::vector<uint64_t> positions = {0};
  for (uint64_t back : from_end) {
    if (size >= back) positions.push_back(size - back);
  }
  for (int i = 0; i < 3; ++i) positions.push_back(mutator.Below(size + 1));
  for (uint64_t position : positions) {
    DriveAt(reader, position, mutator);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(TagFuzzTest, MutatedTagsAreSurvived) {
  ASSERT_TRUE(ScratchArena::Prepare());
  const uint64_t iterations = EnvNumber("TRIMLET_FUZZ_ITERATIONS", 2000);
  const uint32_t seed = uint32_t(EnvNumber("TRIMLET_FUZZ_SEED", 20240611));
  const std::vector<Bytes> corpus = Corpus();
  Mutator mutator(seed);
  test::TempDir dir;
  const std::wstring path = dir.File(L"mutated.bin");
  test::ConsoleCapture capture;
  const auto began = std::chrono::steady_clock::now();

  for (uint64_t i = 0; i < iterations; ++i) {
    Bytes bytes = corpus[i % corpus.size()];
    mutator.Mutate(bytes);
    ASSERT_TRUE(test::WriteFileBytes(path, bytes));
    MediaReader reader;
    // Mostly the smallest window, so that looks cross refills; now and then
    // the default one.
    if (i % 16 != 0) {
      ASSERT_TRUE(reader.SetBufferSize(MediaReader::kMinimumBufferSize));
    }
    ASSERT_TRUE(reader.OpenSource(path));
    DriveFile(reader, bytes.size(), mutator);
    ASSERT_FALSE(HasFatalFailure()) << "iteration " << i << " of seed " << seed;
    // NOTE: a fresh file each time; truncating a written file costs far more
    // than removing it on some file systems.
    reader.Close();
    ASSERT_TRUE(platform::RemoveFile(path));
    EXPECT_TRUE(capture.Errors().empty()) << "iteration " << i;
    capture.Clear();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("tag fuzz: %llu iterations, seed %u, %.1f s\n", (unsigned long long)iterations, seed,
              seconds);
  ScratchArena::Release();
}

}  // namespace
