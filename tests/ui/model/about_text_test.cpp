/*
 * Checks that ComposeAboutText lays its five fields out as three lines joined by CRLF, with both
 * version columns lined up.
 */
#include "ui/model/about_text.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutTextTest, ThreeLinesWithTheVersionsLinedUp) {
  AboutVersions versions{L"Trimlet Zon Lite", L"1.2.3", L"Jul  5 2010", L"1.2.3", L"1.2.4"};
  EXPECT_EQ(ComposeAboutText(versions),
            L"Trimlet Zon Lite v1.2.3    Build (Jul  5 2010)\r\n"
            L"UI Version:   1.2.3\r\n"
            L"Core Version: 1.2.4");
}

}  // namespace
