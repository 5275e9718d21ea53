/*
 * Builds version 2000 APE tags byte by byte as strings, loads them into ApeTrackTag and compares
 * what Render gives with a tag built from the expected items. The first test applies one track's
 * TrackTags to a whole-album tag and expects the header kept or left off as the source had it. The
 * second expects Load to refuse tags whose items do not exactly fill their declared size.
 */
#include "tags/ape_track_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/track_tags.h"

namespace {

// An item: value length, flags (0), key and its zero, value.
std::string Item(const std::string& key, const std::string& value) {
  std::string out;
  // Writes the value length and then the flags word, each as four bytes least significant first,
  // so a value "Band" puts 04 00 00 00 00 00 00 00 before the key.
  for (uint32_t n : {uint32_t(value.size()), 0u})
    for (int i = 0; i < 4; ++i) out += char((n >> (8 * i)) & 0xFF);
  return out + key + '\0' + value;
}

std::string U32(uint32_t n) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += char((n >> (8 * i)) & 0xFF);
  return out;
}

// A version 2000 tag of the items: header (when asked), items, footer.
std::string Tag(const std::vector<std::string>& items, bool header) {
  std::string body;
  for (const std::string& item : items) body += item;
  // The size counts the items and the 32-byte footer but not the header: the single 15-byte item
  // of Tag({Item("Title", "x")}) gives 47.
  const uint32_t size = uint32_t(body.size() + 32);
  // 0x80000000 in both blocks says a header is present; 0x20000000, added on the header only,
  // marks that block as the header.
  const uint32_t flags = header ? 0x80000000u : 0u;
  auto block = [&](bool is_header) {
    return "APETAGEX" + U32(2000) + U32(size) + U32(uint32_t(items.size())) +
           U32(flags | (is_header ? 0x20000000u : 0u)) + std::string(8, '\0');
  };
  return (header ? block(true) : std::string()) + body + block(false);
}

TEST(ApeTrackTagTest, TheTrackReplacesTheSheetsKeysInAnyCase) {
  // TITLE, Artist and track are replaced although their case differs from the keys the track
  // writes, while MyField and Year keep their order ahead of the appended items.
  const std::vector<std::string> image = {Item("TITLE", "Whole Album"), Item("Artist", "Band"),
                                          Item("MyField", "keep me"), Item("track", "1"),
                                          Item("Year", "1990")};
  TrackTags guest;
  guest.title = L"Caf\u00e9";
  guest.performer = L"Guest";
  guest.album_performer = L"Band";
  guest.number = 2;
  guest.total = 3;
  // With no title and the album performer equal to the performer, the rendered tag has no Title
  // and no Album Artist item, and Track is just "4".
  TrackTags bare;
  bare.performer = L"Band";
  bare.album_performer = L"Band";
  bare.number = 4;
  const struct {
    const char* name;
    bool header;
    TrackTags track;
    std::vector<std::string> expected;
  } cases[] = {
      {"a guest, with a header", true, guest,
       {Item("MyField", "keep me"), Item("Year", "1990"), Item("Title", "Caf\xC3\xA9"),
        Item("Artist", "Guest"), Item("Album Artist", "Band"), Item("Track", "2/3")}},
      {"no title, no header", false, bare,
       {Item("MyField", "keep me"), Item("Year", "1990"), Item("Artist", "Band"),
        Item("Track", "4")}},
  };
  for (const auto& c : cases) {
    const std::string source = Tag(image, c.header);
    ApeTrackTag tag;
    ASSERT_TRUE(tag.Load(reinterpret_cast<const uint8_t*>(source.data()), source.size())) << c.name;
    tag.ApplyTrackTags(c.track);
    const std::vector<uint8_t> rendered = tag.Render();
    EXPECT_EQ(std::string(rendered.begin(), rendered.end()), Tag(c.expected, c.header)) << c.name;
  }
}

TEST(ApeTrackTagTest, RefusesATagWhoseItemsDoNotFit) {
  const std::string good = Tag({Item("Title", "x")}, false);
  std::string long_value = good;
  // With no header, byte 0 is the low byte of the first item's value length, so 1 becomes 100 and
  // the value runs far past the footer.
  long_value[0] = 100;  // the value runs into the footer
  // Length 1, flags 0, then "Titlex" with no zero byte, 14 bytes in all, so the key runs into the
  // footer.
  const std::string no_key_end = Tag({std::string("\x01\0\0\0\0\0\0\0Titlex", 14)}, false);
  const struct {
    const char* name;
    std::string tag;
  } cases[] = {
      {"one byte short", good.substr(1)},
      {"a byte between the items and the footer",
       good.substr(0, good.size() - 32) + '\0' + good.substr(good.size() - 32)},
      {"a value past the items", long_value},
      {"a key without its zero", no_key_end},
      {"no footer", good.substr(0, good.size() - 32)},
  };
  for (const auto& c : cases) {
    ApeTrackTag tag;
    EXPECT_FALSE(tag.Load(reinterpret_cast<const uint8_t*>(c.tag.data()), c.tag.size())) << c.name;
  }
}

}  // namespace
