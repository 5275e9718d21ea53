// The tag builders of tests/support under short names, filler bytes, and a
// test base that writes a fixture to a temporary file and opens it in a
// reader.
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

namespace tagfix {

using test::Append;
using test::AppendSyncSafe;
using test::AppendText;
using test::ApeBlockBytes;
using test::ApeItemBytes;
using test::ApeTagBytes;
using test::Bytes;
using test::Id3v1Trailer;
using test::Id3v2FrameBytes;
using test::Id3v2Header;
using test::Id3v2TagBytes;
using test::kApeHasHeader;
using test::kApeIsHeader;
using test::kApeNoFooter;
using test::TextContent;

// Bytes standing in for media between the tags.
inline Bytes Filler(size_t n, uint8_t value = 0xA5) { return Bytes(n, value); }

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
    EXPECT_TRUE(test::WriteFileBytes(path, bytes));
    reader_ = std::make_unique<MediaReader>();
    EXPECT_TRUE(reader_->OpenSource(path));
    EXPECT_TRUE(reader_->Seek(int64_t(position), SeekFrom::FROM_START));
    return *reader_;
  }

  test::TempDir dir_;
  std::unique_ptr<MediaReader> reader_;
};

}  // namespace tagfix
