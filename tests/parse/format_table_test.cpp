/*
 * Tests kFormatTable and FormatSet. Each table row has a format id and a lower-case extension list
 * in which every item ends in ';', and an end row follows the last real row. FormatSet marks table
 * rows from ';'-ended items: each item marks the first row whose list contains it as a substring.
 * NthId reads the marked rows back in table order, and "all;" marks every row. Adding or removing
 * stops at the first item that matches no row and returns false, keeping what was already done.
 */
#include "parse/format_table.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

std::vector<FormatId> Ids(const FormatSet& set) {
  std::vector<FormatId> ids;
  // Ids reads the set back through NthId, so comparisons check the order as well as the members.
  for (unsigned k = 0; k < set.Count(); ++k) ids.push_back(set.NthId(k));
  return ids;
}

TEST(FormatTableTest, HasOneRowOfLowerCaseItemsPerFormatAndAnEndRow) {
  EXPECT_EQ(kFormatTable[kFormatTableRows].id, FORMAT_END);
  for (unsigned row = 0; row < kFormatTableRows; ++row) {
    const std::wstring list = kFormatTable[row].extension_list;
    ASSERT_FALSE(list.empty()) << row;
    EXPECT_EQ(list.back(), L';') << row;
    // The lists must be lower case, because items are matched with case intact.
    for (wchar_t c : list) EXPECT_FALSE(c >= L'A' && c <= L'Z') << row;
  }
  EXPECT_EQ(kFormatTable[10].id, FORMAT_MPEG_AUDIO);
  EXPECT_EQ(kFormatTable[23].id, FORMAT_FLAC);
  EXPECT_EQ(kFormatTable[27].id, FORMAT_WAVE);
  EXPECT_EQ(kFormatTable[33].id, FORMAT_NONE);
  // No id may appear in two rows; FormatDisplayName and the set both rely on the first row that
  // has an id.
  for (unsigned row = 0; row < kFormatTableRows; ++row) {
    for (unsigned other = row + 1; other < kFormatTableRows; ++other)
      EXPECT_NE(kFormatTable[row].id, kFormatTable[other].id) << row << " and " << other;
  }
}

TEST(FormatTableTest, DisplayNameOfTheFirstRowWithTheId) {
  EXPECT_STREQ(FormatDisplayName(FORMAT_FLAC), L"Free Lossless Audio Codec(FLAC)");
  EXPECT_STREQ(FormatDisplayName(FORMAT_MPEG_AUDIO), L"MPEG1 layer3(MP3)");
  EXPECT_STREQ(FormatDisplayName(FORMAT_WAVE), L"Microsoft Waveform Audio(WAVE)");
  EXPECT_STREQ(FormatDisplayName(FORMAT_REALAUDIO), L"Real Audio(RA)");
  EXPECT_STREQ(FormatDisplayName(FORMAT_ADTS_AAC), L"Advanced Audio Codec(AAC)");
  EXPECT_STREQ(FormatDisplayName(FORMAT_NONE), L"None(NONE)");
  EXPECT_STREQ(FormatDisplayName(FORMAT_OPENMG), L"Sony OpenMG Audio(OMA)");
  // The AVI row exists but has no display name; id 31 has no row at all.
  EXPECT_EQ(FormatDisplayName(FORMAT_AVI), nullptr);  // .avi has no name
  EXPECT_EQ(FormatDisplayName(31), nullptr);          // no row
  EXPECT_EQ(FormatDisplayName(FORMAT_END), nullptr);
}

TEST(FormatSetTest, EmptyUntilFirstUse) {
  FormatSet set;
  EXPECT_EQ(set.Count(), 0u);
  // Reading past the end, even of an empty set, gives FORMAT_END.
  EXPECT_EQ(set.NthId(0), FORMAT_END);
  // A null list counts as an empty one and succeeds.
  EXPECT_TRUE(set.AddList(nullptr));
  EXPECT_TRUE(set.RemoveList(nullptr));
  EXPECT_EQ(set.Count(), 0u);
}

TEST(FormatSetTest, AllFlagsEveryRowInTableOrderAndEndsTheList) {
  FormatSet set;
  // "all;" marks every row and ends the list, so ".xyz;" is never checked.
  EXPECT_TRUE(set.AddList(L"all;.xyz;"));  // nothing after "all;" is read
  EXPECT_EQ(set.Count(), kFormatTableRows);
  const std::vector<FormatId> ids = Ids(set);
  ASSERT_EQ(ids.size(), kFormatTableRows);
  for (unsigned row = 0; row < kFormatTableRows; ++row) EXPECT_EQ(ids[row], kFormatTable[row].id);
  EXPECT_EQ(set.NthId(kFormatTableRows), FORMAT_END);

  // In a remove list, "all;" clears every row, including rows no earlier item named.
  EXPECT_TRUE(set.RemoveList(L".mp3;all;"));
  EXPECT_EQ(set.Count(), 0u);
}

struct ListCase {
  const wchar_t* list;
  bool result;
  std::vector<FormatId> ids;
};

class FormatSetListTest : public testing::TestWithParam<ListCase> {};

TEST_P(FormatSetListTest, AddsTheFirstRowContainingEachItem) {
  const ListCase& c = GetParam();
  FormatSet set;
  EXPECT_EQ(set.AddList(c.list), c.result);
  EXPECT_EQ(Ids(set), c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FormatSetListTest,
    testing::Values(
        ListCase{L".mp3;", true, {FORMAT_MPEG_AUDIO}},
        ListCase{L".flac;.wav;.mp2;", true, {FORMAT_MPEG_AUDIO, FORMAT_FLAC, FORMAT_WAVE}},
        ListCase{L".mpc;", true, {6}},       // row 3, not row 21
        ListCase{L".oma;", true, {24}},      // row 8, not row 18
        ListCase{L".ra;", true, {FORMAT_REALAUDIO}},  // ".ram;" does not contain it
        ListCase{L";", true, {26}},          // row 0's list contains ";"
        ListCase{L".aac;;", true, {26, FORMAT_ADTS_AAC}},  // an empty item
        ListCase{L"mp3;", true, {FORMAT_MPEG_AUDIO}},      // a substring is enough
        ListCase{L".aac;.wav", true, {FORMAT_ADTS_AAC}},   // no ";": not an item
        ListCase{L"", true, {}},
        ListCase{L".wav;.xyz;.flac;", false, {FORMAT_WAVE}},  // stops at .xyz;
        ListCase{L".MP3;", false, {}}));  // the table is lower case

TEST(FormatSetTest, ItemsAreCutTo255Characters) {
  std::wstring list(300, L'a');
  list += L";";
  FormatSet set;
  // The 300-character item is cut to 255 characters, which no row contains, so nothing is marked.
  EXPECT_FALSE(set.AddList(list.c_str()));
  EXPECT_EQ(set.Count(), 0u);
}

TEST(FormatSetTest, RemoveClearsTheRowsOfItsItems) {
  FormatSet set;
  ASSERT_TRUE(set.AddList(L".mp3;.aac;.flac;"));
  EXPECT_TRUE(set.RemoveList(L".aac;"));
  EXPECT_EQ(Ids(set), (std::vector<FormatId>{FORMAT_MPEG_AUDIO, FORMAT_FLAC}));
  // ".mp1;" clears the MP3 row, and ".ogg;" matches no row and stops the removal, so ".flac" stays
  // marked.
  EXPECT_FALSE(set.RemoveList(L".mp1;.ogg;.flac;"));  // .mp1 removed, .flac kept
  EXPECT_EQ(Ids(set), std::vector<FormatId>{FORMAT_FLAC});
}

}  // namespace
