// The APE tag (layout in ape_tag.h and ape_item.h) of one track of an album
// image: the image's items with the track's values in place of the sheet's
// keys, which compare case-insensitively as APE keys do.
//
//   key           value
//   Title         the track's title; always the track's (none without one)
//   Artist        the track's performer
//   Album         the disc's title
//   Album Artist  the disc's performer where it is not the track's
//   Track         "n/N"; always the track's
//   Year          the date
//   Genre         the genre
//   Comment       the disc's comment
// Values are UTF-8 text items (flags 0). The tag keeps the source's version
// and whether it has a header; its other items stay as they are.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TrackTags;

class ApeTrackTag {
 public:
  // Reads the tag of `size` bytes at `tag`: header (when its flags say so),
  // items, footer. False when the footer or an item does not fit, or the
  // items do not fill the space before the footer exactly.
  [[nodiscard]] bool Load(const uint8_t* tag, uint64_t size);
  // Replaces the sheet's items; gives the values written, by key.
  std::vector<std::pair<std::string, std::wstring>> ApplyTrackTags(const TrackTags& track);
  // Header (when the source had one), items, footer.
  std::vector<uint8_t> Render() const;

 private:
  struct Item {
    uint32_t flags;
    std::string key;
    std::vector<uint8_t> value;
  };
  void Remove(const char* key);

  uint32_t version_ = 2000;
  bool has_header_ = false;
  std::vector<Item> items_;
};
