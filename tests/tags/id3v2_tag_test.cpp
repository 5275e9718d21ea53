#include "tags/id3v2_tag.h"

#include <gtest/gtest.h>

#include "tag_fixtures.h"

namespace {

using test::Append;
using test::Bytes;
using test::Filler;
using test::Id3v2FrameBytes;
using test::Id3v2Header;
using test::Id3v2TagBytes;
using test::TextContent;

class Id3v2TagTest : public test::TagTest {
 protected:
  // The tag followed by some media, so that nothing ends at the file's end.
  MediaReader& OpenTag(const Bytes& tag) {
    Bytes file = tag;
    Append(file, Filler(64));
    return Open(file);
  }
};

TEST_F(Id3v2TagTest, CheckAndTotalSize) {
  struct Case {
    const char* name;
    Bytes header;
    bool check;
    uint64_t total;
  };
  const Case cases[] = {
      {"v2.3 size 257", {'I', 'D', '3', 3, 0, 0x00, 0, 0, 2, 1}, true, 267},
      {"footer flag", {'I', 'D', '3', 4, 0, 0x10, 0, 0, 2, 1}, true, 277},
      // Only the low 7 bits of each size byte count: 0x81 counts as 1.
      {"top bit set", {'I', 'D', '3', 3, 0, 0x00, 0, 0, 2, 0x81}, true, 267},
      {"version 5", {'I', 'D', '3', 5, 0, 0x00, 0, 0, 0, 10}, true, 20},
      {"version 1", {'I', 'D', '3', 1, 0, 0x00, 0, 0, 0, 10}, false, 20},
      {"size 9", {'I', 'D', '3', 3, 0, 0x00, 0, 0, 0, 9}, false, 19},
      {"size 10", {'I', 'D', '3', 3, 0, 0x00, 0, 0, 0, 10}, true, 20},
      // Sizes of several megabytes (a large cover picture), up to the
      // largest a synchsafe size holds.
      {"size 4 MiB", {'I', 'D', '3', 3, 0, 0x00, 2, 0, 0, 0}, true, 4194314},
      {"largest size", {'I', 'D', '3', 3, 0, 0x00, 0x7F, 0x7F, 0x7F, 0x7F}, true, 268435465},
      // A size byte with its top bit set: believed below 4 MiB only.
      {"not synchsafe, 4 MiB", {'I', 'D', '3', 3, 0, 0x00, 0x82, 0, 0, 0}, false, 4194314},
      {"not ID3", {'I', 'D', '4', 3, 0, 0x00, 0, 0, 2, 1}, false, 267},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaReader& reader = OpenTag(c.header);
    Id3v2Tag tag(reader);
    EXPECT_EQ(tag.Check(), c.check);
    EXPECT_EQ(tag.TotalSize(), c.total);
    EXPECT_EQ(reader.Position(), 0u);
  }
}

// A header one byte short at the end of the file: the missing size byte
// reads as 0, so the size 10 becomes 0 and the header is no tag.
TEST_F(Id3v2TagTest, HeaderOneByteShortFailsCheck) {
  Bytes header = Id3v2Header(3, 0, 10);
  header.pop_back();
  EXPECT_FALSE(Id3v2Tag(Open(header)).Check());
}

// 2.3 frames, then zero padding up to the tag size.
TEST_F(Id3v2TagTest, Version3FramesAndPadding) {
  Bytes body = Id3v2FrameBytes(3, "TIT2", TextContent(0, "Hello"));
  // UTF-16 with a byte-order mark, as common encoders write non-ASCII titles.
  // The mark tells the byte order and is not printed (it once was, as an
  // invisible U+FEFF in front of the text).
  Append(body, Id3v2FrameBytes(3, "TPE1", {0x01, 0xFF, 0xFE, 'B', 0, 0xE4, 0, 'n', 0, 'd', 0}));
  const Bytes tag = Id3v2TagBytes(3, 0, body, 20);
  MediaReader& reader = OpenTag(tag);
  Id3v2Tag view(reader);
  ASSERT_TRUE(view.Check());
  EXPECT_EQ(view.TotalSize(), tag.size());
  EXPECT_TRUE(view.ValidateFrames());
  EXPECT_EQ(reader.Position(), 0u);

  test::ConsoleCapture capture;
  const int printed = view.Print(view.TotalSize());
  const std::wstring expected =
      L"0x0000000A : [ID33] --- TIT2=Hello\n"
      L"0x0000001A : [ID33] --- TPE1=B\u00E4nd\n";
  EXPECT_EQ(capture.Info(), expected);
  EXPECT_EQ(printed, int(expected.size()));
  EXPECT_EQ(reader.Position(), 0u);
}

// 2.2: six-byte frame headers, names printed as "-" and three characters.
TEST_F(Id3v2TagTest, Version2Frames) {
  Bytes body = Id3v2FrameBytes(2, "TT2", {0x00, 'A', 'B'});
  Append(body, Id3v2FrameBytes(2, "TP1", {0x00, 'C'}));
  MediaReader& reader = OpenTag(Id3v2TagBytes(2, 0, body, 10));
  Id3v2Tag view(reader);
  EXPECT_TRUE(view.ValidateFrames());
  test::ConsoleCapture capture;
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(),
            L"0x0000000A : [ID32] --- -TT2=AB\n"
            L"0x00000013 : [ID32] --- -TP1=C\n");
}

// 2.4 with an extended header and a footer; the encodings are followed.
TEST_F(Id3v2TagTest, Version4ExtendedHeaderFooterAndEncodings) {
  Bytes body;
  test::AppendSyncSafe(body, 6);  // extended header: size counts itself
  Append(body, {0x01, 0x00});
  // UTF-8; UTF-16 after a byte-order mark; ISO-8859-1.
  Append(body, Id3v2FrameBytes(4, "TIT2", TextContent(3, "\xC3\xA9t\xC3\xA9")));
  Append(body, Id3v2FrameBytes(4, "TPE1", {0x01, 0xFF, 0xFE, 'H', 0, 'i', 0}));
  Append(body, Id3v2FrameBytes(4, "TALB", TextContent(0, "Plain")));
  const Bytes tag = Id3v2TagBytes(4, 0x50, body, 4);
  MediaReader& reader = OpenTag(tag);
  Id3v2Tag view(reader);
  ASSERT_TRUE(view.Check());
  EXPECT_EQ(view.TotalSize(), tag.size());
  EXPECT_TRUE(view.ValidateFrames());
  test::ConsoleCapture capture;
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(),
            L"0x00000010 : [ID34] --- TIT2=\u00E9t\u00E9\n"
            L"0x00000020 : [ID34] --- TPE1=Hi\n"
            L"0x00000031 : [ID34] --- TALB=Plain\n");
  EXPECT_EQ(reader.Position(), 0u);
}

// Only a mark at the start of the text is left out: either byte order, in
// encoding 1 or 2, and a text that is nothing but the mark prints empty. A
// U+FEFF later in the text is a character of it.
TEST_F(Id3v2TagTest, ByteOrderMarkAtTheStartIsNotPrinted) {
  Bytes body = Id3v2FrameBytes(4, "TIT2", {0x01, 0xFE, 0xFF, 0, 'T', 0, 'o', 0, 'n', 0, 'e'});
  Append(body, Id3v2FrameBytes(4, "TPE1", {0x02, 0xFE, 0xFF, 0, 'A'}));
  Append(body, Id3v2FrameBytes(4, "TALB", {0x01, 0xFF, 0xFE}));
  Append(body, Id3v2FrameBytes(4, "TCOM", {0x01, 0xFF, 0xFE, 'A', 0, 0xFF, 0xFE, 'B', 0}));
  MediaReader& reader = OpenTag(Id3v2TagBytes(4, 0, body, 4));
  Id3v2Tag view(reader);
  ASSERT_TRUE(view.ValidateFrames());
  test::ConsoleCapture capture;
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(),
            L"0x0000000A : [ID34] --- TIT2=Tone\n"
            L"0x0000001F : [ID34] --- TPE1=A\n"
            L"0x0000002E : [ID34] --- TALB=\n"
            L"0x0000003B : [ID34] --- TCOM=A\uFEFFB\n");
}

// Big-endian UTF-16 (2.4 encoding 2, or a $FE $FF byte-order mark) reads
// right; a 2.3 encoding byte other than 0 and 1 is taken as ISO-8859-1.
TEST_F(Id3v2TagTest, BigEndianUtf16AndUnknownOldEncodings) {
  Bytes body = Id3v2FrameBytes(4, "TIT2", {0x02, 0, 'H', 0, 0xE9});
  Append(body, Id3v2FrameBytes(4, "TPE1", {0x01, 0xFE, 0xFF, 0, 'O', 0, 'k'}));
  MediaReader& reader = OpenTag(Id3v2TagBytes(4, 0, body, 4));
  Id3v2Tag view(reader);
  ASSERT_TRUE(view.ValidateFrames());
  test::ConsoleCapture capture;
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(),
            L"0x0000000A : [ID34] --- TIT2=H\u00E9\n"
            L"0x00000019 : [ID34] --- TPE1=Ok\n");

  const Bytes old_frame = Id3v2FrameBytes(3, "TIT2", TextContent(3, "Caf\xE9"));
  MediaReader& old = OpenTag(Id3v2TagBytes(3, 0, old_frame, 4));
  capture.Clear();
  Id3v2Tag(old).Print(Id3v2Tag(old).TotalSize());
  EXPECT_EQ(capture.Info(), L"0x0000000A : [ID33] --- TIT2=Caf\u00E9\n");
}

// 2.3 extended header: a size that does not count its own four bytes.
TEST_F(Id3v2TagTest, Version3ExtendedHeaderIsSteppedOver) {
  Bytes body;
  test::AppendU32BE(body, 6);
  Append(body, Bytes(6, 0));
  Append(body, Id3v2FrameBytes(3, "TIT2", TextContent(0, "X")));
  MediaReader& reader = OpenTag(Id3v2TagBytes(3, 0x40, body, 0));
  Id3v2Tag view(reader);
  EXPECT_TRUE(view.ValidateFrames());
  test::ConsoleCapture capture;
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(), L"0x00000014 : [ID33] --- TIT2=X\n");
}

// A 2.4 frame with an unknown encoding ends the printing before it.
TEST_F(Id3v2TagTest, Version4UnknownEncodingStopsPrinting) {
  Bytes body = Id3v2FrameBytes(4, "TIT2", TextContent(3, "A"));
  Append(body, Id3v2FrameBytes(4, "TPE1", TextContent(5, "B")));
  Append(body, Id3v2FrameBytes(4, "TALB", TextContent(3, "C")));
  MediaReader& reader = OpenTag(Id3v2TagBytes(4, 0, body, 0));
  test::ConsoleCapture capture;
  Id3v2Tag view(reader);
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(), L"0x0000000A : [ID34] --- TIT2=A\n");
}

// Frames that have no encoding byte (a private frame, a URL) print their
// leading text and the frames after them follow: tagging and podcast tools
// put such frames before the title.
TEST_F(Id3v2TagTest, Version4FramesWithoutEncodingByteDoNotStopPrinting) {
  Bytes body = Id3v2FrameBytes(4, "PRIV", {'W', 'M', 0, 0x99});
  Append(body, Id3v2FrameBytes(4, "WOAF", {'h', 't', 't', 'p', ':', '/', '/', 'a'}));
  Append(body, Id3v2FrameBytes(4, "TIT2", TextContent(3, "Song")));
  MediaReader& reader = OpenTag(Id3v2TagBytes(4, 0, body, 0));
  test::ConsoleCapture capture;
  Id3v2Tag view(reader);
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(),
            L"0x0000000A : [ID34] --- PRIV=WM\n"
            L"0x00000018 : [ID34] --- WOAF=http://a\n"
            L"0x0000002A : [ID34] --- TIT2=Song\n");
}

// A 2.4 frame whose size was written as a plain 32-bit number (as iTunes
// wrote some): the tag's frames are read with plain sizes when only that
// reading walks them to their padding, so the frames after a large one are
// found; a tag whose synchsafe sizes walk cleanly keeps them.
TEST_F(Id3v2TagTest, Version4PlainFrameSizesAreFound) {
  Bytes picture = {0};
  test::AppendBytes(picture, "image/png");
  picture.insert(picture.end(), {0, 3, 0});
  picture.resize(300, 0x89);  // 300 = 0x12C: its synchsafe reading is 172
  auto tag_with = [](const Bytes& picture_frame) {
    Bytes body = Id3v2FrameBytes(4, "TIT2", TextContent(3, "Song"));
    Append(body, picture_frame);
    Append(body, Id3v2FrameBytes(4, "TPE1", TextContent(3, "Band")));
    return Id3v2TagBytes(4, 0, body, 16);
  };
  // The 2.3 builder writes the size plain.
  const Bytes itunes = tag_with(Id3v2FrameBytes(3, "APIC", picture));
  const Bytes proper = tag_with(Id3v2FrameBytes(4, "APIC", picture));
  for (const Bytes* tag : {&itunes, &proper}) {
    MediaReader& reader = OpenTag(*tag);
    Id3v2Tag view(reader);
    EXPECT_TRUE(view.ValidateFrames());
    test::ConsoleCapture capture;
    view.Print(view.TotalSize());
    EXPECT_EQ(capture.Info(),
              L"0x0000000A : [ID34] --- TIT2=Song\n"
              L"0x00000019 : [ID34] --- APIC=image/png, 287 bytes\n"
              L"0x0000014F : [ID34] --- TPE1=Band\n");
  }
}

// The unsynchronisation of a whole tag: a $00 after every $FF that a byte
// of $E0 or more, a $00 or the end follows.
Bytes Unsynchronised(const Bytes& bytes) {
  Bytes out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] >= 0xE0 || bytes[i + 1] == 0))
      out.push_back(0);
  }
  return out;
}

// A 2.2 or 2.3 tag unsynchronised as a whole: its frame sizes count the
// bytes without the $00s put after $FFs, so each frame ends that many bytes
// further on; the frames after a picture full of $FF $Ex are found, and
// the picture's value counts its data as the size does.
TEST_F(Id3v2TagTest, UnsynchronisedTagsFindEveryFrame) {
  Bytes picture = {0};
  test::AppendBytes(picture, "image/jpeg");
  picture.insert(picture.end(), {0, 3, 0});
  for (int i = 0; i < 40; ++i) picture.insert(picture.end(), {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0x00});
  for (uint8_t version : {2, 3}) {
    SCOPED_TRACE(int(version));
    const bool v2 = version == 2;
    Bytes frames = Id3v2FrameBytes(version, v2 ? "TT2" : "TIT2", TextContent(0, "Song"));
    Append(frames, Id3v2FrameBytes(version, v2 ? "PIC" : "APIC", picture));
    Append(frames, Id3v2FrameBytes(version, v2 ? "TP1" : "TPE1", TextContent(0, "Band")));
    const Bytes body = Unsynchronised(frames);
    ASSERT_EQ(body.size(), frames.size() + 80);
    MediaReader& reader = OpenTag(Id3v2TagBytes(version, 0x80, body, 12));
    Id3v2Tag view(reader);
    EXPECT_TRUE(view.ValidateFrames());
    test::ConsoleCapture capture;
    view.Print(view.TotalSize());
    const std::wstring info = capture.Info();
    EXPECT_NE(info.find(v2 ? L"-PIC=" : L"APIC=image/jpeg, 240 bytes"), std::wstring::npos)
        << info;
    const std::wstring band = v2 ? L"-TP1=Band\n" : L"TPE1=Band\n";
    EXPECT_NE(info.find(band), std::wstring::npos) << info;
  }
}

// Frames of size 0 still advance by their header; their values are empty.
TEST_F(Id3v2TagTest, EmptyFramesAdvance) {
  for (uint8_t version : {2, 3, 4}) {
    SCOPED_TRACE(int(version));
    const std::string id = version == 2 ? "TT2" : "TIT2";
    const std::string id2 = version == 2 ? "TP1" : "TPE1";
    Bytes body = Id3v2FrameBytes(version, id, {});
    Append(body, Id3v2FrameBytes(version, id2, TextContent(0, "Z")));
    MediaReader& reader = OpenTag(Id3v2TagBytes(version, 0, body, 0));
    Id3v2Tag view(reader);
    EXPECT_TRUE(view.ValidateFrames());
    test::ConsoleCapture capture;
    view.Print(view.TotalSize());
    const std::wstring name = version == 2 ? L"-TP1" : L"TPE1";
    EXPECT_NE(capture.Info().find(name + L"=Z\n"), std::wstring::npos) << capture.Info();
  }
}

TEST_F(Id3v2TagTest, ValidateFramesFailures) {
  const Bytes frame = Id3v2FrameBytes(3, "TIT2", TextContent(0, "Hello"));  // 16 bytes
  struct Case {
    const char* name;
    Bytes tag;
  };
  Bytes past_end = Id3v2Header(3, 0, 15);  // one byte short for the frame
  Append(past_end, frame);
  Bytes v4_past_footer = Id3v2Header(4, 0x10, 15);
  Append(v4_past_footer, Id3v2FrameBytes(4, "TIT2", TextContent(0, "Hello")));
  Append(v4_past_footer, Bytes{'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 15});
  Bytes bad_footer = Id3v2TagBytes(4, 0x10, Id3v2FrameBytes(4, "TIT2", TextContent(0, "A")), 4);
  bad_footer[bad_footer.size() - 10] = '4';
  Bytes huge_extended = Id3v2Header(3, 0x40, 30);
  test::AppendU32BE(huge_extended, 0xFFFFFFF0u);
  Append(huge_extended, Bytes(26, 0));
  const Case cases[] = {
      {"frame runs past the tag", past_end},
      {"2.4 frame runs into the footer", v4_past_footer},
      {"2.4 footer without 3DI", bad_footer},
      {"version 5", Id3v2TagBytes(5, 0, frame, 0)},
      {"extended header near 2^32", huge_extended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaReader& reader = OpenTag(c.tag);
    Id3v2Tag view(reader);
    EXPECT_FALSE(view.ValidateFrames());
    EXPECT_EQ(reader.Position(), 0u);
  }
}

// A tag exactly filled by its frames is valid; the same tag cut one byte
// short by the end of the file is not.
TEST_F(Id3v2TagTest, TagCutShortByTheEndOfTheFile) {
  const Bytes tag = Id3v2TagBytes(3, 0, Id3v2FrameBytes(3, "TIT2", TextContent(0, "Hello")), 0);
  EXPECT_TRUE(Id3v2Tag(Open(tag)).ValidateFrames());
  const Bytes cut(tag.begin(), tag.end() - 1);
  MediaReader& reader = Open(cut);
  Id3v2Tag view(reader);
  EXPECT_TRUE(view.Check());
  EXPECT_FALSE(view.ValidateFrames());
  test::ConsoleCapture capture;
  view.Print(view.TotalSize());  // prints what is there, reads no further
  EXPECT_EQ(capture.Info(), L"0x0000000A : [ID33] --- TIT2=Hell\n");
}

// Version 5 is a tag by Check, but nothing is printed.
TEST_F(Id3v2TagTest, UnknownVersionPrintsNothing) {
  const Bytes frame = Id3v2FrameBytes(3, "TIT2", TextContent(0, "x"));
  MediaReader& reader = OpenTag(Id3v2TagBytes(5, 0, frame, 0));
  Id3v2Tag view(reader);
  EXPECT_TRUE(view.Check());
  test::ConsoleCapture capture;
  EXPECT_EQ(view.Print(view.TotalSize()), 0);
  EXPECT_TRUE(capture.Info().empty());
}

// A tag behind other bytes: the lines carry absolute positions and every
// operation comes back to the tag's first byte.
TEST_F(Id3v2TagTest, TagNotAtTheStart) {
  Bytes file = Filler(0x100);
  Append(file, Id3v2TagBytes(3, 0, Id3v2FrameBytes(3, "TIT2", TextContent(0, "Q")), 8));
  Append(file, Filler(16));
  MediaReader& reader = Open(file, 0x100);
  Id3v2Tag view(reader);
  EXPECT_TRUE(view.Check());
  EXPECT_TRUE(view.ValidateFrames());
  EXPECT_EQ(reader.Position(), 0x100u);
  test::ConsoleCapture capture;
  view.Print(view.TotalSize());
  EXPECT_EQ(capture.Info(), L"0x0000010A : [ID33] --- TIT2=Q\n");
  EXPECT_EQ(reader.Position(), 0x100u);
}

}  // namespace
