/*
 * Tests the time fields behind the hh:mm:ss.mmm boxes: milliseconds to fields and text and back,
 * reading loosely typed text, the strict form check, the field under a caret position, moving
 * between fields with wraparound, and changing one field by a key. Hours, minutes and seconds may
 * each reach 60 and milliseconds 999. The change cases read their before text and format the
 * result, so they also rest on ReadTimeFields and FormatTimeFields.
 */
#include "ui/model/time_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TimeFieldsTest, MillisecondsAndTextBothWays) {
  struct Case {
    uint32_t ms;
    const wchar_t* text;
  };
  const Case cases[] = {
      {0, L"00:00:00.000"},
      {3723500, L"01:02:03.500"},
      {57600000, L"16:00:00.000"},
      {59999, L"00:00:59.999"},
  };
  // Each row is checked both ways: milliseconds to text through the fields, and text back to
  // milliseconds.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTimeFields(TimeFieldsFromMs(c.ms)), c.text) << c.ms;
    EXPECT_EQ(TimeFieldsToMs(ReadTimeFields(c.text)), c.ms) << c.ms;
  }
  // The largest text the keys can make.
  EXPECT_EQ(TimeFieldsToMs(ReadTimeFields(L"60:60:60.999")), 219660999u);
}

// Reading stops at the first field or separator that is not there; what was
// read stays.
TEST(TimeFieldsTest, TextThatDoesNotFollowThePatternReadsAsZeroFromThere) {
  struct Case {
    const wchar_t* text;
    uint32_t ms;
  };
  const Case cases[] = {
      {L"", 0},
      {L"abc", 0},
      {L"12", 12 * 3600000u},
      {L"12:3", 12 * 3600000u + 3 * 60000u},
      {L"01:02-03.004", 3600000u + 2 * 60000u},
      {L"01:02:03.4", 3723004},  // three digits are read, and ".4" is 4 ms
      {L"1:2:3.45", 3723045},
      {L"123:00:00.000", 12 * 3600000u},  // two digits, then "3" is no separator
      {L" 1:00:00.000", 0},
      {L"-1:00:00.000", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeFieldsToMs(ReadTimeFields(c.text)), c.ms) << c.text;
}

TEST(TimeFieldsTest, OnlyTheFullFormWithinTheLimitsIsATimeText) {
  const wchar_t* good[] = {L"00:00:00.000", L"16:00:00.000", L"60:60:60.999"};
  const wchar_t* bad[] = {L"",
                          L"1:00:00.000",
                          L"01:00:00.00",
                          L"01:00:00.0000",
                          L"61:00:00.000",
                          L"00:61:00.000",
                          L"00:00:61.000",
                          L"00-00:00.000",
                          L"00:00:00,000",
                          L"0a:00:00.000",
                          L"00:00:00.000 "};
  // Every field needs its full digit count, the separators must be ':', ':' and '.', and a
  // trailing blank fails.
  for (const wchar_t* text : good) EXPECT_TRUE(IsTimeText(text)) << text;
  for (const wchar_t* text : bad) EXPECT_FALSE(IsTimeText(text)) << text;
}

TEST(TimeFieldsTest, ACharacterSelectsTheFieldItBelongsTo) {
  // hh:mm:ss.mmm: a separator belongs to the field before it.
  const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, -1, -1};
  // Positions 0 to 2 give hours, 3 to 5 minutes, 6 to 8 seconds, 9 to 12 milliseconds, 12 being
  // the place after the last digit; 13 and 14 give none.
  for (unsigned c = 0; c < sizeof expected / sizeof expected[0]; ++c) {
    // Starting at minutes, an hour, second or millisecond answer can only pass if the call writes
    // the field.
    TimeField field = TIME_FIELD_MINUTES;
    bool found = TimeFieldAtCharacter(c, &field);
    EXPECT_EQ(found ? static_cast<int>(field) : -1, expected[c]) << c;
  }
}

TEST(TimeFieldsTest, LeftAndRightWrapAround) {
  EXPECT_EQ(NextTimeField(TIME_FIELD_MILLISECONDS), TIME_FIELD_HOURS);
  EXPECT_EQ(NextTimeField(TIME_FIELD_HOURS), TIME_FIELD_MINUTES);
  EXPECT_EQ(PreviousTimeField(TIME_FIELD_HOURS), TIME_FIELD_MILLISECONDS);
  EXPECT_EQ(PreviousTimeField(TIME_FIELD_SECONDS), TIME_FIELD_MINUTES);
}

struct ChangeCase {
  const wchar_t* before;
  TimeField field;
  TimeFieldChange change;
  unsigned digit;
  const wchar_t* after;  // the same as before when the change is dropped
};

class ChangeTimeFieldTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeTimeFieldTest, ChangesOneFieldWithinItsLimits) {
  const ChangeCase& c = GetParam();
  TimeFields fields = ReadTimeFields(c.before);
  // changed must be true exactly when the formatted text differs, so a dropped change reports
  // false.
  bool changed = ChangeTimeField(&fields, c.field, c.change, c.digit);
  EXPECT_EQ(FormatTimeFields(fields), c.after);
  EXPECT_EQ(changed, std::wstring(c.before) != c.after);
}

constexpr auto kLeft = TimeFieldChange::SHIFT_LEFT;
constexpr auto kRight = TimeFieldChange::SHIFT_RIGHT;
constexpr auto kDigit = TimeFieldChange::DIGIT;

// DIGIT appends the digit and keeps two digits (three for milliseconds): 01 with 6 gives 16, 123
// with 4 gives 1234 % 1000 = 234. SHIFT_LEFT multiplies by ten the same way and SHIFT_RIGHT
// divides by ten. A result over the field's limit, as 67 hours or 593 % 100 = 93 seconds, is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChangeTimeFieldTest,
    ::testing::Values(
        ChangeCase{L"00:00:00.000", TIME_FIELD_HOURS, kDigit, 1, L"01:00:00.000"},
        ChangeCase{L"01:00:00.000", TIME_FIELD_HOURS, kDigit, 6, L"16:00:00.000"},
        ChangeCase{L"16:00:00.000", TIME_FIELD_HOURS, kDigit, 7, L"16:00:00.000"},  // 67 > 60
        ChangeCase{L"06:00:00.000", TIME_FIELD_HOURS, kDigit, 0, L"60:00:00.000"},  // 60 is kept
        ChangeCase{L"16:00:00.000", TIME_FIELD_HOURS, kLeft, 0, L"60:00:00.000"},
        ChangeCase{L"60:00:00.000", TIME_FIELD_HOURS, kLeft, 0, L"00:00:00.000"},  // 600 % 100
        ChangeCase{L"16:00:00.000", TIME_FIELD_HOURS, kRight, 0, L"01:00:00.000"},
        ChangeCase{L"01:00:00.000", TIME_FIELD_HOURS, kRight, 0, L"00:00:00.000"},
        ChangeCase{L"00:00:00.123", TIME_FIELD_MILLISECONDS, kDigit, 4, L"00:00:00.234"},
        ChangeCase{L"00:00:00.999", TIME_FIELD_MILLISECONDS, kLeft, 0, L"00:00:00.990"},
        ChangeCase{L"00:00:00.999", TIME_FIELD_MILLISECONDS, kRight, 0, L"00:00:00.099"},
        ChangeCase{L"00:07:00.000", TIME_FIELD_MINUTES, kLeft, 0, L"00:07:00.000"},   // 70 > 60
        ChangeCase{L"00:00:59.000", TIME_FIELD_SECONDS, kDigit, 3, L"00:00:59.000"},  // 93
        ChangeCase{L"00:00:05.000", TIME_FIELD_SECONDS, kDigit, 9, L"00:00:59.000"}));

}  // namespace
