// A whole job on a WAVE source (see fuzz_job.h for the input's layout). A
// clip is RIFF or RF64 and adds at most a ds64 chunk and the chunk headers
// the clip writes anew to what it copies.
#include "fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".wav", "RIFF", "RF64", 256};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
