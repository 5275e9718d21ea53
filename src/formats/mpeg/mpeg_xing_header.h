// MpegXingHeader: the length header that an encoder writes into the first
// frame of a Layer III stream, a frame of silence that carries, instead of
// audio, how long the stream is: "Xing" for a variable bit rate, "Info" for
// a constant one. It begins where the side information ends (after the
// 4-byte frame header, its CRC when the frame has one, and 32, 17 or 9 bytes
// of side information by version and channel mode). Big-endian:
//
//   offset  bytes  field
//   0       4      "Xing" or "Info"
//   4       4      flags: 0x1 frames, 0x2 bytes, 0x4 TOC, 0x8 quality
//   8       4      frames: the audio frames after this one
//   +4      4      bytes: the stream's bytes, this frame included
//   +4      100    TOC: entry i is the byte position of the audio at i percent
//                  of the duration, counted from the first audio frame, over
//                  the audio's bytes, times 256
//   +100    4      quality: 0 (best) to 100
//
// A field is there only when its flag is set; those present follow each
// other in this order. A LAME extension (MpegLameTag) may follow them.
#pragma once

#include <cstddef>
#include <cstdint>

class MpegFrameHeader;

class MpegXingHeader {
 public:
  static constexpr size_t kTagBytes = 4;
  static constexpr size_t kFlagsBytes = 4;
  static constexpr size_t kFramesBytes = 4;
  static constexpr size_t kStreamBytesBytes = 4;
  static constexpr size_t kTocBytes = 100;
  static constexpr size_t kQualityBytes = 4;
  static constexpr size_t kTocEntries = 100;

  enum Flag : uint32_t { FRAMES = 0x1, BYTES = 0x2, TOC = 0x4, QUALITY = 0x8 };
  // The flags of a header this system writes: frames, bytes and TOC.
  static constexpr uint32_t kWrittenFlags = FRAMES | BYTES | TOC;

  // Reads the header from the whole frame: `size` bytes at `frame`, whose
  // 4-byte frame header is `header`. False, for an ordinary frame, unless
  // the frame is Layer III, "Xing" or "Info" stands at the side
  // information's end, and every flagged field lies inside the frame.
  [[nodiscard]] bool Parse(const uint8_t* frame, size_t size, const MpegFrameHeader& header);

  // "Info": the encoder wrote the stream at a constant bit rate.
  bool IsInfo() const { return info_; }
  bool Has(Flag flag) const { return (flags_ & flag) != 0; }
  uint32_t Flags() const { return flags_; }
  // Offset of the tag in the frame.
  size_t Offset() const { return offset_; }
  // Offset of the first byte after the fields: where a LAME extension begins.
  size_t End() const { return end_; }
  // The fields read (0, or an empty TOC, where the flag is clear).
  uint32_t Frames() const { return frames_; }
  uint32_t StreamBytes() const { return stream_bytes_; }
  uint32_t Quality() const { return quality_; }
  // Offset of the TOC in the frame; 0 without one.
  size_t TocOffset() const { return toc_offset_; }

  // Writes frames, bytes and the TOC (kTocEntries bytes) into the frame at
  // `frame`, each where this header has it; the other bytes stay.
  void Write(uint8_t* frame, uint32_t frames, uint32_t stream_bytes, const uint8_t* toc) const;

  // Offset of the tag in a frame whose header is `header`: after the frame
  // header, its CRC when it has one, and the side information.
  static size_t TagOffset(const MpegFrameHeader& header);
  // The bytes of a header with the fields of `flags`.
  static size_t FieldBytes(uint32_t flags);
  // A frame of silence for the front of a clip whose first audio frame has
  // the header `like`: its version, sample rate and channel mode, zero side
  // information, and a "Xing" header (or "Info" for a clip of one bit rate,
  // `info`) with frames, bytes and TOC (all zero here), followed by room for
  // `trailing_bytes` more (zeros). Its bit rate is the smallest whose frame
  // holds all that, or `like`'s own for an "Info" frame when it does (a
  // stream of one bit rate stays one). Written into `frame` (room for
  // `capacity` bytes); gives its length, or 0 for Layers I and II or too
  // little room.
  static size_t MakeFrame(const MpegFrameHeader& like, bool info, size_t trailing_bytes,
                          uint8_t* frame, size_t capacity);

 private:
  bool info_ = false;
  uint32_t flags_ = 0;
  size_t offset_ = 0;
  size_t end_ = 0;
  uint32_t frames_ = 0;
  uint32_t stream_bytes_ = 0;
  uint32_t quality_ = 0;
  size_t frames_offset_ = 0;
  size_t stream_bytes_offset_ = 0;
  size_t toc_offset_ = 0;
};
