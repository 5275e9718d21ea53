// A whole job on a WAVE source (see fuzz_job.h for the input's layout). A
// clip is RIFF or RF64 and adds at most a ds64 chunk and the chunk headers
// the clip writes anew to what it copies. A RIFF clip's size field is its
// length less 8, and its chunks (each padded to an even length) fill it to
// the last byte.
#include "fuzz_job.h"
#include "io/byte_order.h"

namespace {

constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;

bool RiffChunksFillTheClip(const std::string& clip) {
  if (clip.compare(0, 4, "RIFF") != 0) return true;  // RF64 keeps its sizes in ds64
  if (clip.size() < kRiffHeaderBytes) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(clip.data());
  if (io::LoadU32LE(bytes + 4) != clip.size() - 8) return false;
  uint64_t at = kRiffHeaderBytes;
  while (at + kChunkHeaderBytes <= clip.size()) {
    const uint64_t size = io::LoadU32LE(bytes + at + 4);
    at += kChunkHeaderBytes + size + (size & 1);
  }
  return at == clip.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".wav", "RIFF", "RF64", 256, nullptr, RiffChunksFillTheClip};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
