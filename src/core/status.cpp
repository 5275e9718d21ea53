// The message table, the last-status slot and the composed error text.
#include "core/status.h"

#include <cstdarg>
#include <cwchar>

#include "platform/text.h"

namespace {

// One row of the message table. The walk in StatusMessageOf compares code with its key and returns
// message.
struct StatusRow {
  StatusCode code;
  const wchar_t* message;
};

// Generic codes first, then the format families; the last row ends the walk.
// NOTE: the message of 0x010C0100 begins with a blank.
constexpr StatusRow kMessages[] = {
    {0x00000000, L"no error!"},
    {0x00000001, L"file format error!"},
    {0x00000003, L"fix file data failed!"},
    {0x00000004, L"no media data to write!"},
    {0x00000008, L"version not support!"},
    {0x00000009, L"FOURCC not support!"},
    {0x0000000D, L"function not implement!"},
    {0x00000010, L"frame header invalid!"},
    {0x00000011, L"chunk header invalid!"},
    {0x00000012, L"RIFF header invalid!"},
    {0x00000013, L"packet header invalid!"},
    {0x00000015, L"file header invalid!"},
    {0x0000001F, L"unknown chunk type!"},
    {0x00000021, L"print buffer allocate failed!"},
    {0x00000022, L"less the minimum memory size!"},
    {0x00000024, L"file can't be opened!"},
    {0x00000025, L"file can't be created!"},
    {0x00000026, L"read file failed!"},
    {0x00000027, L"file open or read failed!"},
    {0x00000028, L"unexcepted end of file!"},
    {0x00000029, L"close file failed!"},
    {0x0000002A, L"file is broken!"},
    {0x0000002D, L"load media file to memory failed!"},
    {0x00000030, L"fix format can't be set!"},
    {0x00000031, L"fix file failed!"},
    {0x00000032, L"check sum error!"},
    {0x00000040, L"ID3v1 TAG format error!"},
    {0x00000041, L"ID3v2 TAG format error!"},
    {0x00000042, L"APE Head TAG format error!"},
    {0x00000043, L"APE Tail TAG format error!"},
    {0x00000048, L"wave format header error!"},
    {0x00000049, L"wave data chunk not found!"},
    {0x00000050, L"file has no media data!"},
    {0x000000F0, L"user cancel!"},
    {0x00000100, L"config create failed!"},
    {0x00000101, L"control create failed!"},
    {0x00000102, L"parser create failed!"},
    {0x00000103, L"unsupport file format!"},
    {0x01030100, L"FORM chunk header error!"},
    {0x01030101, L"COMM chunk header error!"},
    {0x01030102, L"FVER chunk header error!"},
    {0x01030103, L"COMT chunk header error!"},
    {0x01040100, L"seek table record error!"},
    {0x01040101, L"file descriptor error!"},
    {0x01070100, L"missing next frame!"},
    {0x01070101, L"invalid meta-data block!"},
    {0x01070102, L"stream-info meta error!"},
    {0x01070103, L"vorbis comment meta error!"},
    {0x01070104, L"unsupport meta data type!"},
    {0x01070105, L"lose samples!"},
    {0x01070106, L"length of utf-8 format error!"},
    {0x01090100, L"stream v7 file header error!"},
    {0x01090110, L"stream v8 file header error!"},
    {0x010A0100, L"footer chunk header error!"},
    {0x010A0101, L"stream property error!"},
    {0x010C0100, L" fmt chunk header error!"},
    {0x010D0100, L"meta sub-block error!"},
    {0x010D0101, L"total samples error!"},
    {0x010E0100, L"invalid header size!"},
    {0x010E0101, L"chunk header error!"},
    {0x010E0102, L"COMM chunk header error!"},
    {0x010E0103, L"DSIZ chunk header error!"},
    {0x010E0104, L"DATA chunk header error!"},
    {0x010F0100, L"sound data block header error!"},
    {0x010F0101, L"sound continue block header error!"},
    {0x010F0102, L"extended block header error!"},
    {0x010F0103, L"new type block header error!"},
    {0x010F0104, L"unknown block type!"},
    {0x010F0105, L"unknown compress type!"},
    {0x010F0106, L"can't map compress back!"},
    {0x01100100, L"ea3 tag format error!"},
    {0x01100101, L"EA3 chunk header error!"},
    {0x01100102, L"encrypted audio dara!"},
    {0x01100103, L"mp3 codec unsupported!"},
    {0x01110100, L"meta-data block header error!"},
    {0x01110101, L"unsupport meta-data type!"},
    {0x01110102, L"stream info meta-data error!"},
    {0x01110103, L"missing next frame!"},
    {0x01110104, L"last frame info meta-data error!"},
    {0x01110105, L"not support info frame!"},
    {0x02030100, L"meta packet header error!"},
    {0x02040100, L"lose packet!"},
    {0xFFFFFFFF, L"can't match the error message!"},
};

// Bits 8 to 15 are the sub-code. When any of them is set the whole code is the lookup key;
// otherwise only bits 0 to 7 are.
constexpr StatusCode kSubCodeMask = 0x0000FF00;
constexpr StatusCode kGenericCodeMask = 0x000000FF;

// The single process-wide status. StatusMessage reads it, and ReportError reads it through
// StatusMessage. It starts at no error.
StatusCode last_status = STATUS_NO_ERROR;
// Zero-filled at start, so LastErrorText falls back to the status message until some text has been
// written here.
wchar_t error_text[kErrorTextChars] = {};

}  // namespace

void SetLastStatus(StatusCode code) { last_status = code; }

StatusCode GetLastStatus() { return last_status; }

// For 0x01010010 the sub-code bits are 0, so the key is 0x10 and the message is "frame header
// invalid!". For 0x01070105 the whole code is the key. For 0x104 bit 8 is set, no row matches and
// the walk ends on the last row.
const wchar_t* StatusMessageOf(StatusCode code) {
  // A generic code is looked up without its family.
  StatusCode key = (code & kSubCodeMask) ? code : (code & kGenericCodeMask);
  const StatusRow* row = kMessages;
  while (row->code != STATUS_UNMATCHED && row->code != key) ++row;
  return row->message;
}

const wchar_t* StatusMessage() { return StatusMessageOf(last_status); }

// Replaces any earlier text, since the prefix is formatted from the start of the buffer. The
// message appended is that of the current last status, so SetLastStatus has to come first.
void ReportError(const wchar_t* prefix_format, ...) {
  va_list args;
  va_start(args, prefix_format);
  size_t n = platform::FormatWideV(error_text, kErrorTextChars, prefix_format, args);
  va_end(args);
  // The message gets what is left, two characters short of the buffer.
  const wchar_t* message = StatusMessage();
  // n is taken as the prefix length. The prefix "ERROR: [0x01010010]" has 19 characters, so room
  // is 254 - 19 = 235 and the message starts at index 19. When n reaches 254 or more, no message
  // is copied.
  size_t room = n < kErrorTextChars - 2 ? kErrorTextChars - 2 - n : 0;
  size_t i = 0;
  for (; i < room && message[i] != 0; ++i) error_text[n + i] = message[i];
  // Ends the text right after the copied part of the message, which room may have cut short.
  error_text[n + i] = 0;
  // Forces the last slot to 0 whatever the formatter left there.
  error_text[kErrorTextChars - 1] = 0;
}

void AppendErrorText(const wchar_t* format, ...) {
  // The scan stops at index 255 at most. The append then starts at the current end of the text, or
  // at the last slot when no terminator comes earlier.
  size_t n = 0;
  while (n < kErrorTextChars - 1 && error_text[n] != 0) ++n;
  va_list args;
  va_start(args, format);
  platform::FormatWideV(error_text + n, kErrorTextChars - n, format, args);
  va_end(args);
  error_text[kErrorTextChars - 1] = 0;
}

// Before any text has been composed, this returns the message of whatever status is current at the
// call.
const wchar_t* LastErrorText() { return error_text[0] != 0 ? error_text : StatusMessage(); }

bool FailAt(uint64_t position, StatusCode code) {
  // Must run before ReportError, which takes its message from the last status. The same code is
  // also printed in the prefix as eight hex digits.
  SetLastStatus(code);
  // NOTE: a position past 4 GiB is printed whole, not as its low 32 bits.
  ReportError(TRIMLET_POSITION_PREFIX, static_cast<unsigned long long>(position),
              static_cast<unsigned>(code));
  return false;
}

// Follows the same order as FailAt but with the prefix that has no position, giving for example
// "ERROR: [0x01010010]frame header invalid!".
bool FailStatus(StatusCode code) {
  SetLastStatus(code);
  ReportError(TRIMLET_STATUS_PREFIX, static_cast<unsigned>(code));
  return false;
}
