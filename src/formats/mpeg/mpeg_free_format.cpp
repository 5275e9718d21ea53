/*
 * Finds the unpadded frame length of a free-format stream. It tries each place the second header
 * could start, shortest first, and accepts the first one that a third header, or the data ending
 * there, confirms. Learn stores the stream key, the length, the samples per frame and the sample
 * rate. FrameBytes then gives lengths only to free-format headers of that stream, and BitRate
 * derives a rate from the stored length.
 */
#include "formats/mpeg/mpeg_free_format.h"

bool MpegFreeFormat::IsSameStream(const MpegFrameHeader& first, const uint8_t* bytes) {
  MpegFrameHeader header;
  return header.Parse(bytes, MpegFrameHeader::kHeaderBytes) && header.IsFreeFormat() &&
         header.StreamKey() == first.StreamKey();
}

bool MpegFreeFormat::Learn(const MpegFrameHeader& first, const uint8_t* bytes, size_t size) {
  if (!first.IsFreeFormat() || first.SamplesPerFrame() == 0 || first.SampleRate() == 0)
    return false;
  const uint32_t slot = first.SlotBytes();
  const uint32_t first_padding = first.Padding() * slot;
  // A frame holds at least its header, its CRC and its side information.
  const size_t shortest = first.MainDataOffset() + first_padding + 1;
  const size_t longest = kMaxFrameBytes + first_padding;
  for (size_t second = shortest; second <= longest; ++second) {
    // Candidates ascend, so once one header would pass `size`, no later one fits either.
    if (second + MpegFrameHeader::kHeaderBytes > size) return false;
    if (bytes[second] != 0xFF || !IsSameStream(first, bytes + second)) continue;
    const size_t unpadded = second - first_padding;
    // In Layer I, a padded first frame with the second header at 420 gives 416, which is 104
    // four-byte slots.
    if (unpadded % slot != 0) continue;
    MpegFrameHeader next;
    if (!next.Parse(bytes + second, MpegFrameHeader::kHeaderBytes)) continue;
    // The third header follows the second frame, which has the same unpadded length plus its own
    // padding: 417 + 417 + 1 = 835.
    const size_t third = second + unpadded + next.Padding() * slot;
    const bool confirmed = third == size || (third + MpegFrameHeader::kHeaderBytes <= size &&
                                             IsSameStream(first, bytes + third));
    if (!confirmed) continue;
    stream_key_ = first.StreamKey();
    unpadded_bytes_ = uint32_t(unpadded);
    samples_per_frame_ = first.SamplesPerFrame();
    sample_rate_ = first.SampleRate();
    return true;
  }
  return false;
}

uint32_t MpegFreeFormat::FrameBytes(const MpegFrameHeader& header) const {
  if (unpadded_bytes_ == 0 || !header.IsFreeFormat() || header.StreamKey() != stream_key_)
    return 0;
  return unpadded_bytes_ + header.Padding() * header.SlotBytes();
}

uint32_t MpegFreeFormat::BitRate() const {
  if (samples_per_frame_ == 0) return 0;
  // 417 bytes at 44100 Hz and 1152 samples: 417 x 8 x 44100 / 1152 = 127706 bit/s.
  return uint32_t(uint64_t(unpadded_bytes_) * 8 * sample_rate_ / samples_per_frame_);
}
