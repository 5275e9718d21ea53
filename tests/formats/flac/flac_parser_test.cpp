// The failed writes of a FLAC cut job on a hand-made stream. The jobs on
// real encoder output: flac_parser_encoder_test.cpp.
#include "formats/flac/flac_parser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "flac_test_support.h"
#include "formats/flac/flac_comment_list.h"
#include "job/track_tags.h"
#include "platform/file.h"

namespace {

using flac_test::CutClip;
using test::Bytes;
using test::JobResult;

// A full disk (injected) at each place of the clip: the job fails with the
// system's reason, as the other formats' jobs do, and leaves no clip and no
// temporary file. A hand-made stream between tags: every kind of write the
// FLAC job makes, the seek table's patch at the end included.
TEST(FlacWriteFailureTest, FullDiskNamesTheSystemsReason) {
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.flac");
  const std::wstring clip = dir.File(L"clip.flac");
  Bytes table;
  for (uint32_t i = 0; i < 2; ++i) {
    Bytes point(FlacSeekPoint::kBytes, 0);
    FlacSeekPoint{i * 4096u * 3u, 0, 4096}.Store(point.data());
    table.insert(table.end(), point.begin(), point.end());
  }
  Bytes comment;
  test::AppendU32LE(comment, 2);
  test::AppendBytes(comment, "ab");
  test::AppendU32LE(comment, 0);
  const Bytes id3v2 = flac_test::MakeId3v2Tag();
  const Bytes stream = flac_test::StreamWithBlocks(
      {}, {flac_test::Block(4, false, comment), flac_test::Block(3, true, table)},
      flac_test::ConstantFrames(6));
  ASSERT_TRUE(
      test::WriteFileBytes(source, test::Concat({id3v2, stream, test::Id3v1TitleTag(12)})));
  JobResult job = CutClip(source, clip, 0, 0);
  ASSERT_TRUE(job.Saved()) << platform::WideToUtf8(job.errors);
  const uint64_t clip_bytes = test::ReadFileBytes(clip).size();
  ASSERT_TRUE(platform::RemoveFile(clip));

  const uint64_t marker = id3v2.size();
  const uint64_t seek_table = marker + 4 + 38 + 4 + comment.size();
  const uint64_t frames = seek_table + 4 + table.size();
  const std::wstring reason =
      L"---: [" + std::to_wstring(ENOSPC) + L"]" + platform::ErrorText(ENOSPC) + L"\n";
  const std::wstring copy_failed = L"[0x00000025]file can't be created!" + reason;
  const struct {
    const char* name;
    uint64_t accepted_bytes;
    std::wstring error;
  } cases[] = {
      {"id3v2_tag", 10, copy_failed},
      {"marker", marker + 2, copy_failed},
      {"stream_info", marker + 4 + 20, copy_failed},
      {"seek_table", seek_table + 10, copy_failed},
      {"frames", frames + 20, copy_failed},
      {"last_frame_byte", clip_bytes - 128 - 1, copy_failed},
      {"id3v1_tag", clip_bytes - 10, copy_failed},
      // Every byte is written; the seek table's patch is not.
      {"seek_table_patch", clip_bytes, L"[0x00000031]fix file failed!" + reason},
  };
  for (const auto& c : cases) {
    platform::WriteFault fault;
    fault.accepted_bytes = c.accepted_bytes;
    fault.error_number = ENOSPC;
    platform::InjectWriteFault(fault);
    job = CutClip(source, clip, 0, 0);
    platform::ClearWriteFault();
    EXPECT_FALSE(job.Saved()) << c.name;
    const size_t error = job.errors.find(L": ERROR: ");
    ASSERT_NE(error, std::wstring::npos) << c.name;
    EXPECT_EQ(job.errors.substr(error + 9), c.error) << c.name;
    EXPECT_FALSE(platform::PathExists(clip)) << c.name;
  }
}

// The seek table of the hand-made streams: points at frames 0 and 3.
Bytes TwoPointSeekTable() {
  Bytes table;
  for (uint32_t i = 0; i < 2; ++i) {
    Bytes point(FlacSeekPoint::kBytes, 0);
    FlacSeekPoint{i * 4096u * 3u, 0, 4096}.Store(point.data());
    table.insert(table.end(), point.begin(), point.end());
  }
  return table;
}

// A comment block body: vendor "v" and one custom field.
Bytes CustomComment() {
  Bytes body;
  test::AppendU32LE(body, 1);
  test::AppendBytes(body, "v");
  test::AppendU32LE(body, 1);
  test::AppendU32LE(body, 8);
  test::AppendBytes(body, "MINE=yes");
  return body;
}

// Types and last flags of the clip's blocks, e.g. "0 6 4 1L".
std::string BlockShape(const std::vector<flac_test::MetadataBlock>& blocks) {
  std::string shape;
  for (const auto& block : blocks) {
    shape += (shape.empty() ? "" : " ") + std::to_string(block.type) + (block.last ? "L" : "");
  }
  return shape;
}

// A cue track's clip has one VORBIS_COMMENT with the track's tags: the
// source's rewritten where it stands, or a new one after the last block;
// exactly its last block is flagged last; the other blocks and the frames
// are those of the clip without the track's tags.
TEST(FlacTrackTagsTest, TheClipGetsOneCommentBlockWithTheTracksTags) {
  const Bytes picture(40, 0x5A);
  const struct {
    const char* name;
    std::vector<Bytes> blocks;
    const char* shape;  // of the clip
    bool keeps_custom_field;
  } cases[] = {
      {"STREAMINFO alone", {}, "0 4L", false},
      {"comment before the last block",
       {flac_test::Block(4, false, CustomComment()), flac_test::Block(3, true, TwoPointSeekTable())},
       "0 4 3L", true},
      {"comment last",
       {flac_test::Block(3, false, TwoPointSeekTable()), flac_test::Block(4, true, CustomComment())},
       "0 3 4L", true},
      {"seek table last, no comment", {flac_test::Block(3, true, TwoPointSeekTable())}, "0 3 4L",
       false},
      {"picture and padding, no comment",
       {flac_test::Block(6, false, picture), flac_test::Block(1, true, Bytes(8, 0))}, "0 6 1 4L",
       false},
      {"a cue sheet last", {flac_test::Block(5, true, Bytes(12, 1))}, "0 4L", false},
  };
  TrackTags tags;
  tags.title = L"Caf\u00e9";
  tags.performer = L"Band";
  tags.number = 2;
  tags.total = 3;
  test::TempDir dir;
  const std::wstring source = dir.File(L"source.flac");
  for (const auto& c : cases) {
    const Bytes stream = flac_test::StreamWithBlocks({}, c.blocks, flac_test::ConstantFrames(4));
    ASSERT_TRUE(test::WriteFileBytes(source, stream)) << c.name;
    test::CutJob plain;
    plain.source = source;
    plain.clip = dir.File(L"plain.flac");
    test::CutJob track = plain;
    track.clip = dir.File(L"track.flac");
    track.track_tags = &tags;
    test::CutJob untagged = track;  // --no-tags
    untagged.clip = dir.File(L"untagged.flac");
    untagged.parse_tags = 0;
    const JobResult plain_job = test::RunCut(plain);
    const JobResult track_job = test::RunCut(track);
    const JobResult untagged_job = test::RunCut(untagged);
    ASSERT_TRUE(plain_job.Saved() && track_job.Saved() && untagged_job.Saved()) << c.name;

    uint64_t plain_frames = 0;
    uint64_t track_frames = 0;
    const auto plain_blocks = flac_test::ReadMetadata(plain_job.clip, 0, &plain_frames);
    const auto blocks = flac_test::ReadMetadata(track_job.clip, 0, &track_frames);
    EXPECT_EQ(BlockShape(blocks), c.shape) << c.name;
    EXPECT_EQ(Bytes(track_job.clip.begin() + long(track_frames), track_job.clip.end()),
              Bytes(plain_job.clip.begin() + long(plain_frames), plain_job.clip.end()))
        << c.name;
    EXPECT_EQ(untagged_job.clip, plain_job.clip) << c.name;

    const flac_test::MetadataBlock* comment = flac_test::FindBlock(blocks, 4);
    ASSERT_NE(comment, nullptr) << c.name;
    FlacCommentList list("");
    ASSERT_TRUE(list.Load(&track_job.clip[comment->offset + 4], comment->length)) << c.name;
    std::vector<std::string> expected = {"TITLE=Caf\xC3\xA9", "ARTIST=Band", "TRACKNUMBER=2",
                                         "TRACKTOTAL=3"};
    if (c.keeps_custom_field) expected.insert(expected.begin(), "MINE=yes");
    EXPECT_EQ(list.Comments(), expected) << c.name;
    EXPECT_NE(track_job.info.find(L"[CMMT] --- TITLE=Caf\u00e9\n"), std::wstring::npos)
        << c.name;
    const flac_test::MetadataBlock* image_picture = flac_test::FindBlock(blocks, 6);
    if (image_picture != nullptr) {
      EXPECT_EQ(Bytes(track_job.clip.begin() + long(image_picture->offset + 4),
                      track_job.clip.begin() + long(image_picture->offset + 4 + picture.size())),
                picture);
    }
  }
}

}  // namespace
