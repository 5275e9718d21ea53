/*
 * Tests how a LIST/INFO chunk is loaded, merged with a track's tags and rendered back. Sub, List
 * and Body build byte images by hand, so both the input and the expected output are exact bytes.
 * Each case runs the same order of calls: IsInfoList on the body, then Load, ApplyTrackTags and
 * Render. The expected chunks show what ApplyTrackTags does: sub-chunks it does not write keep
 * their order, and the track's tags follow them.
 */
#include "formats/wave/riff_info_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/track_tags.h"

namespace {

// A sub-chunk: id, size (little-endian), the text with its zero, a pad byte
// after an odd size.
std::string Sub(const std::string& id, const std::string& text) {
  // Example: "Lavf" becomes 5 data bytes, an odd size, so the sub-chunk is 8 + 5 + 1 pad = 14
  // bytes.
  const std::string data = text + '\0';
  const uint32_t n = uint32_t(data.size());
  // Only the low 16 bits of the size are written and the top two bytes are zero, which is enough
  // for these short texts.
  std::string out = id + char(n & 0xFF) + char((n >> 8) & 0xFF) + '\0' + '\0' + data;
  if (n % 2 != 0) out += '\0';
  return out;
}

// A LIST chunk of type INFO holding the sub-chunks.
std::string List(const std::string& subs) {
  // The size counts the "INFO" type and the sub-chunks, but not the 8-byte LIST header.
  const uint32_t n = uint32_t(4 + subs.size());
  return "LIST" + std::string(1, char(n & 0xFF)) + char((n >> 8) & 0xFF) + '\0' + '\0' + "INFO" +
         subs;
}

std::vector<uint8_t> Body(const std::string& list) {
  // Drops "LIST" and its size, so the body starts at "INFO", which is the form IsInfoList and Load
  // take.
  return std::vector<uint8_t>(list.begin() + 8, list.end());
}

TEST(RiffInfoListTest, TheTrackReplacesItsSubChunksAndTheRestStays) {
  // The image's list: its title, an artist, the encoder and a comment.
  const std::string image =
      List(Sub("INAM", "Whole Album") + Sub("IART", "Someone") + Sub("ISFT", "Lavf") +
           Sub("ICMT", "old") + Sub("ITRK", "1"));
  TrackTags full;
  // The expected bytes store é as the single byte 0xE9, while the snowman below has no single-byte
  // form and is stored as UTF-8.
  full.title = L"Caf\u00e9";
  full.performer = L"Band \u2603";  // no code page byte: UTF-8
  full.album = L"Album";
  full.date = L"1994";
  full.genre = L"Rock";
  full.comment = L"new";
  full.number = 12;
  TrackTags bare;
  bare.number = 3;
  const struct {
    const char* name;
    TrackTags track;
    std::string expected;
  } cases[] = {
      {"every value", full,
       List(Sub("ISFT", "Lavf") + Sub("INAM", "Caf\xE9") + Sub("IART", "Band \xE2\x98\x83") +
            Sub("IPRD", "Album") + Sub("ICRD", "1994") + Sub("IGNR", "Rock") +
            Sub("ICMT", "new") + Sub("ITRK", "12"))},
      {"a number only: the image's title goes, its artist and comment stay", bare,
       List(Sub("IART", "Someone") + Sub("ISFT", "Lavf") + Sub("ICMT", "old") + Sub("ITRK", "3"))},
  };
  for (const auto& c : cases) {
    RiffInfoList list;
    const std::vector<uint8_t> body = Body(image);
    ASSERT_TRUE(RiffInfoList::IsInfoList(body.data(), body.size())) << c.name;
    list.Load(body.data(), body.size());
    list.ApplyTrackTags(c.track);
    const std::vector<uint8_t> chunk = list.Render();
    EXPECT_EQ(std::string(chunk.begin(), chunk.end()), c.expected) << c.name;
    EXPECT_EQ(chunk.size() % 2, 0u) << c.name;
  }
}

TEST(RiffInfoListTest, KeepsTheSubChunksBeforeOneThatRunsPastTheList) {
  std::string image = List(Sub("ISFT", "Lavf") + Sub("ICOP", "me"));
  // "me\0" is 3 bytes plus a pad byte; cutting 2 leaves the declared size 3 running one byte past
  // the body.
  image.resize(image.size() - 2);  // the last text one byte short (and no pad)
  const std::vector<uint8_t> body = Body(image);
  RiffInfoList list;
  list.Load(body.data(), body.size());
  TrackTags track;
  track.number = 1;
  list.ApplyTrackTags(track);
  const std::vector<uint8_t> chunk = list.Render();
  EXPECT_EQ(std::string(chunk.begin(), chunk.end()), List(Sub("ISFT", "Lavf") + Sub("ITRK", "1")));
  const std::vector<uint8_t> other = {'a', 'd', 't', 'l'};
  EXPECT_FALSE(RiffInfoList::IsInfoList(other.data(), other.size()));
  // Three bytes cannot hold the four-byte list type.
  EXPECT_FALSE(RiffInfoList::IsInfoList(other.data(), 3));
}

}  // namespace
