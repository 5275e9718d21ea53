// A whole job on a RealAudio source (see fuzz_job.h for the input's
// layout). A clip begins ".ra\xFD" and holds the source's header, patched,
// and its packets.
#include "fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".ra", std::string(".ra\xFD", 4), "", 0};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
