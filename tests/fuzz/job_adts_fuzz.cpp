// A whole job on an ADTS AAC source (see fuzz_job.h for the input's
// layout). A clip holds frames and tags of the source only, and begins with
// its ID3v2 tag or a frame's sync bits.
#include "fuzz_job.h"

namespace {

bool BeginsWithTagOrFrame(const std::string& clip) {
  return fuzz::BeginsWithTagOrSync(clip, 0xFFF6, 0xFFF0);  // 12 sync bits, layer 0
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".aac", "", "", 0, nullptr, BeginsWithTagOrFrame};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
