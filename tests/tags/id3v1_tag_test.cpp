#include "tags/id3v1_tag.h"

#include <gtest/gtest.h>

#include "tag_fixtures.h"

namespace {

using test::Bytes;
using test::Filler;
using test::Id3v1Trailer;

class Id3v1TagTest : public test::TagTest {};

// A trailer behind 100 bytes of media: every line carries 0x00000064.
TEST_F(Id3v1TagTest, PrintsTheFieldsWithTrack) {
  Bytes file = Filler(100);
  test::Append(file, Id3v1Trailer("Title", "Artist", "Album", "1999", "Comment", 7, 17));
  MediaReader& reader = Open(file, 100);
  Id3v1Tag tag(reader);
  ASSERT_TRUE(tag.Check());
  EXPECT_TRUE(tag.IsValid());
  EXPECT_EQ(tag.Size(), 128u);

  test::ConsoleCapture capture;
  const int printed = tag.Print();
  const std::wstring expected =
      L"0x00000064 : [TAG-] --- title=Title\n"
      L"0x00000064 : [TAG-] --- artist=Artist\n"
      L"0x00000064 : [TAG-] --- album=Album\n"
      L"0x00000064 : [TAG-] --- year=1999\n"
      L"0x00000064 : [TAG-] --- comment=Comment\n"
      L"0x00000064 : [TAG-] --- track=7, genre=17\n";
  EXPECT_EQ(capture.Info(), expected);
  EXPECT_EQ(printed, int(expected.size()));
  EXPECT_TRUE(capture.Errors().empty());
  EXPECT_EQ(reader.Position(), 100u);
}

TEST_F(Id3v1TagTest, FieldEdges) {
  const std::string thirty(30, 'x');
  struct Case {
    const char* name;
    Bytes trailer;
    std::wstring expected;
  };
  Bytes zeros{'T', 'A', 'G'};
  test::Append(zeros, Bytes(125, 0));
  const Case cases[] = {
      // A full title has no zero byte: all 30 characters, none of the artist's.
      {"full title", Id3v1Trailer(thirty, "Next", "", "", "c", 1, 0),
       L"0x00000000 : [TAG-] --- title=" + std::wstring(30, L'x') +
           L"\n0x00000000 : [TAG-] --- artist=Next\n"
           L"0x00000000 : [TAG-] --- album=\n0x00000000 : [TAG-] --- year=\n"
           L"0x00000000 : [TAG-] --- comment=c\n0x00000000 : [TAG-] --- track=1, genre=0\n"},
      // ID3v1.0: byte 125 is not 0, the comment has 30 characters, no track.
      {"no track", Id3v1Trailer("", "", "", "2001", thirty, -1, 255),
       L"0x00000000 : [TAG-] --- title=\n0x00000000 : [TAG-] --- artist=\n"
       L"0x00000000 : [TAG-] --- album=\n0x00000000 : [TAG-] --- year=2001\n"
       L"0x00000000 : [TAG-] --- comment=" +
           std::wstring(30, L'x') + L"\n0x00000000 : [TAG-] --- genre=255\n"},
      // All text bytes zero: empty values, and byte 125 = 0 means track 0.
      {"all zero", zeros,
       L"0x00000000 : [TAG-] --- title=\n0x00000000 : [TAG-] --- artist=\n"
       L"0x00000000 : [TAG-] --- album=\n0x00000000 : [TAG-] --- year=\n"
       L"0x00000000 : [TAG-] --- comment=\n0x00000000 : [TAG-] --- track=0, genre=0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaReader& reader = Open(c.trailer);
    Id3v1Tag tag(reader);
    test::ConsoleCapture capture;
    tag.Print();
    EXPECT_EQ(capture.Info(), c.expected);
  }
}

// A 28-byte comment in an ID3v1.1 trailer: byte 125 (the zero) ends it.
TEST_F(Id3v1TagTest, CommentWithTrackStopsBeforeTheTrack) {
  const std::string full(28, 'c');
  MediaReader& reader = Open(Id3v1Trailer("", "", "", "", full, 65, 3));
  test::ConsoleCapture capture;
  Id3v1Tag(reader).Print();
  EXPECT_NE(capture.Info().find(L"comment=" + std::wstring(28, L'c') + L"\n"), std::wstring::npos);
  EXPECT_NE(capture.Info().find(L"track=65, genre=3\n"), std::wstring::npos);
}

// Check looks at the cursor only, and a "TAG" cut short by the end fails.
TEST_F(Id3v1TagTest, CheckTestsTheCursorOnly) {
  Bytes file = Filler(10);
  test::Append(file, Id3v1Trailer("t", "", "", "", "", 1, 0));
  MediaReader& reader = Open(file, 9);
  EXPECT_FALSE(Id3v1Tag(reader).Check());
  EXPECT_EQ(reader.Position(), 9u);
  reader.Skip(2);
  EXPECT_FALSE(Id3v1Tag(reader).Check());

  Bytes short_file = Filler(10);
  test::AppendBytes(short_file, "TA");  // one byte short of "TAG"
  MediaReader& short_reader = Open(short_file, 10);
  EXPECT_FALSE(Id3v1Tag(short_reader).Check());
  EXPECT_EQ(short_reader.Position(), 10u);
}

}  // namespace
