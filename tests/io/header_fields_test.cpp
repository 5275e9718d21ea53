#include "io/header_fields.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "io/clip_writer.h"
#include "io/media_reader.h"
#include "io/reader_fixture.h"
#include "support/test_support.h"

namespace {

using test::Bytes;
using test::PatternBytes;

constexpr ByteOrder kLittle = ByteOrder::LITTLE_ENDIAN_FIRST;
constexpr ByteOrder kBig = ByteOrder::BIG_ENDIAN_FIRST;

// A clip of `clip_size` pattern bytes copied from a source, its header
// fields recorded by the test at any clip position.
class HeaderFieldsTest : public ::testing::Test {
 protected:
  void CopyClip(uint64_t clip_size) {
    source_ = test::WritePatternFile(dir_, L"source.bin", clip_size);
    clip_path_ = dir_.File(L"clip.bin");
    ASSERT_TRUE(reader_.OpenSource(source_));
    ASSERT_TRUE(clip_.Create(clip_path_, &reader_));
    ASSERT_EQ(clip_.CopyFrom(reader_, clip_size), clip_size);
  }
  // The clip's bytes after Apply and Finish.
  Bytes ApplyAndRead(bool expect_ok = true) {
    EXPECT_EQ(fields_.Apply(), expect_ok);
    EXPECT_TRUE(clip_.Finish());
    return test::ReadFileBytes(clip_path_);
  }

  test::TempDir dir_;
  std::wstring source_, clip_path_;
  MediaReader reader_;
  ClipWriter clip_;
  HeaderFieldList fields_{&clip_};
};

// Each field lands at its structure's position plus its offset, in its
// width and byte order.
TEST_F(HeaderFieldsTest, FieldsLandAtTheirOffsetInTheirOrderAndWidth) {
  struct Case {
    HeaderField field;
    uint64_t structure_at;
    uint64_t value;
    Bytes written;
  };
  const Case cases[] = {
      {{4, 4, kLittle}, 100, 0x0A0B0C0D, {0x0D, 0x0C, 0x0B, 0x0A}},
      {{18, 4, kBig}, 0, 0x0A0B0C0D, {0x0A, 0x0B, 0x0C, 0x0D}},
      {{17, 5, kBig}, 8, 0x123456789A, {0x12, 0x34, 0x56, 0x78, 0x9A}},
      {{0, 8, kLittle}, 40, 0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 1}},
      {{3, 1, kBig}, 60, 0x1FF, {0xFF}},  // only the low bytes of the value
      {{0, 2, kLittle}, 0, 0xBEEF, {0xEF, 0xBE}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    MediaReader reader;
    ClipWriter clip;
    HeaderFieldList fields(&clip);
    const std::wstring source = test::WritePatternFile(dir, L"source.bin", 200);
    const std::wstring path = dir.File(L"clip.bin");
    ASSERT_TRUE(reader.OpenSource(source));
    ASSERT_TRUE(clip.Create(path, &reader));
    ASSERT_EQ(clip.CopyFrom(reader, 200), 200u);
    ASSERT_TRUE(fields.Set(fields.Record(c.field, c.structure_at), c.value));
    ASSERT_TRUE(fields.Apply());
    ASSERT_TRUE(clip.Finish());
    Bytes expected = PatternBytes(0, 200);
    std::copy(c.written.begin(), c.written.end(),
              expected.begin() + ptrdiff_t(c.structure_at + c.field.offset_bytes));
    EXPECT_EQ(test::ReadFileBytes(path), expected) << c.structure_at << "+" << c.field.offset_bytes;
  }
}

// A field is written only once it has a value, and a later value replaces
// an earlier one; a range of bytes goes in as given, in recording order.
TEST_F(HeaderFieldsTest, ValuesAndRangesInRecordingOrder) {
  CopyClip(64);
  const HeaderFieldList::Handle never_set = fields_.Record({0, 4, kLittle}, 0);
  const HeaderFieldList::Handle twice = fields_.Record({4, 4, kLittle}, 0);
  ASSERT_TRUE(fields_.Set(twice, 1));
  ASSERT_TRUE(fields_.Set(twice, 0x0A0B0C0D));
  const uint8_t range[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
  fields_.SetBytes(6, range, sizeof range);  // over the field's last two bytes
  EXPECT_TRUE(never_set.IsRecorded());
  EXPECT_EQ(fields_.RecordCount(), 3u);
  Bytes expected = PatternBytes(0, 64);
  const uint8_t field[] = {0x0D, 0x0C, 0x0B, 0x0A};
  std::copy(field, field + 4, expected.begin() + 4);
  std::copy(range, range + 6, expected.begin() + 6);
  EXPECT_EQ(ApplyAndRead(), expected);
}

// A handle that names no field of the list sets nothing; once applied, the
// list takes nothing more.
TEST_F(HeaderFieldsTest, OnlyRecordedFieldsAreSetAndOnlyBeforeApply) {
  CopyClip(32);
  EXPECT_FALSE(fields_.Set(HeaderFieldList::Handle(), 1));
  HeaderFieldList other(&clip_);
  const HeaderFieldList::Handle foreign = other.Record({0, 4, kBig}, 0);
  EXPECT_TRUE(other.Set(foreign, 7));
  EXPECT_FALSE(fields_.Set(foreign, 7));  // this list has no field yet
  EXPECT_FALSE(fields_.Record({0, 9, kBig}, 0).IsRecorded());  // wider than a value
  EXPECT_FALSE(fields_.Record({0, 0, kBig}, 0).IsRecorded());
  EXPECT_EQ(ApplyAndRead(), PatternBytes(0, 32));
  EXPECT_FALSE(fields_.Record({0, 4, kBig}, 0).IsRecorded());
  EXPECT_FALSE(fields_.Apply() && fields_.RecordCount() != 0);
}

// A patch that cannot be written fails Apply.
TEST_F(HeaderFieldsTest, FailedPatchFailsApply) {
  ClipWriter unopened;
  HeaderFieldList fields(&unopened);
  ASSERT_TRUE(fields.Set(fields.Record({0, 4, kBig}, 0), 1));
  EXPECT_FALSE(fields.Apply());
}

}  // namespace
