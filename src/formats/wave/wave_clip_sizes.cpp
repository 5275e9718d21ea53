/*
 * Computes a clip's 32-bit and 64-bit size fields and whether it is written as RF64.
 */
#include "formats/wave/wave_clip_sizes.h"

#include "formats/wave/riff_header.h"

// The RIFF size leaves out the 8-byte id and size; a clip of 8 bytes or fewer gets 0.
WaveClipSizes::WaveClipSizes(uint64_t clip_bytes, uint64_t data_bytes, uint64_t samples,
                             bool has_ds64)
    : riff_size_(clip_bytes > RiffHeader::kIdAndSizeBytes
                     ? clip_bytes - RiffHeader::kIdAndSizeBytes
                     : 0),
      data_size_(data_bytes),
      samples_(samples),
      rf64_(has_ds64 && (riff_size_ > kMax32 || data_size_ > kMax32 || samples_ > kMax32)) {}
