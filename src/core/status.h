// Status codes, the process-wide last-status slot and the composed error text.
//
// A status code is 32 bits:  ffffffff ffffffff ssssssss gggggggg
//   f: family (0 for generic codes, 0x01PP for format parser PP)
//   s: sub-code (0 means "generic code g, qualified by the family")
//   g: generic code
// A failing core operation sets the status, composes the error text once with
// ReportError and returns false; callers pass the false on without reporting.
#pragma once

#include <cstdint>

using StatusCode = uint32_t;

// Generic codes (bits 0 to 7) and the codes of the job spine.
enum : StatusCode {
  STATUS_NO_ERROR = 0x00,
  STATUS_FILE_FORMAT = 0x01,
  STATUS_FIX_FILE_DATA = 0x03,
  STATUS_NO_MEDIA_DATA_TO_WRITE = 0x04,
  STATUS_VERSION_NOT_SUPPORTED = 0x08,
  STATUS_FOURCC_NOT_SUPPORTED = 0x09,
  STATUS_NOT_IMPLEMENTED = 0x0D,
  STATUS_FRAME_HEADER_INVALID = 0x10,
  STATUS_CHUNK_HEADER_INVALID = 0x11,
  STATUS_RIFF_HEADER_INVALID = 0x12,
  STATUS_PACKET_HEADER_INVALID = 0x13,
  STATUS_FILE_HEADER_INVALID = 0x15,
  STATUS_UNKNOWN_CHUNK_TYPE = 0x1F,
  STATUS_PRINT_BUFFER_ALLOCATE = 0x21,
  STATUS_BELOW_MINIMUM_MEMORY = 0x22,
  STATUS_FILE_OPEN = 0x24,
  STATUS_FILE_CREATE = 0x25,
  STATUS_READ_FILE = 0x26,
  STATUS_FILE_OPEN_OR_READ = 0x27,
  STATUS_UNEXPECTED_END_OF_FILE = 0x28,
  STATUS_CLOSE_FILE = 0x29,
  STATUS_FILE_BROKEN = 0x2A,
  STATUS_LOAD_MEDIA_FILE = 0x2D,
  STATUS_FIX_FORMAT = 0x30,
  STATUS_FIX_FILE = 0x31,
  STATUS_CHECK_SUM = 0x32,
  STATUS_ID3V1_TAG_FORMAT = 0x40,
  STATUS_ID3V2_TAG_FORMAT = 0x41,
  STATUS_APE_HEAD_TAG_FORMAT = 0x42,
  STATUS_APE_TAIL_TAG_FORMAT = 0x43,
  STATUS_WAVE_FORMAT_HEADER = 0x48,
  STATUS_WAVE_DATA_CHUNK_NOT_FOUND = 0x49,
  STATUS_FILE_HAS_NO_MEDIA_DATA = 0x50,
  STATUS_USER_CANCEL = 0xF0,
  STATUS_CONFIG_CREATE = 0x100,
  STATUS_CONTROL_CREATE = 0x101,
  STATUS_PARSER_CREATE = 0x102,
  STATUS_UNSUPPORTED_FORMAT = 0x103,
  STATUS_INCLUDE_LIST = 0x104,  // no message row: prints "can't match..."
  STATUS_EXCLUDE_LIST = 0x105,  // no message row
  STATUS_UNMATCHED = 0xFFFFFFFF,
};

// Families of the format parsers: OR one with a generic code or a sub-code.
enum : StatusCode {
  FAMILY_AAC = 0x01010000,
  FAMILY_FLAC = 0x01070000,
  FAMILY_MPEG = 0x01080000,
  FAMILY_REALAUDIO = 0x010A0000,
  FAMILY_WAVE = 0x010C0000,
};

// The two prefixes that ReportError is called with. The position takes an
// unsigned long long: at least eight digits, more past 4 GiB.
#define TRIMLET_POSITION_PREFIX L"0x%08llX: ERROR: [0x%08X]"
#define TRIMLET_STATUS_PREFIX L"ERROR: [0x%08X]"

// Size of the error text buffer, in characters, terminator included.
constexpr unsigned kErrorTextChars = 256;

void SetLastStatus(StatusCode code);
StatusCode GetLastStatus();

// The message of `code` by the table lookup: the whole code is the key when
// any sub-code bit is set, else only the generic code.
const wchar_t* StatusMessageOf(StatusCode code);
// The message of the current last status.
const wchar_t* StatusMessage();

// Composes the error text: the formatted prefix (cut to fit), then the
// message of the current last status, at most 255 characters in all. Prints
// nothing and never fails.
void ReportError(const wchar_t* prefix_format, ...);

// Appends formatted text to the composed error text (a detail after the
// message, such as the system's reason), as far as it fits.
void AppendErrorText(const wchar_t* format, ...);

// The last composed text, or the current status message when none was
// composed yet in this process.
const wchar_t* LastErrorText();

// The failure idiom with the position prefix: SetLastStatus(code), then
// ReportError(TRIMLET_POSITION_PREFIX, position, code).
// Always returns false so that a caller can write `return Fail(...)`.
bool FailAt(uint64_t position, StatusCode code);

// The failure idiom with the status-only prefix; returns false.
bool FailStatus(StatusCode code);

// Pass a false on without reporting again.
#define RCHECK(expr)   \
  do {                 \
    if (!(expr))       \
      return false;    \
  } while (0)
