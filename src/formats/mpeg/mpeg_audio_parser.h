// MpegAudioParser: cuts MPEG audio streams, Layers I to III of MPEG-1,
// MPEG-2 and MPEG 2.5 (FormatId 2), the MP3 files.
//
// The clip is the leading ID3v2 tags (when tags are kept), whole frames of
// the source copied byte for byte, and the trailing APE and ID3v1 tags
// (when kept). A frame starts at the sum of the samples of the frames
// before it over their sample rate. Bytes that are no frame are passed over
// before the first frame and after the last one; between frames they end
// the walk and the job.
//
// A Layer III clip is sample-exact unless the job keeps to whole frames: it
// holds the frames that a decoder needs to output the slice's samples
// exactly (MpegGaplessPlan), behind a header frame whose LAME tag tells the
// decoder how many samples to drop at the start and at the end: the
// source's own header frame when decoders honour its tag, else a new one.
// Otherwise (Layers I and II, or whole frames asked for) the clip is every
// whole frame whose start time lies in the slice; a source whose first
// frame is a Xing, Info or VBRI frame keeps it in a clip from the start, and
// a later clip of a variable bit rate gets a new Xing frame; a constant bit
// rate clip needs none. Header frames are patched at the end of the job for
// the clip's frames (MpegHeaderFrame).
//
// Either way, a clip whose first frame takes main data from the frames
// before it (the bit reservoir) starts with a silent frame of our own that
// carries those bytes (MpegReservoirFrame), so that it decodes clean.
#pragma once

#include "core/status.h"
#include <optional>
#include <vector>

#include "formats/mpeg/mpeg_clip_frames.h"
#include "formats/mpeg/mpeg_frame_trail.h"
#include "formats/mpeg/mpeg_free_format.h"
#include "formats/mpeg/mpeg_gapless_plan.h"
#include "formats/mpeg/mpeg_header_frame.h"
#include "formats/mpeg/mpeg_reservoir_frame.h"
#include "parse/media_parser.h"

class MpegFrameHeader;

// The MPEG audio family's codes.
enum : StatusCode {
  MPEG_FILE_FORMAT = FAMILY_MPEG | STATUS_FILE_FORMAT,                    // 0x01080001
  MPEG_FRAME_HEADER_INVALID = FAMILY_MPEG | STATUS_FRAME_HEADER_INVALID,  // 0x01080010
};

class MpegAudioParser : public MediaParser {
 public:
  explicit MpegAudioParser(JobConfig* config);
  ~MpegAudioParser() override = default;

  // A valid frame header right after the leading ID3v2 tags, or a confirmed
  // frame within the 64 KiB after them.
  [[nodiscard]] bool CheckSignature() override;
  // WriteHead, WriteMedia, WriteTail.
  [[nodiscard]] bool Process() override;
  // Prints the first frame's line, plans a sample-exact cut, walks the
  // frames, then records the patch of the clip's header frame. A slice
  // without an audio frame fails, also when it holds the source's header
  // frame.
  [[nodiscard]] bool WriteMedia() override;
  // FrameInfo bytes, samples and sample rate of the frame at the cursor;
  // consumes nothing. A free-format frame takes the length learned from the
  // stream's first frames (MpegFreeFormat); without one it is refused.
  [[nodiscard]] bool ReadFrame() override;
  [[nodiscard]] bool ProbeFrame(const uint8_t* bytes, size_t size,
                                FrameProbe* probe) const override;
  // Counts the frame for the clip's header frame; in front of the clip's
  // first audio frame, writes the clip's header frame when it needs a new
  // one and the silent frame that carries its reservoir bytes.
  [[nodiscard]] bool BeforeFrameCopy(const MediaClock& clock) override;
  // The frames before the clip's first frame that its reservoir bytes may
  // come from.
  uint32_t LookBackFrames() const override;
  // Whether the audio frames walked so far changed their bit rate, and the
  // first one's: a walk that goes on from a mark decides the clip's header
  // frame as a walk from the first frame does.
  uint32_t WalkState() const override;
  void ResumeWalkState(uint32_t state) override;
  const wchar_t* FrameLineName() const override { return L"MP3-"; }

 private:
  // A header word that passed the header test, with what it gave.
  struct KnownHeader {
    bool valid;
    uint32_t word;
    uint32_t bytes;
    uint32_t samples;
    uint32_t sample_rate;
    uint32_t stream_key;
    uint32_t bit_rate_index;
  };

  // No source position: the source has no header frame.
  static constexpr uint64_t kNoPosition = ~uint64_t(0);

  // The header at `bytes` (4 of them), valid until the next look; none when
  // it fails the header test, or is free-format and no length was learned
  // for its stream.
  const KnownHeader* LookUp(const uint8_t* bytes) const;
  // Learns the frame length of a free-format stream whose first frame
  // stands at the cursor.
  void LearnFreeFormat();
  // The length of the frame with `header`: by its bit rate, or the learned
  // length of its free-format stream; 0 when neither gives one.
  uint32_t FrameBytesOf(const MpegFrameHeader& header) const;

  // Valid headers met, one per slot of the fields that change from frame
  // to frame in one stream (bit rate, padding, mode extension): a walk
  // parses each header word once, also in a variable bit rate stream.
  static constexpr unsigned kKnownSlots = 128;
  static unsigned KnownSlot(uint32_t word) {
    return ((word >> 12) & 0xF) << 3 | ((word >> 9) & 1) << 2 | ((word >> 4) & 3);
  }
  mutable KnownHeader known_[kKnownSlots] = {};

  // Reads the frame of `frame_bytes` at the cursor as the source's header
  // frame, when it is one.
  void ReadSourceHeaderFrame(uint64_t frame_bytes);
  // For a Layer III source whose first frame has the header `first`, unless
  // the job keeps to whole frames: the plan of a sample-exact clip and the
  // walk's slice that copies its frames.
  void PlanSampleExactCut(const MpegFrameHeader& first);
  // Whether decoders take the source's LAME tag; they also trim the
  // stream's end by it only when the header frame counts the frames.
  bool SourceTagHonoured() const;
  bool SourceEndTrimmed() const;
  // The index among the audio frames of the frame that starts at `clock`.
  uint64_t AudioFrameAt(const MediaClock& clock) const;
  // Before the clip's first audio frame (at the cursor, starting at
  // `clock`): the clip's header frame and the silent frame of reservoir
  // bytes, when the clip needs them.
  [[nodiscard]] bool StartClipAudio(const MediaClock& clock);
  // Reads the clip's first audio frame's header into `first` and, when a
  // silent frame must go in front of it, makes it: with the `taken` bytes
  // of main data the frame takes from the frames before it (0 when it takes
  // none, or no frame before it is known).
  [[nodiscard]] bool MakeSilentFront(MpegFrameHeader* first, uint32_t* taken);
  // The `count` bytes of main data that end where the frame at `position`
  // begins, from the frames the walk read before it (zeros where they do
  // not reach). False when no frame before it is known.
  [[nodiscard]] bool ReadReservoir(uint64_t position, uint32_t count,
                                   std::vector<uint8_t>* bytes);
  // Writes the clip's header frame in front of its first audio frame, whose
  // header is `first` (at the cursor, starting at `clock`): in a
  // sample-exact clip the source's header frame or a new one with a LAME
  // tag; else a new Xing frame when the clip is of variable bit rate, also
  // by a silent front frame of another bit rate (`front_differs`).
  [[nodiscard]] bool PutHeaderFrameInFront(const MediaClock& clock, const MpegFrameHeader& first,
                                           bool front_differs);
  // The LAME tag's delay and padding of the clip, once its frames are known.
  void ClipTrim(bool ends_with_source, uint32_t* delay, uint32_t* padding);
  // Whether the clip starting with the frame at the cursor (at `clock`) is
  // of variable bit rate: the source's header frame says so, or the frames
  // walked so far or those of the clip do not all share one bit rate. False
  // only on a stop request.
  [[nodiscard]] bool ClipIsVariableBitRate(const MediaClock& clock, bool* variable);
  [[nodiscard]] bool ClipFramesDiffer(const MediaClock& clock, bool* differ);
  // Fails with status 0x04 when the walk copied no audio frame, only the
  // source's header frame.
  [[nodiscard]] bool RequireAudioFrame();
  // Whether a whole frame follows the clip's last frame in the source.
  [[nodiscard]] bool FrameFollowsClip();
  // The header frame's changed bytes, patched over the clip's copy at the end.
  [[nodiscard]] bool RecordHeaderFramePatch();

  MpegHeaderFrame header_frame_;
  MpegClipFrames clip_frames_;
  MpegFrameTrail trail_;
  MpegReservoirFrame reservoir_frame_;
  MpegFreeFormat free_format_;  // a free-format stream's frame length
  std::optional<MpegGaplessPlan> plan_;  // none: whole frames are cut
  TimeSlice walk_slice_;                 // the frames the walk copies, in its clock
  uint32_t samples_per_frame_ = 0;
  uint32_t sample_rate_ = 0;
  bool audio_started_ = false;     // the clip's first audio frame was reached
  bool silent_front_ = false;      // the clip starts with a reservoir frame
  uint64_t first_audio_frame_ = 0;  // the clip's first audio frame, among the source's
  uint64_t source_header_position_ = kNoPosition;
  uint64_t header_clip_position_ = kNoPosition;  // none: the clip has no header frame
  bool sum_music_ = false;                       // the LAME music CRC is wanted
  uint64_t clip_source_end_ = 0;  // source position after the clip's last frame
  bool bit_rates_seen_ = false;
  uint32_t first_bit_rate_index_ = 0;
  bool bit_rates_differ_ = false;
};
