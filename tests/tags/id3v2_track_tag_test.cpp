/*
 * Builds ID3v2 tags byte by byte and checks what Id3v2TrackTag makes of them. Each test constructs
 * the tag for one version, calls KeepSourceFrames on a source tag and, in most tests,
 * AddTrackFrames with the track's fields, then compares Render with a tag assembled the same way.
 * The cases cover the text encoding chosen per version, which image frames survive, and source
 * tags whose frames are all dropped.
 */
#include "tags/id3v2_track_tag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/byte_order.h"
#include "job/track_tags.h"
#include "support/test_support.h"

namespace {

using test::Bytes;

// A frame of `version`: identifier, size (2.2: 3 bytes; 2.3: 4; 2.4: 4
// synchsafe), 2.3/2.4 flags, content.
Bytes Frame(uint8_t version, const std::string& id, const std::string& content) {
  // The identifier leads the frame. In 2.2 the size follows in three bytes and there are no flags.
  Bytes frame(id.begin(), id.end());
  uint8_t size[4];
  if (version == 2) {
    io::StoreU24BE(size, uint32_t(content.size()));
    frame.insert(frame.end(), size, size + 3);
  } else {
    if (version == 3)
      io::StoreU32BE(size, uint32_t(content.size()));
    else
      io::StoreSyncSafe32(size, uint32_t(content.size()));
    frame.insert(frame.end(), size, size + 4);
    // Only 2.3 and 2.4 frames carry the two flag bytes.
    frame.insert(frame.end(), 2, 0);  // flags
  }
  frame.insert(frame.end(), content.begin(), content.end());
  return frame;
}

// A tag: header (flags as given), the frames, `padding` zero bytes.
Bytes Tag(uint8_t version, uint8_t flags, const std::vector<Bytes>& frames, size_t padding = 0) {
  Bytes body;
  for (const Bytes& frame : frames) body.insert(body.end(), frame.begin(), frame.end());
  body.insert(body.end(), padding, 0);
  // The 10-byte header is zeroed first, so the revision byte tag[4] stays 0. The synchsafe size
  // counts the frames and padding but not the header: a 15-byte frame with padding 20 gives size
  // 35 in a 45-byte tag.
  Bytes tag(10 + body.size(), 0);
  tag[0] = 'I';
  tag[1] = 'D';
  tag[2] = '3';
  tag[3] = version;
  tag[5] = flags;
  io::StoreSyncSafe32(&tag[6], uint32_t(body.size()));
  std::copy(body.begin(), body.end(), tag.begin() + 10);
  return tag;
}

// Number 2 with total 12 is expected as the text "2/12" in the track frame.
TrackTags Track(const std::wstring& title) {
  TrackTags track;
  track.title = title;
  track.performer = L"Guest";
  track.album = L"Album";
  track.album_performer = L"Band";
  track.date = L"1994";
  track.genre = L"Rock";
  track.comment = L"note";
  track.number = 2;
  track.total = 12;
  return track;
}

const std::string kLatin1Title = "Caf\xE9";     // encoding $00
const std::wstring kWideLatin1Title = L"Caf\u00e9";
// Ü fits Latin-1 but U+2013 does not, so 2.3 and 2.2 expect UTF-16 with a byte-order mark ($01),
// while 2.4 expects UTF-8 ($03).
const std::wstring kWideTitle = L"\u00dc \u2013 x";  // the dash is not Latin-1
// $01: byte-order mark FF FE, then UTF-16LE.
const std::string kUtf16Title = std::string("\x01\xFF\xFE\xDC\0 \0\x13\x20 \0x\0", 13);

// The image's tag as a tagger leaves it: the album's title, a total length,
// a picture, a described comment (another program's data) and a custom
// field, which stay; a plain comment and a year, which the track replaces.
std::vector<Bytes> ImageFrames(uint8_t version) {
  // The indices used below: 0 album title, 1 length, 2 picture, 3 described comment, 4 plain
  // comment, 5 custom field, 6 year. The year's identifier is TDRC in 2.4, TYE in 2.2 and TYER in
  // 2.3.
  const bool v2 = version == 2;
  return {Frame(version, v2 ? "TT2" : "TIT2", std::string("\0Whole Album", 12)),
          Frame(version, v2 ? "TLE" : "TLEN", std::string("\0" "3600000", 8)),
          Frame(version, v2 ? "PIC" : "APIC", std::string("\0image/png\0\x03\0PNG", 15)),
          Frame(version, v2 ? "COM" : "COMM", std::string("\0engiTunNORM\0 1 2", 17)),
          Frame(version, v2 ? "COM" : "COMM", std::string("\0eng\0old note", 13)),
          Frame(version, v2 ? "TXX" : "TXXX", std::string("\0MYFIELD\0keep me", 16)),
          Frame(version, version == 4 ? "TDRC" : v2 ? "TYE" : "TYER", std::string("\0" "1990", 5))};
}

// These are the picture, the described comment and the custom field, in their source order.
std::vector<Bytes> KeptImageFrames(uint8_t version) {
  const std::vector<Bytes> all = ImageFrames(version);
  return {all[2], all[3], all[5]};
}

TEST(Id3v2TrackTagTest, KeepsTheImagesOtherFramesAndWritesTheTracksInItsVersion) {
  const struct {
    const char* name;
    uint8_t version;
    std::wstring title;
    std::vector<Bytes> expected_track_frames;
  } cases[] = {
      {"2.4: UTF-8", 4, kWideTitle,
       {Frame(4, "TIT2", "\x03\xC3\x9C \xE2\x80\x93 x"), Frame(4, "TPE1", "\x03Guest"),
        Frame(4, "TALB", "\x03" "Album"), Frame(4, "TPE2", "\x03" "Band"),
        Frame(4, "TRCK", "\x03" "2/12"), Frame(4, "TDRC", "\x03" "1994"),
        Frame(4, "TCON", "\x03Rock"), Frame(4, "COMM", std::string("\x03" "eng\0note", 9))}},
      {"2.3: UTF-16 where a character is not Latin-1", 3, kWideTitle,
       {Frame(3, "TIT2", kUtf16Title), Frame(3, "TPE1", std::string("\0Guest", 6)),
        Frame(3, "TALB", std::string("\0" "Album", 6)), Frame(3, "TPE2", std::string("\0" "Band", 5)),
        Frame(3, "TRCK", std::string("\0" "2/12", 5)), Frame(3, "TYER", std::string("\0" "1994", 5)),
        Frame(3, "TCON", std::string("\0Rock", 5)), Frame(3, "COMM", std::string("\0eng\0note", 9))}},
      {"2.3: Latin-1 where every character fits", 3, kWideLatin1Title,
       {Frame(3, "TIT2", std::string("\0", 1) + kLatin1Title), Frame(3, "TPE1", std::string("\0Guest", 6)),
        Frame(3, "TALB", std::string("\0" "Album", 6)), Frame(3, "TPE2", std::string("\0" "Band", 5)),
        Frame(3, "TRCK", std::string("\0" "2/12", 5)), Frame(3, "TYER", std::string("\0" "1994", 5)),
        Frame(3, "TCON", std::string("\0Rock", 5)), Frame(3, "COMM", std::string("\0eng\0note", 9))}},
      {"2.2: its three-letter frames", 2, kWideTitle,
       {Frame(2, "TT2", kUtf16Title), Frame(2, "TP1", std::string("\0Guest", 6)),
        Frame(2, "TAL", std::string("\0" "Album", 6)), Frame(2, "TP2", std::string("\0" "Band", 5)),
        Frame(2, "TRK", std::string("\0" "2/12", 5)), Frame(2, "TYE", std::string("\0" "1994", 5)),
        Frame(2, "TCO", std::string("\0Rock", 5)), Frame(2, "COM", std::string("\0eng\0note", 9))}},
  };
  for (const auto& c : cases) {
    // The source has 20 padding bytes, but the expected tag has none, so padding is not carried
    // over.
    const Bytes source = Tag(c.version, 0, ImageFrames(c.version), 20);
    Id3v2TrackTag tag(c.version);
    tag.KeepSourceFrames(source.data(), source.size(), Track(c.title));
    tag.AddTrackFrames(Track(c.title));
    std::vector<Bytes> frames = KeptImageFrames(c.version);
    frames.insert(frames.end(), c.expected_track_frames.begin(), c.expected_track_frames.end());
    // Kept frames come first, then the track frames in a fixed order: title, performer, album,
    // album performer, track, year, genre, comment.
    EXPECT_EQ(tag.Render(), Tag(c.version, 0, frames)) << c.name;
    // One written entry per track frame, with the title first.
    ASSERT_EQ(tag.Written().size(), 8u) << c.name;
    EXPECT_EQ(tag.Written()[0].value, c.title) << c.name;
  }
}

// The values the sheet does not give stay the image's, but the title, the
// track number and the length never do.
TEST(Id3v2TrackTagTest, ATrackWithoutTitleOrYearKeepsNoImageTitleButItsYear) {
  // Only performer, album performer and number are set. The expectation keeps the image's plain
  // comment and year, drops its title and length, has no TPE2 even though the album performer is
  // set, and writes the track number without a total.
  TrackTags bare;
  bare.performer = L"Band";
  bare.album_performer = L"Band";
  bare.number = 3;
  const Bytes source = Tag(3, 0, ImageFrames(3));
  Id3v2TrackTag tag(3);
  tag.KeepSourceFrames(source.data(), source.size(), bare);
  tag.AddTrackFrames(bare);
  const std::vector<Bytes> all = ImageFrames(3);
  EXPECT_EQ(tag.Render(), Tag(3, 0, {all[2], all[3], all[4], all[5], all[6],
                                      Frame(3, "TPE1", std::string("\0" "Band", 5)),
                                      Frame(3, "TRCK", std::string("\0" "3", 2))}));
}

// A 2.4 tag whose picture has a plain size (as iTunes wrote some) keeps
// the picture as it stands and the frames after it.
TEST(Id3v2TrackTagTest, KeepsTheFramesOfATagWithPlainSizes) {
  // The frame is built with a 2.3 plain size inside a 2.4 tag. Its 313 content bytes store as 00
  // 00 01 39, which read as synchsafe would give 185.
  const Bytes picture =
      Frame(3, "APIC", std::string("\0image/png\0\x03\0", 13) + std::string(300, 'P'));
  const Bytes custom = Frame(4, "TXXX", std::string("\0MYFIELD\0keep me", 16));
  const Bytes source =
      Tag(4, 0, {Frame(4, "TIT2", std::string("\0Whole Album", 12)), picture, custom}, 20);
  Id3v2TrackTag tag(4);
  tag.KeepSourceFrames(source.data(), source.size(), Track(L"t"));
  // AddTrackFrames is not called, so only the kept frames appear; the source's title is still
  // dropped.
  EXPECT_EQ(tag.Render(), Tag(4, 0, {picture, custom}));
}

// Each case renders an empty 2.3 tag: the unsynchronisation flag 0x80, a 2.4 source for a 2.3 tag,
// and nine bytes, one short of a header.
TEST(Id3v2TrackTagTest, KeepsNoFramesOfATagItCannotReadAsItStands) {
  const struct {
    const char* name;
    Bytes source;
  } cases[] = {
      {"unsynchronisation", Tag(3, 0x80, ImageFrames(3))},
      {"another version", Tag(4, 0, ImageFrames(4))},
      {"header one byte short", Bytes(9, 0)},
  };
  for (const auto& c : cases) {
    Id3v2TrackTag tag(3);
    tag.KeepSourceFrames(c.source.data(), c.source.size(), Track(L"t"));
    EXPECT_EQ(tag.Render(), Tag(3, 0, {})) << c.name;
  }
  // A frame that runs past the declared size ends the frames before it.
  Bytes cut = Tag(3, 0, {ImageFrames(3)[2], Frame(3, "TXXX", "\0a\0b")});
  // The declared size is one byte less than the body, so the TXXX frame's last byte lies outside
  // it. The picture before it is kept and the TXXX frame is dropped.
  io::StoreSyncSafe32(&cut[6], uint32_t(cut.size() - 10 - 1));
  Id3v2TrackTag tag(3);
  tag.KeepSourceFrames(cut.data(), cut.size(), Track(L"t"));
  EXPECT_EQ(tag.Render(), Tag(3, 0, {ImageFrames(3)[2]}));
}

}  // namespace
