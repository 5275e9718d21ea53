// MediaParser: the base of every format parser and the pipeline of a job.
//
// A job is Run: Open, Process, Fix, Close. A format supplies CheckSignature,
// Process (built from the stages below) and WriteMedia, and for a frame walk
// ReadFrame. Every failure follows one idiom: set the status, compose the
// error text with the reader's position (Fail), give false; callers pass it on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/status.h"
#include "io/clip_writer.h"
#include "io/header_fields.h"
#include "io/frame_info.h"
#include "io/media_reader.h"
#include "io/record_list.h"
#include "job/time_slice.h"
#include "parse/format_table.h"
#include "parse/frame_index.h"
#include "parse/job_outcome.h"

class JobConfig;
class JobControl;
class MediaClock;

enum LayoutFlag : uint32_t {
  ID3V2_HEAD = 0x1,
  ID3V1_TAIL = 0x2,
  APE_HEAD = 0x4,
  APE_TAIL = 0x8,
  // A cue track's clip gets an ID3v2 tag even when the source has none (the
  // tag its players read: MPEG audio, ADTS AAC).
  ID3V2_FOR_TRACKS = 0x10,
  RIFF_HEADER = 0x100,
  RA_FOOTER = 0x200,
  STREAM_TO_END = 0x1000000,
};

// Where the media lies in the source. Positions and sizes in bytes.
struct MediaLayout {
  uint64_t media_start;  // first byte of the media data
  uint64_t media_end;    // first byte after the media region (trailing tags)
  uint64_t media_size;   // bytes of media data
};

// Stream properties of the format parsers. Fields from header_bytes onwards
// start as all ones.
struct StreamInfo {
  uint32_t format_tag;
  uint32_t sample_rate;
  uint32_t channels;
  uint32_t bits_per_sample;
  uint32_t bit_rate;
  uint64_t block_bytes;
  uint64_t samples_per_block;
  uint64_t total_samples;
  uint64_t max_frame_size;
  // --- set to all ones at creation from here on ---
  uint64_t header_bytes;
};

// What the frame walk's sync scan learns of a frame header without reading
// the frame (MPEG audio, ADTS).
struct FrameProbe {
  uint64_t bytes;       // the frame's length, header included
  uint32_t stream_key;  // header fields that every frame of one stream shares
};

class MediaDescriptor {
 public:
  MediaDescriptor() = default;
  ~MediaDescriptor();
  MediaDescriptor(const MediaDescriptor&) = delete;
  MediaDescriptor& operator=(const MediaDescriptor&) = delete;

  // Created zero-filled at the first use; none (after the memory line) when
  // the allocation fails.
  MediaLayout* Layout();
  StreamInfo* Stream();

  FormatId format_id = FORMAT_NONE;
  uint32_t layout_flags = 0;
  uint32_t format_variant = 0xFFFFFFFF;

 private:
  MediaLayout* layout_ = nullptr;
  StreamInfo* stream_ = nullptr;
};

class MediaParser {
 public:
  // The size of a RIFF chunk (the RIFF header is one), after its four-byte
  // id.
  static constexpr HeaderField kRiffChunkSizeField{4, 4, ByteOrder::LITTLE_ENDIAN_FIRST};

  explicit MediaParser(JobConfig* config);
  virtual ~MediaParser();
  MediaParser(const MediaParser&) = delete;
  MediaParser& operator=(const MediaParser&) = delete;

  // CheckSignature, then "%ls File detected!\n" on the information stream.
  // The reader of OpenForDetection is closed once the content was looked at.
  [[nodiscard]] virtual bool Detect();
  // The job frame: Parse/Start lines, Open, Process, Fix, End line, Close,
  // then the Save line or the one error line. Gives what the job came to.
  [[nodiscard]] virtual JobOutcome Run();
  [[nodiscard]] virtual bool SetControl(JobControl* control);

  [[nodiscard]] virtual bool Open();
  [[nodiscard]] virtual bool Fix();
  // Finishes the clip (it takes its path only now) and closes the source.
  [[nodiscard]] virtual bool Close();
  // Ends a job that failed: closes the source and removes the unfinished
  // clip, leaving the clip path as it was. Composes no error text.
  void Discard();
  // At the end of the source, or at/after the media data end (media_end with
  // STREAM_TO_END, else media_start + media_size).
  [[nodiscard]] virtual bool AtMediaDataEnd();
  // At the end of the source or at/after media_end.
  [[nodiscard]] virtual bool AtMediaEnd();
  // The media data end that AtMediaDataEnd compares with.
  uint64_t MediaDataEnd();

  [[nodiscard]] virtual bool CheckSignature() = 0;
  [[nodiscard]] virtual bool Process() = 0;
  [[nodiscard]] virtual bool WriteMedia() = 0;

  // Head and tail stages: tags before and after the media.
  [[nodiscard]] virtual bool WriteHead();
  [[nodiscard]] virtual bool WriteTail();
  [[nodiscard]] virtual bool CopySlice();
  [[nodiscard]] virtual bool SetFixValues();
  [[nodiscard]] virtual bool LocateMedia();
  // The frame walk over the job's slice.
  [[nodiscard]] virtual bool CopyFrames();
  // The frame walk over `slice` (a format's own choice of the frames to copy,
  // in the walk's clock).
  [[nodiscard]] bool CopyFramesOf(const TimeSlice& slice);
  // Fills FrameInfo bytes/samples/sample_rate for the frame at the cursor
  // without moving past it. The base gives false.
  [[nodiscard]] virtual bool ReadFrame();
  // Tests for a frame header in the `size` bytes at `bytes` and gives what
  // the sync scan needs; reports nothing. The frame formats that walk with
  // CopyFrames give the same answer as their ReadFrame; the base knows no
  // frames.
  [[nodiscard]] virtual bool ProbeFrame(const uint8_t* bytes, size_t size,
                                        FrameProbe* probe) const;
  // Called by the frame walk for each frame it is about to copy, with the
  // cursor on the frame, FrameInfo filled and `clock` at the frame's start
  // time. A format may look at the frame's bytes, or write bytes of its own
  // in front of it (WriteClipBytes); the cursor must end on the frame. The
  // base does nothing and gives true.
  [[nodiscard]] virtual bool BeforeFrameCopy(const MediaClock& clock);
  // How many frames before the slice the frame walk takes into the clip as
  // well, ahead of the first frame of the slice: a decoder needs the frame
  // before to decode the first one clean (its transform overlaps the one
  // before). At most FrameIndex::kStride + 1. The base takes none.
  virtual uint32_t PrerollFrames() const { return 0; }
  // How many frames before the first frame to copy the walk reads (and
  // passes over), also when it jumps ahead through a frame index, so that
  // the format can look back at them (MPEG audio's bit reservoir). The base
  // needs none.
  virtual uint32_t LookBackFrames() const { return 0; }
  // What the format's ReadFrame has learnt of the frames walked so far that
  // decides how later frames are written, packed in 32 bits; a walk that goes
  // on from a frame index mark gives it back to ResumeWalkState first. The
  // base learns nothing.
  virtual uint32_t WalkState() const { return 0; }
  virtual void ResumeWalkState(uint32_t /*state*/) {}
  // The four-character name of the format's console lines ("MP3-", "ADTS"),
  // for the lines of the frame walk.
  virtual const wchar_t* FrameLineName() const { return L"----"; }

  MediaReader& Reader() { return reader_; }
  ClipWriter& Clip() { return clip_; }
  MediaDescriptor& Descriptor() { return descriptor_; }
  JobConfig* Config() const { return config_; }

 protected:
  // The failure idiom with the reader's position; always false.
  bool Fail(StatusCode code);
  // Fail, with the reason the clip could not be written (the system's
  // error text) after the message when the reader knows one.
  bool FailClip(StatusCode code);
  // True while every write to the clip went through; else FailClip with
  // status 0x25.
  [[nodiscard]] bool ClipWriteSucceeded();
  // Appends bytes of the parser's own to the clip (zeros when `bytes` is
  // none); a failed write fails with status 0x25 and its reason.
  [[nodiscard]] bool WriteClipBytes(const void* bytes, uint64_t n);
  // Copies the n source bytes at the cursor to the clip, the cursor moving
  // past them; gives the number copied (fewer at the end of the source or
  // after a failed write). Unchecked: see CopyChecked.
  uint64_t CopyToClip(uint64_t n) { return clip_.CopyFrom(reader_, n); }

  // A second look at the source for the signature tests of FLAC, MPEG audio
  // and ADTS AAC: 65536-byte buffer, cursor after the leading ID3v2 tags.
  [[nodiscard]] bool OpenForDetection();
  // The first n bytes of the source, read without a reader (WAVE, RA).
  [[nodiscard]] bool LoadHead(uint8_t* storage, uint64_t n);
  // True (after status 0xF0) when a stop was requested.
  [[nodiscard]] bool StopCheck();
  // Copies n bytes to the clip in pieces of at most 2 MiB, with a stop check
  // before each piece; 0x2A when the clip did not grow by n (the source ended
  // inside the range).
  [[nodiscard]] bool CopyChecked(uint64_t n);
  // Reads `count` source bytes at the cursor into `bytes`, past the
  // window's size if need be, and moves past them.
  void ReadSourceBytes(uint8_t* bytes, uint64_t count);
  [[nodiscard]] bool SeekToMediaDataEnd();
  // Zero bytes up to the next multiple of n (a power of two) in the clip;
  // gives their number (the clip has failed when it wrote fewer). The source
  // cursor stays where it is.
  uint64_t PadClip(uint64_t n);
  [[nodiscard]] bool Rewind();
  [[nodiscard]] bool RequireSourceEnd();
  // Publishes the reader's position to the control for a progress display.
  void PublishProgress();
  // The walks of a run share a frame index: see frame_walk.cpp.
  FrameIndex* JumpThroughIndex(uint64_t first_frame, uint64_t slice_start, FrameIndex::Mark* at,
                               uint32_t frames_before = 0);
  // Tells the control that the slice ran to the end of the media.
  void MarkMediaEnded();
  // Moves the cursor over the bytes before the first confirmed frame (one
  // followed by a frame of the same stream), with an information line
  // (CopyFrames begins with it; a format that prints the first frame's line
  // calls it before). Gives true also when no frame was found: the walk then
  // reports what stands at the cursor.
  [[nodiscard]] bool FindFirstFrame();
  // For the signature test of a frame format whose cursor test failed: a
  // confirmed frame (one followed by a frame of the same stream) within the
  // 64 KiB after the detection reader's cursor.
  [[nodiscard]] bool DetectFrameAfterJunk();

  bool HasFlags(uint32_t mask) const { return (descriptor_.layout_flags & mask) == mask; }
  void SetFlags(uint32_t mask) { descriptor_.layout_flags |= mask; }
  void ClearFlags(uint32_t mask) { descriptor_.layout_flags &= ~mask; }

  // The job's records. Open makes all three (status 0x2D when the memory
  // cannot be had), so the stages after it never see none and do not check.
  FrameInfo* Frame() { return frame_info_.Current(); }
  MediaLayout* Layout() { return descriptor_.Layout(); }
  StreamInfo* Stream() { return descriptor_.Stream(); }
  RecordList& Records() { return records_; }
  // The header fields of the clip (io/header_fields.h). RecordField
  // records `field` of the structure that starts at the clip's write
  // position (the structure about to be written); SetField gives it its
  // value, patched in by Fix. Setting a field that was never recorded fails
  // with status 0x03: the clip would otherwise keep a stale header field.
  using FieldHandle = HeaderFieldList::Handle;
  FieldHandle RecordField(const HeaderField& field);
  [[nodiscard]] bool SetField(FieldHandle field, uint64_t value);
  // Bytes put over the clip at `clip_position` by Fix (a structure patched
  // whole).
  void SetFieldBytes(uint64_t clip_position, const uint8_t* bytes, size_t count);
  // The size fields of a RIFF source that the base's SetFixValues sets: the
  // RIFF header's, recorded at the RIFF header, and the data chunk's,
  // recorded at the data chunk header.
  void RecordRiffSizeField() { riff_size_field_ = RecordField(kRiffChunkSizeField); }
  void RecordDataSizeField() { data_size_field_ = RecordField(kRiffChunkSizeField); }
  FieldHandle RiffSizeField() const { return riff_size_field_; }
  FieldHandle DataSizeField() const { return data_size_field_; }
  // The reader of OpenForDetection (the signature tests look at its cursor).
  MediaReader& DetectionReader() { return detection_reader_; }

 private:
  // --- the frame walk (frame_walk.cpp) ---
  // Reads the frame at the cursor into FrameInfo, or ends the media when no
  // whole frame stands there and none follows (`*ended`).
  [[nodiscard]] bool ReadFrameOrEnd(bool after_frames, uint64_t media_data_end, bool* ended);
  [[nodiscard]] bool IsConfirmedFrame(MediaReader& reader, uint64_t position,
                                      uint64_t media_end) const;
  [[nodiscard]] bool FindConfirmedFrame(MediaReader& reader, uint64_t from, uint64_t to,
                                        uint64_t media_end, uint64_t* found) const;
  void PrintPassedOver(uint64_t position, uint64_t bytes, const wchar_t* where) const;
  // A frame the walk passed before the slice: what a preroll needs of it.
  struct PassedFrame {
    uint64_t position;
    uint64_t ticks;  // its start time
  };
  // Copies the remembered frames before the slice, then reads the frame at
  // `resume` (the first of the slice) again; adds their samples.
  [[nodiscard]] bool CopyPreroll(const std::vector<PassedFrame>& frames, uint64_t resume,
                                 uint64_t* copied_samples);
  // Reads and copies the frame at the cursor, which starts at `clock`.
  [[nodiscard]] bool CopyFrameAt(const MediaClock& clock, uint64_t* copied_samples);

  [[nodiscard]] bool Id3v2HeadStep();
  // A cue track's ID3v2 tag in place of the source's tag of `total` bytes
  // at the cursor (none: a new tag), which the cursor passes over.
  [[nodiscard]] bool WriteTrackId3v2(uint64_t total);
  [[nodiscard]] bool ApeHeadStep();
  [[nodiscard]] bool ApeTailStep();
  [[nodiscard]] bool WriteTrackApe(uint64_t total);
  [[nodiscard]] bool Id3v1TailStep();
  // With the parse-tags setting off the tag at the cursor is left out of the
  // clip: the cursor passes over its `bytes` and this gives true.
  [[nodiscard]] bool PassOverTag(uint64_t bytes);

  JobConfig* config_;
  JobControl* control_ = nullptr;
  MediaReader reader_;
  ClipWriter clip_;
  MediaDescriptor descriptor_;
  FrameInfoHolder frame_info_;
  RecordList records_;
  HeaderFieldList header_fields_;
  FieldHandle riff_size_field_;
  FieldHandle data_size_field_;
  MediaReader detection_reader_;
};
