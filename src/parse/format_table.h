// The formats the system knows by name and extension, and the flag sets
// over them that the format selection (run/parser_selection.h) works with.
#pragma once

#include <cstdint>

using FormatId = uint32_t;

// The five formats with a parser, then those known only by name (they take
// part in the include and exclude lists; a source of one of them is not
// supported).
enum : FormatId {
  FORMAT_NONE = 0,
  FORMAT_REALAUDIO = 1,
  FORMAT_MPEG_AUDIO = 2,
  FORMAT_ADTS_AAC = 3,
  FORMAT_WAVE = 9,
  FORMAT_FLAC = 18,
  FORMAT_AC3 = 4,
  FORMAT_DTS = 5,
  FORMAT_MUSEPACK = 6,
  FORMAT_AIFF = 7,
  FORMAT_SUN_AUDIO = 8,
  FORMAT_MONKEY_AUDIO = 10,
  FORMAT_TTA = 11,
  FORMAT_WAVPACK = 12,
  FORMAT_SHORTEN = 13,
  FORMAT_TAK = 14,
  FORMAT_OPTIMFROG = 15,
  FORMAT_KEXIS = 16,
  FORMAT_BONK = 17,
  FORMAT_LPAC = 19,
  FORMAT_LOSSLESS_AUDIO = 20,
  FORMAT_RKAU = 21,
  FORMAT_CREATIVE_VOICE = 22,
  FORMAT_TWINVQ = 23,
  FORMAT_OPENMG = 24,
  FORMAT_AVR = 25,
  FORMAT_REAL_MEDIA = 26,
  FORMAT_FLASH_VIDEO = 28,
  FORMAT_AVI = 29,
  FORMAT_ASF = 30,
  FORMAT_MATROSKA = 32,
  FORMAT_SMACKER = 33,
  FORMAT_BINK = 34,
  FORMAT_MIDI = 35,
  FORMAT_END = 0xFFFFFFFF,
};

struct FormatTableRow {
  FormatId id;
  const wchar_t* display_name;    // none for some rows
  const wchar_t* extension_list;  // ".ext;" items, lower case
};

// The 34 rows, one per format, ended by a row with id FORMAT_END.
extern const FormatTableRow kFormatTable[];
constexpr unsigned kFormatTableRows = 34;

// The display name of the first row with the id, or none.
const wchar_t* FormatDisplayName(FormatId id);

// Flags over the table rows, allocated at the first use.
class FormatSet {
 public:
  static constexpr unsigned kFlagBytes = 64;

  FormatSet() = default;
  ~FormatSet();
  FormatSet(const FormatSet&) = delete;
  FormatSet& operator=(const FormatSet&) = delete;

  // Parse an extension list ("all;" flags every row); false at the first
  // item that no row contains (earlier items stay applied). No list: true.
  bool AddList(const wchar_t* list);
  bool RemoveList(const wchar_t* list);
  unsigned Count() const;
  // The id of the k-th flagged row in table order, or FORMAT_END.
  FormatId NthId(unsigned k) const;

 private:
  bool ParseList(const wchar_t* list, uint8_t value);
  uint8_t* flags_ = nullptr;
};
