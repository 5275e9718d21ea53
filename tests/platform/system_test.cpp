/*
 * Checks that LocalTimeNow gives fields within calendar ranges (seconds up to 60) and that
 * SelectUserLocale returns a locale name that SelectLocale can set again.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(SystemTest, LocalTimeIsPlausible) {
  platform::LocalDateTime now = platform::LocalTimeNow();
  EXPECT_GE(now.year, 2020u);
  EXPECT_GE(now.month, 1u);
  EXPECT_LE(now.month, 12u);
  EXPECT_GE(now.day, 1u);
  EXPECT_LE(now.day, 31u);
  EXPECT_LE(now.hour, 23u);
  EXPECT_LE(now.minute, 59u);
  EXPECT_LE(now.second, 60u);
}

TEST(SystemTest, SelectUserLocaleGivesANameThatSelectsAgain) {
  // The process locale is saved first and restored at the end, so later tests keep it.
  std::string previous = std::setlocale(LC_ALL, nullptr);
  std::string name = platform::SelectUserLocale();
  EXPECT_FALSE(name.empty());
  platform::SelectLocale("C");
  platform::SelectLocale(name);
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), name);
  platform::SelectLocale(previous);
}

}  // namespace
