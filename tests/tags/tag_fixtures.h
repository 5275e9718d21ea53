// The base of the tag view tests: writes a fixture (built with
// support/tag_bytes.h) to a temporary file and opens it in a reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scratch_text.h"
#include "io/media_reader.h"
#include "support/tag_bytes.h"
#include "support/test_support.h"

namespace test {

// Writes fixtures to a temporary file and opens them in a reader; prepares
// the scratch arena the printers need.
class TagTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ScratchArena::Prepare()); }
  void TearDown() override {
    reader_.reset();
    ScratchArena::Release();
  }

  // Opens `bytes` as the source with the cursor at `position`.
  MediaReader& Open(const Bytes& bytes, uint64_t position = 0) {
    reader_.reset();  // the old source is closed before its file is written again
    const std::wstring path = dir_.File(L"fixture.bin");
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    reader_ = std::make_unique<MediaReader>();
    EXPECT_TRUE(reader_->OpenSource(path));
    EXPECT_TRUE(reader_->Seek(int64_t(position), SeekFrom::FROM_START));
    return *reader_;
  }

  TempDir dir_;
  std::unique_ptr<MediaReader> reader_;
};

}  // namespace test
