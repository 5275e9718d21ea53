// A whole job on an ADTS AAC source (see fuzz_job.h for the input's
// layout). A clip holds frames and tags of the source only.
#include "fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".aac", "", "", 0};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
