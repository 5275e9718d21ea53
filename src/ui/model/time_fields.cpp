// The value of a time box and its field arithmetic.
#include "ui/model/time_fields.h"

#include <cwchar>

namespace {

constexpr uint32_t kMsPerHour = 3600000;
constexpr uint32_t kMsPerMinute = 60000;
constexpr uint32_t kMsPerSecond = 1000;
// kSeparators[i - 1] is the mark read before field i: two colons, then the dot before
// milliseconds.
constexpr wchar_t kSeparators[kTimeFieldCount - 1] = {L':', L':', L'.'};
// Digits read and kept per field.
constexpr unsigned kFieldDigits[kTimeFieldCount] = {2, 2, 2, 3};
// This is 10 to the power of the field's digit count, so a shifted or typed value keeps only its
// last digits.
constexpr unsigned kFieldModulus[kTimeFieldCount] = {100, 100, 100, 1000};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool WithinLimits(const TimeFields& fields) {
  for (unsigned i = TIME_FIELD_HOURS; i <= TIME_FIELD_SECONDS; ++i) {
    if (fields.value[i] > kTimeFieldLargest) return false;
  }
  return true;
}

}  // namespace

// Example: 3723004 ms gives 1, 62 % 60 = 2, 3723 % 60 = 3 and 4, that is 01:02:03.004.
TimeFields TimeFieldsFromMs(uint32_t ms) {
  TimeFields fields;
  fields.value[TIME_FIELD_HOURS] = ms / kMsPerHour;
  fields.value[TIME_FIELD_MINUTES] = ms / kMsPerMinute % 60;
  fields.value[TIME_FIELD_SECONDS] = ms / kMsPerSecond % 60;
  fields.value[TIME_FIELD_MILLISECONDS] = ms % kMsPerSecond;
  return fields;
}

uint32_t TimeFieldsToMs(const TimeFields& fields) {
  // Fields up to 60 are accepted, so 00:60:00.000 and 01:00:00.000 both give 3600000.
  uint32_t minutes = fields.value[TIME_FIELD_HOURS] * 60u + fields.value[TIME_FIELD_MINUTES];
  uint32_t seconds = minutes * 60u + fields.value[TIME_FIELD_SECONDS];
  return seconds * 1000u + fields.value[TIME_FIELD_MILLISECONDS];
}

std::wstring FormatTimeFields(const TimeFields& fields) {
  wchar_t text[32];
  std::swprintf(text, sizeof text / sizeof text[0], L"%02u:%02u:%02u.%03u",
                fields.value[TIME_FIELD_HOURS], fields.value[TIME_FIELD_MINUTES],
                fields.value[TIME_FIELD_SECONDS], fields.value[TIME_FIELD_MILLISECONDS]);
  return text;
}

TimeFields ReadTimeFields(const wchar_t* text) {
  TimeFields fields;
  const wchar_t* at = text;
  for (unsigned i = 0; i < kTimeFieldCount; ++i) {
    if (i > 0) {
      if (*at != kSeparators[i - 1]) break;
      ++at;
    }
    if (!IsDigit(*at)) break;
    unsigned value = 0;
    // "123:00" reads 12 hours, then stops where a colon belongs but '3' stands, leaving the other
    // fields 0.
    for (unsigned digits = 0; digits < kFieldDigits[i] && IsDigit(*at); ++digits, ++at) {
      value = value * 10 + static_cast<unsigned>(*at - L'0');
    }
    fields.value[i] = value;
  }
  return fields;
}

bool IsTimeText(const std::wstring& text) {
  if (text.size() != kTimeTextChars) return false;
  for (unsigned i = 0; i < kTimeFieldCount; ++i) {
    unsigned start = kTimeFieldStarts[i];
    for (unsigned c = start; c < start + kFieldDigits[i]; ++c) {
      if (!IsDigit(text[c])) return false;
    }
    if (i + 1 < kTimeFieldCount && text[start + kFieldDigits[i]] != kSeparators[i]) return false;
  }
  // The layout is right by now, so only the limit is left to fail: "00:61:00.000" is refused here.
  return WithinLimits(ReadTimeFields(text.c_str()));
}

bool TimeFieldAtCharacter(unsigned character, TimeField* field) {
  for (unsigned i = 0; i < kTimeFieldCount; ++i) {
    // The last start, 13, lets 12, the caret spot past the text, select milliseconds; the colon at
    // 2 selects hours.
    if (character >= kTimeFieldStarts[i] && character < kTimeFieldStarts[i + 1]) {
      *field = static_cast<TimeField>(i);
      return true;
    }
  }
  return false;
}

TimeField NextTimeField(TimeField field) {
  return static_cast<TimeField>((field + 1) % kTimeFieldCount);
}

TimeField PreviousTimeField(TimeField field) {
  // Adding the count before the subtraction keeps the unsigned sum from wrapping: hours give (0 +
  // 3) % 4 = 3.
  return static_cast<TimeField>((field + kTimeFieldCount - 1) % kTimeFieldCount);
}

bool ChangeTimeField(TimeFields* fields, TimeField field, TimeFieldChange change, unsigned digit) {
  TimeFields changed = *fields;
  // The change is made on a copy, so a refused one leaves *fields as it was.
  unsigned& value = changed.value[field];
  switch (change) {
    case TimeFieldChange::SHIFT_LEFT:
      value = value * 10 % kFieldModulus[field];
      break;
    case TimeFieldChange::SHIFT_RIGHT:
      value = value / 10;
      break;
    case TimeFieldChange::DIGIT:
      // Typing 3 into minutes 12 gives 123 % 100 = 23; typing 5 into 6 gives 65, which the limit
      // refuses.
      value = (value * 10 + digit) % kFieldModulus[field];
      break;
  }
  if (!WithinLimits(changed)) return false;
  *fields = changed;
  return true;
}
