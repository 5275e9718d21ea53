// The cue sheet reader on any bytes. A sheet it accepts has tracks with
// increasing numbers and increasing starts, each within 2^32 - 1 ms, on
// lines of the sheet; a refusal names a line of the sheet (or 0).
#include <string>

#include "cli/cue_sheet.h"
#include "fuzz_support.h"
#include "job/time_slice.h"

namespace {

// A line count the sheet cannot exceed: every byte may end one, UTF-16 or not.
uint32_t MostLines(size_t size) { return uint32_t(size + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  if (size > fuzz::kMaxInputBytes) size = fuzz::kMaxInputBytes;
  CueSheet sheet;
  CueError error;
  if (!ReadCueSheet(std::string(reinterpret_cast<const char*>(data), size), &sheet, &error)) {
    FUZZ_CHECK(error.line <= MostLines(size), size);
    FUZZ_CHECK(!error.reason.empty(), size);
    return 0;
  }
  for (size_t i = 0; i < sheet.tracks.size(); ++i) {
    const CueTrack& track = sheet.tracks[i];
    FUZZ_CHECK(track.line >= 1 && track.line <= MostLines(size), size);
    FUZZ_CHECK(TimeSlice::MsOf(track.start_ticks) <= 0xFFFFFFFFu, size);
    if (i == 0) continue;
    FUZZ_CHECK(track.number > sheet.tracks[i - 1].number, size);
    FUZZ_CHECK(track.start_ticks > sheet.tracks[i - 1].start_ticks, size);
  }
  return 0;
}
