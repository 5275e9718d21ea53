// A whole job on a RealAudio source (see fuzz_job.h for the input's
// layout). A clip begins ".ra\xFD" and holds the source's header, patched
// (or rebuilt with a cue track's texts), which must pass the header test
// again, and its packets.
#include "formats/realaudio/real_audio_header.h"
#include "fuzz_job.h"

namespace {

bool HeaderPassesAgain(const std::string& clip) {
  RealAudioHeader header;
  return header.Parse(reinterpret_cast<const uint8_t*>(clip.data()), clip.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".ra", std::string(".ra\xFD", 4), "", 0, nullptr,
                                     HeaderPassesAgain};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
