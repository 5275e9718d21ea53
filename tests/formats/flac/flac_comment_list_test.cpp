#include "formats/flac/flac_comment_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/track_tags.h"
#include "support/test_support.h"

namespace {

using Comments = std::vector<std::string>;

// A body: vendor, count, then each comment, lengths 32-bit little-endian.
test::Bytes Body(const std::string& vendor, const Comments& comments) {
  test::Bytes body;
  test::AppendU32LE(body, uint32_t(vendor.size()));
  test::AppendBytes(body, vendor.c_str());
  test::AppendU32LE(body, uint32_t(comments.size()));
  for (const std::string& comment : comments) {
    test::AppendU32LE(body, uint32_t(comment.size()));
    test::AppendBytes(body, comment.c_str());
  }
  return body;
}

// Track 2 of 3 of a disc by "Disc Band", sung by a guest, with every value a
// sheet can give; the title is not ASCII.
TrackTags GuestTrack() {
  TrackTags tags;
  tags.title = L"Caf\u00e9 \u263A";
  tags.performer = L"Guest";
  tags.album = L"Album";
  tags.album_performer = L"Disc Band";
  tags.date = L"1994";
  tags.genre = L"Rock";
  tags.comment = L"ripped";
  tags.number = 2;
  tags.total = 3;
  return tags;
}

// A track with its title and number only, by the disc's performer.
TrackTags BareTrack() {
  TrackTags tags;
  tags.performer = L"Disc Band";
  tags.album_performer = L"Disc Band";
  tags.number = 7;
  tags.total = 9;
  return tags;
}

// What an album image's encoder leaves: the album's values, a lower-case
// name, a custom field, replay gain and the image's own cue sheet.
const Comments kImageComments = {
    "title=Whole Album", "ARTIST=Disc Band",   "ALBUMARTIST=Label", "Album=Old Name",
    "DATE=1990",         "TRACKNUMBER=0",      "TrackTotal=1",      "TOTALTRACKS=1",
    "MYFIELD=keep me",   "TITLEX=not a title", "REPLAYGAIN_ALBUM_GAIN=-3.1 dB",
    "CUESHEET=FILE x WAVE", "GENRE=Pop",
};

TEST(FlacCommentListTest, TheTrackReplacesTheSheetsFieldsAndKeepsTheRest) {
  const struct {
    const char* name;
    TrackTags tags;
    Comments expected;
  } cases[] = {
      {"every value given, a guest performer", GuestTrack(),
       {"MYFIELD=keep me", "TITLEX=not a title", "REPLAYGAIN_ALBUM_GAIN=-3.1 dB",
        "TITLE=Caf\xC3\xA9 \xE2\x98\xBA", "ARTIST=Guest", "ALBUM=Album", "ALBUMARTIST=Disc Band",
        "TRACKNUMBER=2", "TRACKTOTAL=3", "DATE=1994", "GENRE=Rock", "COMMENT=ripped"}},
      // Without a title the album's title must not stay; the values the
      // sheet does not give (album, date, genre) and the album artist of a
      // track by the disc's performer are the source's.
      {"no title, date or genre; the disc's performer", BareTrack(),
       {"ALBUMARTIST=Label", "Album=Old Name", "DATE=1990", "MYFIELD=keep me",
        "TITLEX=not a title", "REPLAYGAIN_ALBUM_GAIN=-3.1 dB", "GENRE=Pop", "ARTIST=Disc Band",
        "TRACKNUMBER=7", "TRACKTOTAL=9"}},
  };
  for (const auto& c : cases) {
    FlacCommentList list("");
    const test::Bytes body = Body("vendor", kImageComments);
    ASSERT_TRUE(list.Load(body.data(), body.size())) << c.name;
    list.ApplyTrackTags(c.tags);
    EXPECT_EQ(list.Comments(), c.expected) << c.name;
    EXPECT_EQ(list.Vendor(), "vendor") << c.name;
  }
}

TEST(FlacCommentListTest, RendersTheBodyItLoads) {
  FlacCommentList empty("trimlet");
  const test::Bytes expected = Body("trimlet", {});
  EXPECT_EQ(empty.Render(), expected);

  FlacCommentList list("");
  const test::Bytes body = Body("v", kImageComments);
  ASSERT_TRUE(list.Load(body.data(), body.size()));
  EXPECT_EQ(list.Render(), body);
  list.ApplyTrackTags(GuestTrack());
  FlacCommentList again("");
  const test::Bytes rendered = list.Render();
  ASSERT_TRUE(again.Load(rendered.data(), rendered.size()));
  EXPECT_EQ(again.Comments(), list.Comments());
}

TEST(FlacCommentListTest, RefusesABodyWhoseLengthsDoNotAddUp) {
  const test::Bytes good = Body("vendor", {"A=1", "B=22"});
  test::Bytes vendor_past_end = good;
  vendor_past_end[0] = 0xFF;
  test::Bytes count_too_high = good;
  count_too_high[4 + 6] = 3;
  test::Bytes comment_past_end = good;
  comment_past_end[4 + 6 + 4] = 200;
  test::Bytes byte_left_over = good;
  byte_left_over.push_back(0);
  const struct {
    const char* name;
    test::Bytes body;
  } cases[] = {
      {"one byte short", test::Bytes(good.begin(), good.end() - 1)},
      {"no comment count", test::Bytes(good.begin(), good.begin() + 4 + 6)},
      {"vendor length past the end", vendor_past_end},
      {"more comments counted than held", count_too_high},
      {"a comment past the end", comment_past_end},
      {"a byte after the last comment", byte_left_over},
  };
  for (const auto& c : cases) {
    FlacCommentList list("before");
    EXPECT_FALSE(list.Load(c.body.data(), c.body.size())) << c.name;
    EXPECT_EQ(list.Vendor(), "before") << c.name;
    EXPECT_TRUE(list.Comments().empty()) << c.name;
  }
  FlacCommentList list("");
  EXPECT_TRUE(list.Load(good.data(), good.size()));
}

}  // namespace
