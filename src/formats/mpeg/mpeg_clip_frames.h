// MpegClipFrames: the audio frames copied into an MPEG audio clip, as the
// clip's header frame counts them: how many, their bytes, where each one
// begins, and the reflected CRC-16 of their bytes (the LAME music CRC) when
// asked for. Frames are added in clip order.
//
// The start of every frame is kept while there are at most kKeptStarts of
// them; past that, every second kept start is dropped and from then on
// only every second frame's start is kept, and so on. A seek table of 100
// entries never needs more: a start looked up is the one of its frame, or
// in a long clip of a frame at most Count() / (kKeptStarts / 2) before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class MpegClipFrames {
 public:
  static constexpr size_t kKeptStarts = 4096;

  // A frame of `bytes` bytes follows the frames added before.
  void Add(uint64_t bytes);
  // The same, and its bytes at `frame` go into the music CRC.
  void AddSummed(const uint8_t* frame, uint64_t bytes);
  // The same for bytes that stay where they are until MusicCrc (a mapped
  // source): frames that follow each other in memory are summed in runs of
  // up to kInPlaceRunBytes, which costs far less than a CRC call per frame;
  // a run is summed while its pages are still among those the reader keeps.
  void AddSummedInPlace(const uint8_t* frame, uint64_t bytes);
  static constexpr uint64_t kInPlaceRunBytes = 262144;

  uint64_t Count() const { return count_; }
  uint64_t Bytes() const { return bytes_; }
  uint16_t MusicCrc() const;
  // The offset of frame `index` from the first frame's first byte (Count()
  // gives Bytes()): exact in a short clip; in a long one, that of the
  // nearest frame at or before it whose start was kept.
  uint64_t OffsetOf(uint64_t index) const;
  // The Xing TOC of these frames (100 entries): entry i is the offset of
  // the frame at i percent of the frames (of the duration: one stream's
  // frames all have the same samples), over Bytes(), times 256, at most 255.
  // All 0 without frames.
  void MakeXingToc(uint8_t* toc) const;

 private:
  std::array<uint64_t, kKeptStarts> starts_{};  // offsets of frames 0, stride, 2 x stride, ...
  size_t kept_ = 0;
  uint64_t stride_ = 1;
  uint64_t count_ = 0;
  uint64_t bytes_ = 0;
  void SumPendingRun() const;

  // The CRC of the frames summed so far, and the run of bytes in place not
  // yet in it.
  mutable uint16_t music_crc_ = 0;
  mutable const uint8_t* pending_run_ = nullptr;
  mutable uint64_t pending_bytes_ = 0;
};
