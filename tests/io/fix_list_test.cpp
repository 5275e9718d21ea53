/*
 * Tests for FixList, which records header fields of a clip while it is copied and patches their
 * values into the clip after the copy. A template chosen by format id supplies each field's
 * offset, width and byte order. MarkField and SetField record a field relative to a clip position,
 * and set operations pick records by a name suffix. Apply runs only once the rest of the clip is
 * copied and before Finish. The last two tests check the template table through FindFixTemplate.
 */
#include "io/fix_list.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "io/clip_writer.h"
#include "io/media_reader.h"
#include "io/reader_fixture.h"
#include "support/test_support.h"

namespace {

using test::Bytes;
using test::PatternBytes;

// Format ids passed to SelectTemplate and FindFixTemplate.
constexpr uint32_t kRealAudio = 1;
constexpr uint32_t kMpegAudio = 2;
constexpr uint32_t kWave = 9;
constexpr uint32_t kFlac = 18;
constexpr uint32_t kRealMedia = 26;

// A clip of `clip_size` pattern bytes copied from a source: the first
// `clip_at` now, so that fields are recorded there, the rest when the list
// is applied.
class FixListTest : public ::testing::Test {
 protected:
  // After this, the clip's position is `clip_at`, which is where MarkField and SetFieldHere record
  // a field.
  void CopyClip(uint64_t clip_size, uint64_t clip_at) {
    source_ = test::WritePatternFile(dir_, L"source.bin", clip_size);
    clip_path_ = dir_.File(L"clip.bin");
    ASSERT_TRUE(reader_.OpenSource(source_));
    ASSERT_TRUE(clip_.Create(clip_path_, &reader_));
    // CopyFrom returns the count actually copied, so a short source would leave fields recorded at
    // the wrong position.
    ASSERT_EQ(clip_.CopyFrom(reader_, clip_at), clip_at);
  }
  // The clip's bytes after Apply and Finish.
  Bytes ApplyAndRead(bool expect_ok = true) {
    (void)clip_.CopyFrom(reader_, reader_.FileSize() - reader_.Position());
    // The rest of the source is copied first, because a field can lie in bytes not yet written:
    // riff_size marked at 100 lands at 104.
    EXPECT_EQ(fixes_.Apply(), expect_ok);
    // Finish comes after Apply so that the patched bytes are part of the closed file.
    EXPECT_TRUE(clip_.Finish());
    return test::ReadFileBytes(clip_path_);
  }

  test::TempDir dir_;
  std::wstring source_, clip_path_;
  MediaReader reader_;
  ClipWriter clip_;
  // Declared after `clip_`, so it is constructed after the writer it points to.
  FixList fixes_{&clip_};
};

TEST_F(FixListTest, WaveRiffSizeIsLittleEndianAtFour) {
  CopyClip(200, 100);
  ASSERT_TRUE(fixes_.SelectTemplate(kWave));
  EXPECT_TRUE(fixes_.MarkField(L"riff_size"));
  // The record sits at 100 + 4 = 104 and is little-endian, so 0x78 goes first.
  EXPECT_TRUE(fixes_.SetFieldHere(L"riff_size_^", 0x12345678));
  Bytes expected = PatternBytes(0, 200);
  expected[104] = 0x78;
  expected[105] = 0x56;
  expected[106] = 0x34;
  expected[107] = 0x12;
  EXPECT_EQ(ApplyAndRead(), expected);
}

TEST_F(FixListTest, FlacTotalSampleIsFiveBytesBigEndianAtSeventeen) {
  CopyClip(64, 8);
  ASSERT_TRUE(fixes_.SelectTemplate(kFlac));
  // Marked at 8 with offset 17, the five big-endian bytes fill 25 to 29.
  EXPECT_TRUE(fixes_.MarkField(L"total_sample"));
  EXPECT_TRUE(fixes_.SetFieldHere(L"total_sample_^", 0x0123456789ull));
  Bytes expected = PatternBytes(0, 64);
  const uint8_t field[] = {0x01, 0x23, 0x45, 0x67, 0x89};
  std::copy(field, field + 5, expected.begin() + 25);
  EXPECT_EQ(ApplyAndRead(), expected);
}

TEST_F(FixListTest, WiderValuesLoseTheirHighBytes) {
  CopyClip(64, 0);
  ASSERT_TRUE(fixes_.SelectTemplate(kWave));
  // The third argument is the position: 10 plus the row's offset 4 gives 14.
  EXPECT_TRUE(fixes_.SetField(L"data_size", 0, 10));
  // 0x100000005 keeps its low four bytes only: 05 00 00 00.
  EXPECT_TRUE(fixes_.SetField(L"data_size_^", 0x100000005ull, 0));
  // Choosing another template keeps the records made under the first one, and both are written.
  ASSERT_TRUE(fixes_.SelectTemplate(kRealAudio));
  EXPECT_TRUE(fixes_.SetField(L"data_size_v3", 0, 30));  // 4 bytes big-endian at 48
  EXPECT_TRUE(fixes_.SetField(L"data_size_v3_^", 0xAB01020304ull, 0));
  Bytes expected = PatternBytes(0, 64);
  const uint8_t little[] = {0x05, 0, 0, 0};
  const uint8_t big[] = {0x01, 0x02, 0x03, 0x04};
  std::copy(little, little + 4, expected.begin() + 14);
  std::copy(big, big + 4, expected.begin() + 48);
  EXPECT_EQ(ApplyAndRead(), expected);
}

TEST_F(FixListTest, SuffixesChooseTheRecords) {
  ASSERT_TRUE(fixes_.SelectTemplate(kWave));
  // Recording by plain name leaves FIX_SET clear. The offset is 100 + 4 = 104 here and 204 on the
  // next line.
  ASSERT_TRUE(fixes_.SetField(L"data_size", 0, 100));
  ASSERT_TRUE(fixes_.SetField(L"data_size", 0, 200));
  const auto& records = fixes_.Records();

  EXPECT_TRUE(fixes_.SetField(L"data_size_^", 7, 0));  // the later one only
  EXPECT_EQ(records[0].flags & FIX_SET, 0u);
  EXPECT_EQ(records[1].flags & FIX_SET, FIX_SET);
  EXPECT_EQ(records[1].value, 7u);
  EXPECT_EQ(records[1].offset, 204u);

  EXPECT_TRUE(fixes_.SetField(L"data_size_*", 9, 0));  // both
  EXPECT_EQ(records[0].value, 9u);
  EXPECT_EQ(records[1].value, 9u);
  EXPECT_EQ(records[0].flags & FIX_SET, FIX_SET);

  // No template row failed to match; the list simply holds no riff_size record.
  EXPECT_FALSE(fixes_.SetField(L"riff_size_^", 1, 0));  // nothing recorded by that name
  EXPECT_FALSE(fixes_.SetField(L"data_size_<", 1, 0));  // every one already set
  EXPECT_FALSE(fixes_.SetField(L"unknown", 0, 0));
  // Empty names and a bare suffix match no row and record nothing, so the count stays two.
  EXPECT_FALSE(fixes_.SetField(L"", 0, 0));
  EXPECT_FALSE(fixes_.SetField(L"^", 0, 0));
  EXPECT_EQ(records.size(), 2u);
}

TEST_F(FixListTest, SetLastUnsetTakesTheNewestUnsetRecordInTurn) {
  ASSERT_TRUE(fixes_.SelectTemplate(kWave));
  ASSERT_TRUE(fixes_.SetField(L"data_size", 0, 100));
  ASSERT_TRUE(fixes_.SetField(L"data_size", 0, 200));
  // The first "_<" takes the newest unset record, index 1, so index 0 receives the second value
  // and the third call finds none left.
  EXPECT_TRUE(fixes_.SetField(L"data_size_<", 1, 0));
  EXPECT_TRUE(fixes_.SetField(L"data_size_<", 2, 0));
  EXPECT_FALSE(fixes_.SetField(L"data_size_<", 3, 0));
  EXPECT_EQ(fixes_.Records()[1].value, 1u);
  EXPECT_EQ(fixes_.Records()[0].value, 2u);
}

// Exact matches stop at the end of the name or an index "[...]"; the loose
// match of "_<" and of the sums takes any name that begins with the prefix.
TEST_F(FixListTest, ExactAndLooseNameMatches) {
  ASSERT_TRUE(fixes_.SelectTemplate(kRealMedia));
  // The bracketed index is part of the name, yet "duration_*" still matches both records exactly.
  ASSERT_TRUE(fixes_.SetField(L"duration[MDPR]", 0, 0));
  ASSERT_TRUE(fixes_.SetField(L"duration[PROP]", 0, 100));
  ASSERT_TRUE(fixes_.SetField(L"num_packets_$", 0, 200));
  const auto& records = fixes_.Records();
  EXPECT_TRUE(fixes_.SetField(L"duration_*", 5, 0));
  EXPECT_EQ(records[0].value, 5u);
  EXPECT_EQ(records[1].value, 5u);
  EXPECT_FALSE(fixes_.SetField(L"num_packets_^", 1, 0));  // "_$" follows the prefix
  EXPECT_TRUE(fixes_.SetField(L"num_packets_<", 1, 0));   // loose
  EXPECT_EQ(records[2].value, 1u);
  // A shorter prefix is no exact match for "duration".
  EXPECT_FALSE(fixes_.SetField(L"durat_^", 1, 0));
}

// "name_$" becomes the sum of every record beginning with "name"; it is
// written only when a set operation gave it its flag.
TEST_F(FixListTest, SumRecordsAddUpTheirPrefix) {
  CopyClip(300, 0);
  ASSERT_TRUE(fixes_.SelectTemplate(kRealMedia));
  // The row offset is 10, so positions 0 and 100 give 10 and 110. The sum row's offset of 26 puts
  // it at 226.
  ASSERT_TRUE(fixes_.SetField(L"num_packets", 0, 0));    // at 10
  ASSERT_TRUE(fixes_.SetField(L"num_packets", 0, 100));  // at 110
  ASSERT_TRUE(fixes_.SetField(L"num_packets_$", 0, 200));  // at 226
  // Each record gets 0x01000005, so the sum is 0x0200000A, written big-endian.
  ASSERT_TRUE(fixes_.SetField(L"num_packets_*", 0x01000005, 0));
  // The value 0xFFFF is discarded: only the flag is taken, and Apply writes the sum.
  ASSERT_TRUE(fixes_.SetField(L"num_packets_$_^", 0xFFFF, 0));  // flag only
  Bytes expected = PatternBytes(0, 300);
  const uint8_t each[] = {0x01, 0x00, 0x00, 0x05};
  const uint8_t sum[] = {0x02, 0x00, 0x00, 0x0A};
  std::copy(each, each + 4, expected.begin() + 10);
  std::copy(each, each + 4, expected.begin() + 110);
  std::copy(sum, sum + 4, expected.begin() + 226);
  EXPECT_EQ(ApplyAndRead(), expected);
}

TEST_F(FixListTest, UnsetSumIsNotWritten) {
  CopyClip(300, 0);
  ASSERT_TRUE(fixes_.SelectTemplate(kRealMedia));
  // The value 3 is stored but the record is not flagged as set, so nothing is written.
  ASSERT_TRUE(fixes_.SetField(L"num_packets", 3, 0));
  ASSERT_TRUE(fixes_.SetField(L"num_packets_$", 0, 200));
  EXPECT_EQ(ApplyAndRead(), PatternBytes(0, 300));
}

TEST_F(FixListTest, LaterSetWins) {
  CopyClip(16, 0);
  ASSERT_TRUE(fixes_.SelectTemplate(kWave));
  ASSERT_TRUE(fixes_.MarkField(L"riff_size"));
  ASSERT_TRUE(fixes_.SetFieldHere(L"riff_size_^", 1));
  // The second value replaces the first in the same record, so only 0x0A0B0C0D appears.
  ASSERT_TRUE(fixes_.SetFieldHere(L"riff_size_^", 0x0A0B0C0D));
  Bytes expected = PatternBytes(0, 16);
  const uint8_t field[] = {0x0D, 0x0C, 0x0B, 0x0A};
  std::copy(field, field + 4, expected.begin() + 4);
  EXPECT_EQ(ApplyAndRead(), expected);
}

TEST_F(FixListTest, ApplyWithNothingSetWritesNothing) {
  CopyClip(32, 0);
  // With no template there are no records, and Apply succeeds without writing.
  EXPECT_EQ(ApplyAndRead(), PatternBytes(0, 32));  // no template, no records

  // A second list over the same writer, which is created again over the same clip path.
  FixList unset(&clip_);
  ASSERT_TRUE(reader_.OpenSource(source_));
  ASSERT_TRUE(clip_.Create(clip_path_, &reader_));
  ASSERT_EQ(clip_.CopyFrom(reader_, 32), 32u);
  ASSERT_TRUE(unset.SelectTemplate(kWave));
  // A marked field that is never set is left alone, and Apply still reports success.
  ASSERT_TRUE(unset.MarkField(L"riff_size"));
  EXPECT_TRUE(unset.Apply());
  EXPECT_TRUE(clip_.Finish());
  EXPECT_EQ(test::ReadFileBytes(clip_path_), PatternBytes(0, 32));
}

TEST_F(FixListTest, TemplateSelection) {
  // Format 16 has no template, so the list stays without one and MarkField fails.
  EXPECT_FALSE(fixes_.SelectTemplate(16));
  EXPECT_FALSE(fixes_.MarkField(L"riff_size"));  // still no template
  // The MPEG audio template has neither the WAVE nor the FLAC field names.
  ASSERT_TRUE(fixes_.SelectTemplate(kMpegAudio));
  EXPECT_FALSE(fixes_.MarkField(L"riff_size"));
  EXPECT_FALSE(fixes_.MarkField(L"total_sample"));
  EXPECT_TRUE(fixes_.Records().empty());
  EXPECT_FALSE(fixes_.SelectTemplate(0xFFFFFFFF));
  // An empty list applies successfully.
  EXPECT_TRUE(fixes_.Apply());
}

TEST_F(FixListTest, FailedWriteEmptiesTheList) {
  ASSERT_TRUE(fixes_.SelectTemplate(kWave));
  // No CopyClip was called, so the writer has no file and the write in Apply fails.
  ASSERT_TRUE(fixes_.SetField(L"riff_size", 1, 0));
  ASSERT_TRUE(fixes_.SetField(L"riff_size_^", 1, 0));
  EXPECT_FALSE(fixes_.Apply());  // no clip to write to
  EXPECT_TRUE(fixes_.Records().empty());
  // After a failed Apply the list is emptied and refuses any new record.
  EXPECT_FALSE(fixes_.MarkField(L"riff_size"));  // the list takes no more
}

// Every FormatId from 0 to 39 has a template but 16, 17 and 31; every
// template ends, and its widths are 1 to 8 bytes.
TEST(FixTemplateTableTest, EveryFormatHasATemplateThatEnds) {
  size_t rows = 0;
  // The loop runs to 40 so that the first id past the table is also checked as missing.
  for (uint32_t id = 0; id <= 40; ++id) {
    const FixTemplateRow* tmpl = FindFixTemplate(id);
    bool missing = id == 16 || id == 17 || id == 31 || id == 40;
    ASSERT_EQ(tmpl == nullptr, missing) << id;
    if (tmpl == nullptr) continue;
    // A row with an empty name ends a template, and `rows` counts the rows of every template.
    for (; tmpl->name[0] != L'\0'; ++tmpl, ++rows) {
      EXPECT_GE(tmpl->width, 1u) << id;
      EXPECT_LE(tmpl->width, 8u) << id;
    }
    // The terminating row carries kFixTemplateEnd as its offset.
    EXPECT_EQ(tmpl->offset, kFixTemplateEnd);
  }
  // 68 rows, the six WAVE rows of RF64 clips and the bext TimeReference, and
  // the MPEG audio header frame's bytes.
  EXPECT_EQ(rows, 75u);
}

TEST(FixTemplateTableTest, RowsOfOtherFormats) {
  struct Case {
    uint32_t id;
    const wchar_t* name;
    uint64_t offset, value, width;
    uint32_t flags;
  };
  const Case cases[] = {
      {7, L"sample_frames", 10, 0, 4, 0},
      {15, L"total_sample", 8, 0, 6, FIX_LITTLE_ENDIAN},
      {22, L"data_size", 1, 0, 3, FIX_LITTLE_ENDIAN},
      {26, L"num_streams", 46, 0, 2, 0},
      {26, L"index_section", 0, 0, 4, FIX_LITTLE_ENDIAN},
      {29, L"movi_size", 4, 4, 4, FIX_LITTLE_ENDIAN},
      {30, L"send_dur", 72, 0, 4, FIX_LITTLE_ENDIAN},
      {35, L"tracks", 10, 0, 2, 0},
  };
  for (const Case& c : cases) {
    // Each of these ids has a template according to the test above, so `row` is never null here.
    const FixTemplateRow* row = FindFixTemplate(c.id);
    while (row->name[0] != L'\0' && std::wcscmp(row->name, c.name) != 0) ++row;
    // If the scan reached the terminator, its empty name fails this check before its fields are
    // read.
    ASSERT_STREQ(row->name, c.name) << c.id;
    EXPECT_EQ(row->offset, c.offset);
    EXPECT_EQ(row->value, c.value);
    EXPECT_EQ(row->width, c.width);
    EXPECT_EQ(row->flags, c.flags);
  }
}

}  // namespace
