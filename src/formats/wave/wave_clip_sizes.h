// WaveClipSizes: the size fields of a WAVE clip once its length is known.
//
// A clip whose sizes fit 32 bits is a plain RIFF file. One that needs more
// is an RF64 file: its RIFF and data sizes read 0xFFFFFFFF and the true
// values stand in its ds64 chunk, as does a sample count past 32 bits (the
// fact chunk then reads 0xFFFFFFFF). Only a clip that carries a ds64 chunk
// can be RF64; without one a count past 32 bits is held at 0xFFFFFFFF.
#pragma once

#include <cstdint>

class WaveClipSizes {
 public:
  // The largest value of a 32-bit size field, and the mark of RF64's.
  static constexpr uint64_t kMax32 = 0xFFFFFFFF;

  // `clip_bytes`: the whole clip; `data_bytes`: the data chunk's payload;
  // `samples`: the count per channel; `has_ds64`: the clip carries a ds64
  // chunk (or the JUNK chunk that stands in for one).
  WaveClipSizes(uint64_t clip_bytes, uint64_t data_bytes, uint64_t samples, bool has_ds64);

  // The clip is written as RF64.
  bool IsRf64() const { return rf64_; }
  // The 32-bit fields: RIFF size, data size, fact count.
  uint32_t RiffSize32() const { return Field32(riff_size_, rf64_); }
  uint32_t DataSize32() const { return Field32(data_size_, rf64_); }
  uint32_t Samples32() const { return Field32(samples_, false); }
  // The ds64 fields: the true 64-bit values.
  uint64_t RiffSize() const { return riff_size_; }
  uint64_t DataSize() const { return data_size_; }
  uint64_t Samples() const { return samples_; }

 private:
  // 0xFFFFFFFF for an RF64 size or a value past 32 bits, else the value.
  static uint32_t Field32(uint64_t value, bool rf64) {
    return rf64 || value > kMax32 ? uint32_t(kMax32) : uint32_t(value);
  }

  uint64_t riff_size_;
  uint64_t data_size_;
  uint64_t samples_;
  bool rf64_;
};
