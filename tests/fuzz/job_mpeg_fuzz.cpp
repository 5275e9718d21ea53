// A whole job on an MPEG audio source (see fuzz_job.h for the input's
// layout). A clip may add one header frame (Xing or VBRI with the LAME tag)
// of at most 2881 bytes to the frames and tags it copies.
#include "fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".mp3", "", "", 2881};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
