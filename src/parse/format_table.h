// The formats the system knows by name and extension, and the flag sets
// over them that the format selection (run/parser_selection.h) works with.
#pragma once

#include <cstdint>

using FormatId = uint32_t;

enum : FormatId {
  FORMAT_NONE = 0,
  FORMAT_REALAUDIO = 1,
  FORMAT_MPEG_AUDIO = 2,
  FORMAT_ADTS_AAC = 3,
  FORMAT_WAVE = 9,
  FORMAT_FLAC = 18,
  FORMAT_END = 0xFFFFFFFF,
};

struct FormatTableRow {
  FormatId id;
  const wchar_t* display_name;    // none for some rows
  const wchar_t* extension_list;  // ".ext;" items, lower case
};

// The 36 rows, ended by a row with id FORMAT_END.
extern const FormatTableRow kFormatTable[];
constexpr unsigned kFormatTableRows = 36;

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
