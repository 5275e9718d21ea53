// The LIST chunk of list type "INFO" (RIFF, "INFO list chunk"), held to be
// rewritten for one track of an album image:
//
//   0  4  "LIST"
//   4  4  size, little-endian: the bytes after this field
//   8  4  "INFO"
//   then sub-chunks: id (4), size (4, little-endian), the text with its
//   terminating zero, a zero pad byte after an odd size
//
// The track's values go into INAM (title), IART (performer), IPRD (album),
// ITRK (track number), ICRD (date), IGNR (genre) and ICMT (comment), in
// place of the source's of the same id; the source's INAM and ITRK always
// go, the other sub-chunks stay. A value is written in the system's ANSI
// code page when every character has a byte there, else in UTF-8 (the
// list has no field that says which; readers that assume the code page
// show such a value mangled, which no code page could hold anyway).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TrackTags;

class RiffInfoList {
 public:
  static constexpr uint64_t kHeaderBytes = 8;    // "LIST" and size
  static constexpr uint64_t kListTypeBytes = 4;  // "INFO"
  static constexpr uint64_t kSubChunkHeaderBytes = 8;

  struct SubChunk {
    std::string id;          // four characters
    std::vector<uint8_t> data;  // the text and its zero, no pad byte
  };

  // True when the chunk body `body` (after the LIST header) is of type
  // "INFO".
  static bool IsInfoList(const uint8_t* body, uint64_t size);

  // Reads the sub-chunks of a LIST body of type INFO; those after one that
  // runs past the body are not kept.
  void Load(const uint8_t* body, uint64_t size);
  // Drops the sub-chunks the track replaces and appends its own; gives the
  // values written, by id, for the console.
  std::vector<std::pair<std::string, std::wstring>> ApplyTrackTags(const TrackTags& track);
  // The whole chunk, header and pad bytes included (always of even size).
  std::vector<uint8_t> Render() const;

 private:
  void Remove(const char* id);

  std::vector<SubChunk> sub_chunks_;
};
