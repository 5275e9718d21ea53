// A whole job on an MPEG audio source (see fuzz_job.h for the input's
// layout). A clip may add one header frame (Xing or VBRI with the LAME tag)
// of at most 2881 bytes to the frames and tags it copies, and begins with
// its ID3v2 tag or a frame's sync bits: bytes passed over before the first
// frame are never copied.
#include "fuzz_job.h"

namespace {

bool BeginsWithTagOrFrame(const std::string& clip) {
  return fuzz::BeginsWithTagOrSync(clip, 0xFFE0, 0xFFE0);  // 11 sync bits
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".mp3", "", "", 2881, nullptr, BeginsWithTagOrFrame};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
