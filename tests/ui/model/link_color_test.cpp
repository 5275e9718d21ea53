#include "ui/model/link_color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(LinkColorTest, ReadsRedGreenBlueOrNothing) {
  struct Case {
    const wchar_t* text;
    std::optional<LinkColor> color;
  };
  const Case cases[] = {
      {L"255,0,0", MakeLinkColor(255, 0, 0)},
      {L"0,0,255", MakeLinkColor(0, 0, 255)},
      {L"12,34,56", MakeLinkColor(12, 34, 56)},
      {L" 12, +34,  56", MakeLinkColor(12, 34, 56)},  // blanks and a sign
      {L"300,256,-2", MakeLinkColor(44, 0, 254)},      // modulo 256
      {L"red,0,0", MakeLinkColor(0, 0, 0)},            // no number reads as 0
      {L",,7", MakeLinkColor(0, 0, 7)},                // empty red and green read as 0
      {L"1,2,3,4", MakeLinkColor(1, 2, 3)},            // blue is the rest: "3,4" reads 3
      {L"12,34", std::nullopt},                        // one comma
      {L"12,34,", std::nullopt},                       // empty blue
      {L"", std::nullopt},
      {L"-1,0,0", std::nullopt},  // a part that reads as -1
      {L"0,-1,0", std::nullopt},
      {L"0,0,-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLinkColor(c.text), c.color) << c.text;
}

// The registry value: a string of at most 12 characters with its end mark.
TEST(LinkColorTest, TakesOnlyAStringValueWithItsEndMark) {
  const wchar_t red[] = L"255,0,0";
  const size_t red_bytes = sizeof red;  // the end mark included
  const wchar_t longest[] = L"255,255,128";  // 11 characters and the end mark
  const wchar_t too_long[] = L"255,255,1280";
  const wchar_t no_end_mark[] = {L'1', L',', L'2', L',', L'3'};
  struct Case {
    const char* name;
    bool text_type;
    const wchar_t* data;
    size_t bytes;
    std::optional<LinkColor> color;
  };
  const Case cases[] = {
      {"string", true, red, red_bytes, MakeLinkColor(255, 0, 0)},
      {"longest", true, longest, sizeof longest, MakeLinkColor(255, 255, 128)},
      {"not a string", false, red, red_bytes, std::nullopt},
      {"odd size", true, red, red_bytes - 1, std::nullopt},
      {"no end mark", true, no_end_mark, sizeof no_end_mark, std::nullopt},
      {"too long", true, too_long, sizeof too_long, std::nullopt},
      {"empty", true, red, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinkColorFromValue(c.text_type, c.data, c.bytes), c.color) << c.name;
  }
}

}  // namespace
