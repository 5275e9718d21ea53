// APE tag (versions 1000 and 2000), at the start or the end of a file.
//
// Header and footer, 32 bytes, little-endian:
//   0   8  "APETAGEX"
//   8   4  version
//   12  4  size: items + footer, without the header
//   16  4  item count
//   20  4  flags: bit 31 has header, bit 30 has no footer, bit 29 is header
//   24  8  reserved
// Item: value length (4), flags (4), key (printable ASCII, zero-ended), value.
//
// A view on the reader's cursor; every operation returns with the cursor
// where it was.
#pragma once

#include <cstdint>

class MediaReader;

class ApeTag {
 public:
  static constexpr uint64_t kHeaderBytes = 32;
  static constexpr uint64_t kVersionOffsetBytes = 8;
  static constexpr uint64_t kSizeOffsetBytes = 12;
  static constexpr uint64_t kItemCountOffsetBytes = 16;
  static constexpr uint64_t kFlagsOffsetBytes = 20;
  static constexpr uint32_t kFlagHasHeader = 0x80000000u;
  static constexpr uint32_t kFlagNoFooter = 0x40000000u;
  static constexpr uint32_t kFlagIsHeader = 0x20000000u;
  static constexpr uint32_t kMaxVersion = 2000;
  static constexpr uint32_t kMaxItemCount = 65536;
  static constexpr uint32_t kMaxSizeBytes = 4194304;

  explicit ApeTag(MediaReader& reader) : reader_(reader) {}

  // A plausible header (is_header) or footer at the cursor.
  bool Check(bool is_header);
  // The tag's bytes: from its header (is_head) or its footer.
  uint64_t TotalSize(bool is_head);
  // True when the item walk fills the items area exactly.
  bool ValidateItems(bool is_head);
  // One [APET] line per item; the cursor on the tag's first byte.
  int Print(uint64_t total_size);

 private:
  MediaReader& reader_;
};
