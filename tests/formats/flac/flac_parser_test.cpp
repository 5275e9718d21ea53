// The failed writes of a FLAC cut job on a hand-made stream. The jobs on
// real encoder output: flac_parser_encoder_test.cpp.
#include "formats/flac/flac_parser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "flac_test_support.h"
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

}  // namespace
