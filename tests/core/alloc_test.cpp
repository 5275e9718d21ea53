/*
 * Checks that AllocZeroed returns all-zero blocks that FreeZeroed takes back, null included, and
 * that zero or huge sizes give null.
 */
#include "core/alloc.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(AllocTest, GivesZeroFilledBlocks) {
  auto* block = static_cast<unsigned char*>(AllocZeroed(4096));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(block[i], 0);
  FreeZeroed(block);
  FreeZeroed(nullptr);
}

TEST(AllocTest, RefusesZeroAndHugeSizesSilently) {
  test::ConsoleCapture capture;
  EXPECT_EQ(AllocZeroed(0), nullptr);
  EXPECT_EQ(AllocZeroed(0x7FFFFFFFu), nullptr);
  EXPECT_EQ(AllocZeroed(~size_t(0)), nullptr);
  // The capture proves that a refused size prints nothing to either stream.
  EXPECT_TRUE(capture.Errors().empty());
  EXPECT_TRUE(capture.Info().empty());
}

}  // namespace
