/*
 * Runs one whole job over a fuzz input. ReadOptions takes the option bytes from the front, and the
 * rest is written to a scratch source file. Configure turns the options into a JobConfig, and
 * RunJob runs it. The outcome is then checked against the scratch folder and, when a clip was
 * written, against the format's ClipRules: magic, a size allowance and a structure check. Only the
 * options and file names are shared between these steps.
 */
#include "fuzz_job.h"

#include <memory>

#include "fuzz_support.h"
#include "io/buffer_size.h"
#include "job/job_config.h"
#include "job/track_tags.h"
#include "platform/file.h"
#include "run/job_runner.h"

namespace fuzz {
namespace {

constexpr uint8_t kOptionTags = 0x01;
constexpr uint8_t kOptionWholeFrames = 0x02;
constexpr uint8_t kOptionFlacMd5 = 0x04;
constexpr uint8_t kOptionTrackTags = 0x08;
constexpr uint32_t kBufferSizeSteps = 5;

struct JobOptions {
  uint8_t flags = 0;
  uint32_t start_ms = 0;
  uint32_t length_ms = 0;
  uint32_t buffer_bytes = io::kMinimumBufferBytes;
};

JobOptions ReadOptions(InputBytes* input) {
  JobOptions options;
  options.flags = input->Byte();
  // Past the input's end Uint16 gives zeros, so a short input means start 0 and length 0, which
  // runs to the end.
  options.start_ms = input->Uint16();
  options.length_ms = input->Uint16();
  // The byte picks a shift from 0 to 4; for example, byte 7 gives 7 % 5 = 2, which is four times
  // the minimum.
  options.buffer_bytes = io::kMinimumBufferBytes << (input->Byte() % kBufferSizeSteps);
  return options;
}

// A track of a sheet, with text that no tag kind holds in one byte a
// character and a title longer than an ID3v1 field.
TrackTags FuzzTrack() {
  TrackTags track;
  track.title = L"Title \u00DC\u2013\u263A of a track longer than thirty characters";
  track.performer = L"Performer";
  track.album = L"Album \u00E9";
  track.album_performer = L"Disc performer";
  track.date = L"2024";
  track.genre = L"Genre";
  track.comment = L"Comment";
  track.number = 2;
  track.total = 12;
  return track;
}

// The settings are all in range, so none is refused.
void Configure(const JobOptions& options, const std::wstring& source, const std::wstring& clip,
               JobConfig* config) {
  config->SetParseFilePath(source.c_str());
  config->SetStoreFilePath(clip.c_str());
  config->SetParseTags(options.flags & kOptionTags);
  config->SetWholeFrames((options.flags & kOptionWholeFrames) != 0);
  config->SetFlacMd5((options.flags & kOptionFlacMd5) != 0);
  config->SetSplitStartTime(options.start_ms);
  // Length 0 leaves the end unset. Two 16-bit values sum to at most 131070, so the uint32 cannot
  // overflow.
  if (options.length_ms != 0) config->SetSplitEndTime(options.start_ms + options.length_ms);
  config->SetBufferSize(options.buffer_bytes);
  if (options.flags & kOptionTrackTags) config->SetTrackTags(FuzzTrack());
}

void CheckClip(const std::wstring& clip, uint64_t source_bytes, const JobOptions& options,
               const ClipRules& rules, size_t input_size) {
  const int64_t clip_bytes = FileBytes(clip);
  FUZZ_CHECK(clip_bytes >= 0, input_size);
  // Sixty-four bytes cover the magic and whatever more_added_bytes reads from the head.
  const std::string head = FileHead(clip, 64);
  if (!rules.magic.empty()) {
    // On a head shorter than the magic, compare sees fewer bytes and reports unequal, so the check
    // fails.
    const bool magic = head.compare(0, rules.magic.size(), rules.magic) == 0 ||
                       (!rules.other_magic.empty() &&
                        head.compare(0, rules.other_magic.size(), rules.other_magic) == 0);
    FUZZ_CHECK(magic, input_size);
  }
  // For example, a 1000-byte WAVE source gets 1000 + 256 bytes, and 5352 when bit 3 adds
  // kTrackTagBytes.
  uint64_t allowed = source_bytes + rules.added_bytes;
  if (rules.more_added_bytes) allowed += rules.more_added_bytes(head);
  if (options.flags & kOptionTrackTags) allowed += kTrackTagBytes;
  FUZZ_CHECK(uint64_t(clip_bytes) <= allowed, input_size);
  // This reads the whole clip. The cast is sound because clip_bytes was checked non-negative
  // above.
  if (rules.clip_is_sound) FUZZ_CHECK(rules.clip_is_sound(FileHead(clip, size_t(clip_bytes))), input_size);
}

}  // namespace

void RunJobInput(const uint8_t* data, size_t size, const ClipRules& rules) {
  Prepare();
  if (size > kMaxInputBytes) size = kMaxInputBytes;
  InputBytes input(data, size);
  const JobOptions options = ReadOptions(&input);
  const std::wstring source = FuzzFile(std::wstring(L"source") + rules.extension);
  const std::wstring clip = FuzzFile(std::wstring(L"clip") + rules.extension);
  // A clip left by an earlier input must not be taken as this run's, or the PathExists check below
  // would be meaningless.
  platform::RemoveFile(clip);
  FUZZ_CHECK(WriteWholeFile(source, input.Rest(), input.RestSize()), size);

  std::unique_ptr<JobConfig> config(CreateJobConfig());
  std::unique_ptr<JobControl> control(CreateJobControl());
  Configure(options, source, clip, config.get());
  const JobOutcome outcome = RunJob(config.get(), control.get());

  FUZZ_CHECK(platform::PathExists(clip) == outcome.clip_written, size);
  // Two entries allow only the source and the finished clip; any temporary file left behind breaks
  // the rule.
  FUZZ_CHECK(platform::ListDirectory(FuzzFolder()).size() <= 2, size);
  if (outcome.clip_written) CheckClip(clip, input.RestSize(), options, rules, size);
}

bool BeginsWithTagOrSync(const std::string& clip, uint16_t sync_mask, uint16_t sync) {
  // A clip shorter than three bytes compares unequal here and falls through to the sync test.
  if (clip.compare(0, 3, "ID3") == 0) return true;
  if (clip.size() < 2) return false;
  // The first two bytes are read big-endian; for example, 0xFF 0xF1 gives 0xFFF1, and 0xFFF1 &
  // 0xFFF6 equals 0xFFF0.
  const uint16_t first = uint16_t(uint8_t(clip[0]) << 8 | uint8_t(clip[1]));
  return (first & sync_mask) == sync;
}

}  // namespace fuzz
