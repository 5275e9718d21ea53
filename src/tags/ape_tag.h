// APE tag (versions 1000 and 2000), at the start or the end of a file.
//
// Header and footer, 32 bytes, little-endian:
//   0   8  "APETAGEX"
//   8   4  version (1000 or 2000; any value up to 2000 is accepted)
//   12  4  size: items + footer, without the header
//   16  4  item count
//   20  4  flags: bit 31 has header, bit 30 has no footer, bit 29 is header
//   24  8  reserved
// Items follow the header (see ApeItem). A tag at the start of a file is
// header, items, footer; at the end it is (header,) items, footer.
//
// A view on the reader's cursor; every operation returns with the cursor
// where it was. The reader's window
// exists (it was sought), so the looks at a header cannot fail.
#pragma once

#include <cstdint>

class MediaReader;

class ApeTag {
 public:
  static constexpr uint64_t kHeaderBytes = 32;
  static constexpr uint64_t kPreambleBytes = 8;
  static constexpr uint64_t kVersionOffsetBytes = 8;
  static constexpr uint64_t kSizeOffsetBytes = 12;
  static constexpr uint64_t kItemCountOffsetBytes = 16;
  static constexpr uint64_t kFlagsOffsetBytes = 20;
  static constexpr uint32_t kFlagHasHeader = 0x80000000u;
  static constexpr uint32_t kFlagNoFooter = 0x40000000u;
  static constexpr uint32_t kFlagIsHeader = 0x20000000u;
  // Version 1000 texts are in the ANSI code page, later ones in UTF-8.
  static constexpr uint32_t kVersion1000 = 1000;
  static constexpr uint32_t kMaxVersion = 2000;
  static constexpr uint32_t kMaxItemCount = 65536;
  // Tags with a cover picture of several megabytes are common; the bound
  // only keeps a garbage size from being taken as one.
  static constexpr uint32_t kMaxSizeBytes = uint32_t(1) << 28;

  explicit ApeTag(MediaReader& reader) : reader_(reader) {}

  // A plausible header (is_header) or footer at the cursor: "APETAGEX",
  // version up to 2000, at most 65536 items, size below 256 MiB; a header has
  // flag bit 29 set, a footer has it clear and a size of at least 32.
  [[nodiscard]] bool Check(bool is_header);
  // The tag's bytes, from its header (is_head: size + 32) or from its footer
  // (size, plus 32 when the tag has a header).
  uint64_t TotalSize(bool is_head);
  // True when all the declared items fill the items area exactly. The cursor
  // is on the header of a tag at the start (is_head) or on the footer of a
  // tag at the end. False for a tag that would reach outside the file.
  [[nodiscard]] bool ValidateItems(bool is_head);
  // One [APET] line per item, positioned at the item's key; the cursor on
  // the tag's first byte and total_size its length. Printing stops at an
  // item that breaks the item rules or runs into the footer. Gives the number
  // of characters printed. Needs a prepared scratch arena.
  int Print(uint64_t total_size);

 private:
  struct Block {
    uint32_t version;
    uint32_t size;
    uint32_t item_count;
    uint32_t flags;
  };
  // The fields of the header or footer at the cursor.
  Block ReadBlock();
  // Walks up to item_count items over [begin, end); gives the number walked
  // and sets *stop to the offset the walk reached.
  uint64_t WalkItems(uint64_t begin, uint64_t end, uint32_t item_count, uint64_t* stop);

  MediaReader& reader_;
};
