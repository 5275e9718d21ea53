// FlacClipDigest: the MD5 signature of a FLAC clip's decoded samples, as
// STREAMINFO keeps it: every sample in stream order, channels interleaved,
// each in as many whole bytes as the bits per sample need, little-endian,
// two's complement. Copied frames are decoded for it; the samples of the
// frames encoded again are added as they were kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/md5.h"
#include "formats/flac/flac_decode_error.h"
#include "formats/flac/flac_frame_decoder.h"
#include "formats/flac/flac_frame_header.h"

class FlacClipDigest {
 public:
  explicit FlacClipDigest(const FlacFrameHeader::StreamDefaults& stream) : stream_(stream) {}

  // Decodes the whole frame at `frame` (`size` readable bytes) and adds its
  // samples.
  [[nodiscard]] FlacDecodeError AddFrame(const uint8_t* frame, size_t size);
  // Adds samples of `bits_per_sample`, one array per channel, all of one
  // length.
  void AddSamples(const std::vector<std::vector<int32_t>>& channels, uint32_t bits_per_sample);
  void Finish(uint8_t digest[Md5::kDigestBytes]) { md5_.Finish(digest); }

 private:
  void Add(const int32_t* const* channels, uint32_t channel_count, uint64_t samples,
           uint32_t bits_per_sample);

  FlacFrameHeader::StreamDefaults stream_;
  FlacFrameDecoder decoder_;
  Md5 md5_;
  std::vector<uint8_t> bytes_;  // one frame's samples in the signature's layout
};
