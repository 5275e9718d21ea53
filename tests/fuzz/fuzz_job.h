// One whole job over a fuzz input, as the front ends run it: the input's
// first bytes choose the slice and the options, the rest is the source.
//
//   byte  0     options: bit 0 read the tags, bit 1 whole frames only,
//               bit 2 a FLAC clip gets its MD5 signature, bit 3 the clip is
//               a cue track with tags of its own (kTrackTagBytes at most)
//   bytes 1, 2  slice start in milliseconds (little-endian)
//   bytes 3, 4  slice length in milliseconds; 0 runs to the end
//   byte  5     buffer size: 64 KiB << (byte % 5), 64 KiB to 1 MiB
//   then        the source file
//
// After the job, whatever it came to, the scratch folder holds the source and
// at most the clip (no unfinished clip is left). A clip that was written
// must begin with the format's magic, be no larger than the source plus
// what the format may add, and pass the format's check of its structure
// (ClipRules).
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
  // The format's rules for the whole clip (sizes that add up, where the
  // first frame stands); none: no such rules.
  bool (*clip_is_sound)(const std::string& clip) = nullptr;
};

// The most bytes a cue track's tags may add to a clip (bit 3 of the
// options): a new ID3v2 tag, Vorbis comment, INFO list or header texts.
constexpr uint64_t kTrackTagBytes = 4096;

// The clip begins with an ID3v2 tag or with an audio frame's sync bits
// (`sync_mask` over the first two bytes, big-endian, equal to `sync`).
bool BeginsWithTagOrSync(const std::string& clip, uint16_t sync_mask, uint16_t sync);

// Number of option bytes in front of the source.
constexpr size_t kJobOptionBytes = 6;

void RunJobInput(const uint8_t* data, size_t size, const ClipRules& rules);

}  // namespace fuzz
