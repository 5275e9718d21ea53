// The tags before and after the media, kept or left out, and where the media
// lies between them; driven end to end through RunJob with the test format.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/status.h"
#include "support/job_harness.h"
#include "support/tag_bytes.h"
#include "support/test_frame_parser.h"

namespace {

using test::Bytes;
using test::Concat;
using test::ErrorLine;
using test::Factory;
using test::Hex8;

constexpr wchar_t kMpeg[] = L"MPEG1 layer3(MP3)";

class HeadTailStagesTest : public testing::Test {
 protected:
  void SetUp() override { Factory().Reset(); }
  void TearDown() override { Factory().Reset(); }

  test::JobHarness job_{test::TestParsers()};
};

// ID3v2.3 (two text frames, padding), ten 100 ms frames, an APE v2 tag and an
// ID3v1.1 trailer; the slice [300, 700) takes frames 3 to 6.
struct TaggedSource {
  Bytes id3v2 = test::BuildId3v2(
      {test::TextFrame("TIT2", "Title"), test::TextFrame("TPE1", "Artist")}, {3, 0, {}, 10, false});
  Bytes frames = test::BuildFrames(10, 4410);
  Bytes ape = test::BuildApe({{"Artist", "Someone"}, {"Year", "2001"}});
  Bytes id3v1 = test::Id3v1Trailer("Song", "Band", "Album", "2001", "Fine", 7, 255);
  Bytes Whole() const { return Concat({id3v2, frames, ape, id3v1}); }
  size_t ApeStart() const { return id3v2.size() + frames.size(); }
  size_t Id3v1Start() const { return ApeStart() + ape.size(); }

  // The lines the three tags print.
  std::wstring Lines() const {
    const size_t first_key = ApeStart() + 8;
    const size_t second_key = first_key + 7 + 7 + 8;  // "Artist\0", "Someone", item header
    const std::wstring at = Hex8(Id3v1Start()) + L" : [TAG-] --- ";
    return Hex8(10) + L" : [ID33] --- TIT2=Title\n" +  //
           Hex8(10 + 16) + L" : [ID33] --- TPE1=Artist\n" +
           Hex8(first_key) + L" : [APET] --- Artist=Someone\n" +
           Hex8(second_key) + L" : [APET] --- Year=2001\n" +  //
           at + L"title=Song\n" + at + L"artist=Band\n" + at + L"album=Album\n" + at +
           L"year=2001\n" + at + L"comment=Fine\n" + at + L"track=7, genre=255\n";
  }
};

TEST_F(HeadTailStagesTest, KeptTagsSurroundTheFramesOfTheSlice) {
  const TaggedSource source;
  job_.SetSource(L"song.mp3", source.Whole());
  job_.Config().SetSplitStartTime(300);
  job_.Config().SetSplitEndTime(700);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, source.Lines()));
  EXPECT_EQ(outcome.clip, Concat({source.id3v2, test::FrameRange(source.frames, 3, 6), source.ape,
                                  source.id3v1}));
}

TEST_F(HeadTailStagesTest, LeftOutTagsLeaveOnlyTheFrames) {
  const TaggedSource source;
  job_.SetSource(L"song.mp3", source.Whole());
  job_.Config().SetParseTags(0);
  job_.Config().SetSplitStartTime(300);
  job_.Config().SetSplitEndTime(700);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, L""));
  EXPECT_EQ(outcome.clip, test::FrameRange(source.frames, 3, 6));
}

TEST_F(HeadTailStagesTest, TagsOfFormatsThatDoNotLookForThemAreMedia) {
  // Without the tag flags the ID3v1 trailer is media: no frame, and none
  // after it, so the walk passes over it as the bytes after the last frame.
  Factory().options.layout_flags = STREAM_TO_END;
  const Bytes frames = test::BuildFrames(4);
  job_.SetSource(L"song.mp3", Concat({frames, test::Id3v1Trailer("", "", "", "", "", -1, 0)}));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info,
            job_.SuccessLines(kMpeg, Hex8(frames.size()) +
                                         L" : [TFRM] --- passed over 128 bytes after the last frame\n"));
  EXPECT_EQ(outcome.clip, frames);
}

TEST_F(HeadTailStagesTest, Id3v1WithoutTrackAndApeTagWithHeader) {
  const Bytes frames = test::BuildFrames(3);
  const Bytes ape = test::BuildApe({{"Title", "T"}}, 1000, true);
  const Bytes id3v1 = test::Id3v1Trailer("ThirtyCharactersOfTitleTextXYZ", "", "", "",
                                       "A comment of thirty characters", -1, 12);
  job_.SetSource(L"song.mp3", Concat({frames, ape, id3v1}));
  const test::JobResult outcome = job_.Run();
  const std::wstring at = Hex8(frames.size() + ape.size()) + L" : [TAG-] --- ";
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info,
            job_.SuccessLines(kMpeg, Hex8(frames.size() + 32 + 8) + L" : [APET] --- Title=T\n" +
                                         at + L"title=ThirtyCharactersOfTitleTextXYZ\n" + at +
                                         L"artist=\n" + at + L"album=\n" + at + L"year=\n" + at +
                                         L"comment=A comment of thirty characters\n" + at +
                                         L"genre=12\n"));
  EXPECT_EQ(outcome.clip, Concat({frames, ape, id3v1}));
}

TEST_F(HeadTailStagesTest, ApeTagAtTheStartIsKeptOrLeftOut) {
  Factory().options.layout_flags = APE_HEAD | STREAM_TO_END;
  Factory().options.recognise_anything = true;
  const Bytes ape = test::BuildApe({{"Album", "A"}}, 2000, true);
  const Bytes frames = test::BuildFrames(3);
  job_.SetSource(L"song.mp3", Concat({ape, frames}));
  test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, Hex8(32 + 8) + L" : [APET] --- Album=A\n"));
  EXPECT_EQ(outcome.clip, Concat({ape, frames}));

  job_.Config().SetParseTags(0);
  outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, L""));
  EXPECT_EQ(outcome.clip, frames);
}

TEST_F(HeadTailStagesTest, BrokenApeHeadTagFailsWhenKept) {
  Factory().options.layout_flags = APE_HEAD | STREAM_TO_END;
  Factory().options.recognise_anything = true;
  Bytes ape = test::BuildApe({{"Album", "A"}}, 2000, true);
  ape[16] = 2;  // header item count: 2, one present
  const Bytes frames = test::BuildFrames(3);
  job_.SetSource(L"song.mp3", Concat({ape, frames}));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(kMpeg, L""));
  EXPECT_EQ(outcome.errors,
            ErrorLine(0, STATUS_APE_HEAD_TAG_FORMAT, L"APE Head TAG format error!"));
  EXPECT_TRUE(outcome.clip.empty());
}

TEST_F(HeadTailStagesTest, Id3v2WithBrokenFramesFailsWhenKeptAndCountsAsMediaWhenLeftOut) {
  Bytes id3v2 = test::BuildId3v2({test::TextFrame("TIT2", "Title")});
  id3v2[17] = 0x40;  // the frame's size runs past the end of the tag
  const Bytes frames = test::BuildFrames(3);
  job_.SetSource(L"song.mp3", Concat({id3v2, frames}));
  test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, ErrorLine(0, STATUS_ID3V2_TAG_FORMAT, L"ID3v2 TAG format error!"));
  EXPECT_TRUE(outcome.clip.empty());

  job_.Config().SetParseTags(0);
  outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, frames);
}

TEST_F(HeadTailStagesTest, Id3v2VersionsWithExtendedHeaderAndFooter) {
  struct Case {
    test::Id3v2Options options;
    std::vector<test::Id3v2Frame> frames;
    size_t first_frame;
    std::wstring lines_after_position;
  };
  const Bytes extended_v3 = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};  // size 6, not counting itself
  const Bytes extended_v4 = {0, 0, 0, 6, 1, 0};              // synchsafe size 6, all of it
  // NOTE: a vector, not an array: GCC 12 at -O2 takes the array's clean-up
  // path for a copied Bytes member as reading it uninitialized (a false
  // -Wmaybe-uninitialized).
  const std::vector<Case> cases = {
      {{2, 0, {}, 4, false}, {test::TextFrame("TT2", "AB")}, 10, L" : [ID32] --- -TT2=AB\n"},
      {{3, 0x40, extended_v3, 0, false}, {test::TextFrame("TALB", "x")}, 20,
       L" : [ID33] --- TALB=x\n"},
      {{4, 0x40, extended_v4, 3, true}, {{"TIT2", {3, 'U', 0xC3, 0xA9}}}, 16,
       L" : [ID34] --- TIT2=U\u00E9\n"},
  };
  const Bytes frames = test::BuildFrames(2);
  for (const Case& c : cases) {
    const Bytes id3v2 = test::BuildId3v2(c.frames, c.options);
    job_.SetSource(L"song.mp3", Concat({id3v2, frames}));
    const test::JobResult outcome = job_.Run();
    EXPECT_EQ(outcome.errors, L"") << int(c.options.version);
    EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, Hex8(c.first_frame) + c.lines_after_position));
    EXPECT_EQ(outcome.clip, Concat({id3v2, frames}));
  }
}

TEST_F(HeadTailStagesTest, ApeFooterInFrontOfId3v1IsPassedOverWhenLeftOut) {
  // A footer 160 bytes before the end, then the trailer.
  const TaggedSource source;
  job_.SetSource(L"song.mp3", Concat({source.frames, source.ape, source.id3v1}));
  job_.Config().SetParseTags(0);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, source.frames);
}

TEST_F(HeadTailStagesTest, ApeTagThatDoesNotStartWhereTheMediaEndsFailsWhenKept) {
  // The trailer's last 32 bytes look like an APE footer of an empty tag: the
  // tail step finds it first, and it does not follow the media.
  const TaggedSource source;
  Bytes id3v1 = source.id3v1;
  const Bytes fake = test::ApeBlockBytes(2000, 32, 0, 0);
  std::copy(fake.begin(), fake.end(), id3v1.begin() + 96);
  job_.SetSource(L"song.mp3", Concat({source.frames, source.ape, id3v1}));
  const size_t end = source.frames.size() + source.ape.size() + id3v1.size();
  test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors,
            ErrorLine(end - 32, STATUS_APE_TAIL_TAG_FORMAT, L"APE Tail TAG format error!"));
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip, source.frames);

  job_.Config().SetParseTags(0);  // passed over: the job ends at the end of the source
  outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, source.frames);
}

TEST_F(HeadTailStagesTest, BytesAfterTheMediaThatAreNoTagFailTheJob) {
  Factory().options.media_end_before_end = 40;
  const Bytes frames = test::BuildFrames(3);
  Bytes source = frames;
  test::AppendZeros(source, 40);
  job_.SetSource(L"song.mp3", source);
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors,
            ErrorLine(frames.size(), STATUS_UNEXPECTED_END_OF_FILE, L"unexcepted end of file!"));
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip, frames);
}

TEST_F(HeadTailStagesTest, SourceOfTagsOnlyHasNoMediaData) {
  Factory().options.recognise_anything = true;
  const Bytes id3v2 = test::BuildId3v2({test::TextFrame("TIT2", "Title")});
  job_.SetSource(L"song.mp3", Concat({id3v2, test::Id3v1Trailer("", "", "", "", "", -1, 0)}));
  const test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.info, job_.FailureLines(kMpeg, Hex8(10) + L" : [ID33] --- TIT2=Title\n"));
  EXPECT_EQ(outcome.errors, ErrorLine(id3v2.size(), STATUS_FILE_HAS_NO_MEDIA_DATA,
                                      L"file has no media data!"));
  EXPECT_FALSE(outcome.clip_exists);
  EXPECT_EQ(outcome.unfinished_clip, id3v2);
}

TEST_F(HeadTailStagesTest, LastFrameRunningIntoTheTrailerIsLeftOut) {
  // The last frame declares 30 bytes more than stand before the ID3v1 tag.
  // It is no whole frame, so the media ends before it (it was once copied
  // as far as the tag): the clip gets the whole frames and the trailer once.
  Bytes frames = test::BuildFrames(3);
  frames[40 + 7] += 30;
  const Bytes id3v1 = test::Id3v1Trailer("", "", "", "", "", 1, 0);
  job_.SetSource(L"song.mp3", Concat({frames, id3v1}));
  job_.Config().SetParseTags(1);
  test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, Concat({test::FrameRange(frames, 0, 1), id3v1}));
}

// A tagger that put a new ID3v2 tag in front of an old one: both are kept
// (and printed) or both left out.
TEST_F(HeadTailStagesTest, SecondId3v2TagAtTheStart) {
  const Bytes first = test::BuildId3v2({test::TextFrame("TIT2", "New")});
  const Bytes second = test::BuildId3v2({test::TextFrame("TIT2", "Old")}, {3, 0, {}, 20, false});
  const Bytes frames = test::BuildFrames(3);
  job_.SetSource(L"song.mp3", Concat({first, second, frames}));
  test::JobResult outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.info, job_.SuccessLines(kMpeg, Hex8(10) + L" : [ID33] --- TIT2=New\n" +
                                                       Hex8(first.size() + 10) +
                                                       L" : [ID33] --- TIT2=Old\n"));
  EXPECT_EQ(outcome.clip, Concat({first, second, frames}));

  job_.Config().SetParseTags(0);
  outcome = job_.Run();
  EXPECT_EQ(outcome.errors, L"");
  EXPECT_EQ(outcome.clip, frames);
}

}  // namespace
