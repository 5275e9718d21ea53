// A whole job on a FLAC source (see fuzz_job.h for the input's layout). A
// clip begins "fLaC"; its two edge frames are re-encoded to hold exactly the
// slice's samples, and a frame of our encoder is never larger than VERBATIM
// subframes of the clip's largest block plus its header and footer. Its
// metadata blocks begin with STREAMINFO and lead, past the last one, to a
// frame's sync code.
#include "fuzz_job.h"
#include "io/byte_order.h"

namespace {

// STREAMINFO, right after "fLaC" and the 4-byte block header:
//   offset in the clip  bits
//   10                  16  largest block size
//   18                  20  sample rate, 3 channels - 1, 5 bits per sample - 1
constexpr size_t kMaxBlockOffsetBytes = 10;
constexpr size_t kFormatOffsetBytes = 18;
constexpr uint64_t kFrameOverheadBytes = 32;  // header, padding bits, CRC-16, side bit
constexpr uint64_t kEdgeFrames = 2;

uint64_t EdgeFrameBytes(const std::string& head) {
  if (head.size() < kFormatOffsetBytes + 4) return 0;
  auto byte = [&head](size_t at) { return uint64_t(uint8_t(head[at])); };
  const uint64_t max_block = byte(kMaxBlockOffsetBytes) << 8 | byte(kMaxBlockOffsetBytes + 1);
  const uint64_t channels = ((byte(kFormatOffsetBytes + 2) >> 1) & 0x7) + 1;
  const uint64_t bits = ((byte(kFormatOffsetBytes + 2) & 0x1) << 4 |
                         byte(kFormatOffsetBytes + 3) >> 4) + 1;
  // The side channel of a stereo pair takes one bit more.
  const uint64_t verbatim = (max_block * channels * (bits + 1) + 7) / 8;
  return kEdgeFrames * (verbatim + kFrameOverheadBytes);
}

constexpr size_t kMagicBytes = 4;
constexpr size_t kBlockHeaderBytes = 4;
constexpr uint32_t kStreamInfoBytes = 34;

bool BlocksLeadToAFrame(const std::string& clip) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(clip.data());
  size_t at = kMagicBytes;
  bool last = false;
  for (bool first = true; !last; first = false) {
    if (at + kBlockHeaderBytes > clip.size()) return false;
    last = (bytes[at] & 0x80) != 0;
    const uint32_t type = bytes[at] & 0x7F;
    const uint32_t length = io::LoadU24BE(bytes + at + 1);
    if (first && (type != 0 || length != kStreamInfoBytes)) return false;
    at += kBlockHeaderBytes + length;
  }
  return at + 2 <= clip.size() && (io::LoadU16BE(bytes + at) & 0xFFFE) == 0xFFF8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ClipRules rules{L".flac", "fLaC", "", 0, EdgeFrameBytes, BlocksLeadToAFrame};
  fuzz::RunJobInput(data, size, rules);
  return 0;
}
