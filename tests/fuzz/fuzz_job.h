// One whole job over a fuzz input, as the front ends run it: the input's
// first bytes choose the slice and the options, the rest is the source.
//
//   byte  0     options: bit 0 read the tags, bit 1 whole frames only,
//               bit 2 a FLAC clip gets its MD5 signature
//   bytes 1, 2  slice start in milliseconds (little-endian)
//   bytes 3, 4  slice length in milliseconds; 0 runs to the end
//   byte  5     buffer size: 64 KiB << (byte % 5), 64 KiB to 1 MiB
//   then        the source file
//
// After the job, whatever it came to, the scratch folder holds the source and
// at most the clip (no unfinished clip is left). A clip that was written
// must begin with the format's magic and be no larger than the source plus
// what the format may add (ClipRules).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

struct ClipRules {
  const wchar_t* extension;  // of the source, with its dot: the format tried first
  // The clip's first bytes, when the format has a fixed magic (else empty).
  std::string magic;
  std::string other_magic;  // a second accepted magic (RF64 beside RIFF)
  // The most bytes a clip may have beyond the source's: headers the format
  // writes anew. For FLAC the re-encoded edge frames are added from the
  // clip's STREAMINFO (see job_flac_fuzz.cpp).
  uint64_t added_bytes;
  // Gives the further bytes a clip may have, from its first bytes; none: 0.
  uint64_t (*more_added_bytes)(const std::string& clip_head) = nullptr;
};

// Number of option bytes in front of the source.
constexpr size_t kJobOptionBytes = 6;

void RunJobInput(const uint8_t* data, size_t size, const ClipRules& rules);

}  // namespace fuzz
