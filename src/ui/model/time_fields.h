// The value of a time box (HH:MM:SS.mmm) and the field arithmetic behind its
// keys. No window here: TimeFieldEdit (src/ui) applies these to an edit box.
//
//   0         1
//   012345678901      character positions of the 12-character text
//   hh:mm:ss.mmm
//   [0][1][2][3-]     field starts: 0, 3, 6, 9 (and 13 closes the last field)
#pragma once

#include <cstdint>
#include <string>

#include "job/time_limits.h"

enum TimeField : unsigned {
  TIME_FIELD_HOURS = 0,
  TIME_FIELD_MINUTES = 1,
  TIME_FIELD_SECONDS = 2,
  TIME_FIELD_MILLISECONDS = 3,
};

constexpr unsigned kTimeFieldCount = 4;
// Character where each field starts; entry i+1 - 1 ends field i (exclusive),
// so the separator behind a field is not selected with it.
constexpr unsigned kTimeFieldStarts[kTimeFieldCount + 1] = {0, 3, 6, 9, 13};
// Hours, minutes and seconds accept 0 to 60; milliseconds 0 to 999.
constexpr unsigned kTimeFieldLargest = 60;
constexpr unsigned kTimeTextChars = 12;
// The largest value a time box sets from milliseconds: 16 hours.
constexpr uint32_t kTimeBoxLargestSetMs = kLargestTimestampMs;

struct TimeFields {
  unsigned value[kTimeFieldCount] = {0, 0, 0, 0};  // indexed by TimeField
};

// Splits milliseconds: hours are not wrapped (16 hours give 16:00:00.000).
TimeFields TimeFieldsFromMs(uint32_t ms);
// ((hours x 60 + minutes) x 60 + seconds) x 1000 + milliseconds, modulo 2^32.
uint32_t TimeFieldsToMs(const TimeFields& fields);

// "%02u:%02u:%02u.%03u".
std::wstring FormatTimeFields(const TimeFields& fields);

// Reads the text with the pattern hh:mm:ss.mmm (up to 2, 2, 2 and 3 digits):
// every field starts at 0, and reading stops at the first field or separator
// that is not there, so "12:3" reads as 12 hours and 3 minutes.
TimeFields ReadTimeFields(const wchar_t* text);

// True for exactly the form the box keeps: 12 characters of the pattern, two
// or three digits per field, hours, minutes and seconds at most 60.
bool IsTimeText(const std::wstring& text);

// The field whose click range holds the character: i with start i <= c <
// start i+1. False past the last field (the selection then stays).
bool TimeFieldAtCharacter(unsigned character, TimeField* field);

TimeField NextTimeField(TimeField field);      // milliseconds wrap to hours
TimeField PreviousTimeField(TimeField field);  // hours wrap to milliseconds

// What the keys do to the selected field.
enum class TimeFieldChange {
  SHIFT_LEFT,   // value x 10, keeping 2 digits (milliseconds: 3)
  SHIFT_RIGHT,  // value / 10
  DIGIT,        // value x 10 + digit, keeping 2 digits (milliseconds: 3)
};

// Applies the change to one field; false (fields unchanged) when hours,
// minutes or seconds would pass 60.
bool ChangeTimeField(TimeFields* fields, TimeField field, TimeFieldChange change,
                     unsigned digit = 0);
