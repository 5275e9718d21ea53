/*
 * Records where each frame of a clip starts, keeping at most kKeptStarts starts by halving how
 * densely they are kept, and keeps a running CRC-16 of the frames' bytes. Add is the step every
 * frame takes. AddSummed and AddSummedInPlace first fold the frame's bytes into the CRC, the
 * latter by collecting adjacent in-memory frames into one pending run. The pending run is mutable
 * so that the const MusicCrc can sum it before returning.
 */
#include "formats/mpeg/mpeg_clip_frames.h"

#include "formats/mpeg/mpeg_xing_header.h"
#include "io/crc.h"

namespace {

// TOC entries count bytes in 256ths of the whole; 255 is the largest.
constexpr uint64_t kTocScale = 256;
constexpr uint64_t kTocMax = 255;
constexpr uint64_t kPercent = 100;

}  // namespace

void MpegClipFrames::Add(uint64_t bytes) {
  if (count_ % stride_ == 0) {
    // With stride 1, at frame 4096 the array is full: the starts of frames 0, 2, ..., 4094 move to
    // slots 0 to 2047, kept_ becomes 2048, stride_ becomes 2, and frame 4096's start goes to slot
    // 2048.
    if (kept_ == starts_.size()) {
      // Full: keep every second start and twice the stride from now on.
      for (size_t i = 0; i < kept_ / 2; ++i) starts_[i] = starts_[2 * i];
      kept_ /= 2;
      stride_ *= 2;
    }
    if (count_ % stride_ == 0) starts_[kept_++] = bytes_;
  }
  ++count_;
  bytes_ += bytes;
}

void MpegClipFrames::AddSummed(const uint8_t* frame, uint64_t bytes) {
  SumPendingRun();
  music_crc_ = Crc16ReflectedContinue(music_crc_, frame, bytes);
  Add(bytes);
}

void MpegClipFrames::AddSummedInPlace(const uint8_t* frame, uint64_t bytes) {
  // A new run begins unless this frame starts exactly where the pending run ends in memory.
  if (pending_run_ == nullptr || pending_run_ + pending_bytes_ != frame) {
    SumPendingRun();
    pending_run_ = frame;
  }
  pending_bytes_ += bytes;
  if (pending_bytes_ >= kInPlaceRunBytes) SumPendingRun();
  Add(bytes);
}

uint16_t MpegClipFrames::MusicCrc() const {
  // Sums the pending run so the result covers every summed frame.
  SumPendingRun();
  return music_crc_;
}

void MpegClipFrames::SumPendingRun() const {
  if (pending_run_ != nullptr)
    music_crc_ = Crc16ReflectedContinue(music_crc_, pending_run_, pending_bytes_);
  pending_run_ = nullptr;
  pending_bytes_ = 0;
}

uint64_t MpegClipFrames::OffsetOf(uint64_t index) const {
  if (index >= count_) return bytes_;
  // With stride 2, index 5 reads slot 2, the start of frame 4.
  return starts_[size_t(index / stride_)];
}

void MpegClipFrames::MakeXingToc(uint8_t* toc) const {
  for (uint64_t i = 0; i < MpegXingHeader::kTocEntries; ++i) {
    if (bytes_ == 0) {
      toc[i] = 0;
      continue;
    }
    // With 200 frames, entry 50 looks up frame 100; an offset of 12000 in 24000 bytes gives 128.
    const uint64_t offset = OffsetOf(i * count_ / kPercent);
    const uint64_t entry = offset * kTocScale / bytes_;
    toc[i] = uint8_t(entry < kTocMax ? entry : kTocMax);
  }
}
