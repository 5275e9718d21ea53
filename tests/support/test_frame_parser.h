// A made-up frame format that drives the parser base in the tests.
//
// Frame header, 16 bytes, big-endian:
//   0   4  "TFRM"
//   4   4  frame bytes, header included (not checked: a 0 reaches the walk)
//   8   4  samples
//   12  4  sample rate in Hz: the frame lasts samples / rate seconds
//
// A "RIFF" variant begins with a 12-byte "RIFF" xxxx "TFRW" header and an
// 8-byte "data" chunk header; its media is one byte range (CopySlice), and
// the clip's RIFF and data sizes are patched through the fix list.
//
// The tests run it through the selection and the job runner with a parser
// table of their own (TestParsers), which builds it for each of the five ids
// that have real parsers.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "io/byte_order.h"
#include "job/job_config.h"
#include "parse/media_parser.h"
#include "run/parser_table.h"
#include "support/test_support.h"

namespace test {

constexpr uint32_t kTestFrameHeaderBytes = 16;
constexpr uint32_t kTestRiffHeaderBytes = 12;
constexpr uint32_t kTestDataChunkHeaderBytes = 8;

inline void AppendFrame(Bytes& out, uint32_t payload_bytes, uint32_t samples, uint32_t sample_rate,
                        uint8_t fill) {
  AppendBytes(out, "TFRM");
  AppendU32BE(out, kTestFrameHeaderBytes + payload_bytes);
  AppendU32BE(out, samples);
  AppendU32BE(out, sample_rate);
  out.insert(out.end(), payload_bytes, fill);
}

// `count` frames of `samples` at `sample_rate` (by default 441 at 44100 Hz:
// 10 ms each); the payload bytes of frame i all hold the value i.
inline Bytes BuildFrames(unsigned count, uint32_t samples = 441, uint32_t sample_rate = 44100,
                         uint32_t payload_bytes = 4) {
  Bytes out;
  for (unsigned i = 0; i < count; ++i)
    AppendFrame(out, payload_bytes, samples, sample_rate, uint8_t(i));
  return out;
}

// Frames first..last (inclusive) of a BuildFrames stream with the same shape.
inline Bytes FrameRange(const Bytes& frames, unsigned first, unsigned last,
                        uint32_t payload_bytes = 4) {
  const size_t frame_bytes = kTestFrameHeaderBytes + payload_bytes;
  return Bytes(frames.begin() + first * frame_bytes, frames.begin() + (last + 1) * frame_bytes);
}

// "RIFF" (size) "TFRW" "data" (size) followed by the payload.
inline Bytes BuildRiffSource(const Bytes& payload) {
  Bytes out;
  AppendBytes(out, "RIFF");
  AppendU32LE(out, 0xDEADBEEF);
  AppendBytes(out, "TFRW");
  AppendBytes(out, "data");
  AppendU32LE(out, 0xDEADBEEF);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

enum class MediaMode { FRAMES, SLICE };

struct TestParserOptions {
  uint32_t layout_flags = ID3V2_HEAD | APE_TAIL | ID3V1_TAIL | STREAM_TO_END;
  MediaMode media = MediaMode::FRAMES;
  bool riff = false;        // the RIFF variant (layout flags RIFF_HEADER only)
  uint64_t slice_offset = 0;  // SLICE: the range starts this far after media_start
  uint64_t slice_bytes = 0;
  uint64_t pad_to = 0;        // PadClip after the media, when not 0
  int stop_at_frame = -1;     // ReadFrame requests a stop when it reads this frame
  // When not 0, the media data is taken to end this many bytes before the end
  // of the source, as a format that knows its data size would set it.
  uint64_t media_end_before_end = 0;
  bool recognise_anything = false;  // CheckSignature gives true for any content
  // When set, a field that was never recorded is set after SetFixValues.
  bool set_unrecorded_field = false;
};

// How the parsers of TestParsers behave, and a log of what it built.
struct FakeFactory {
  std::set<FormatId> recognising;  // empty: every parser recognises its content
  std::vector<FormatId> built;
  TestParserOptions options;

  void Reset() { *this = FakeFactory(); }
};
FakeFactory& Factory();

// A parser table with a row for each of the ids 1, 2, 3, 9 and 18; each
// builds a TestFrameParser with Factory().options and logs the id in
// Factory().built.
const ParserTable& TestParsers();

class TestFrameParser : public MediaParser {
 public:
  TestFrameParser(JobConfig* config, FormatId id, const TestParserOptions& options)
      : MediaParser(config), options_(options) {
    Descriptor().format_id = id;
    Descriptor().layout_flags = options.riff ? uint32_t(RIFF_HEADER) : options.layout_flags;
  }

  bool CheckSignature() override {
    const auto& recognising = Factory().recognising;
    if (!recognising.empty() && recognising.count(Descriptor().format_id) == 0) return false;
    if (options_.recognise_anything) return true;
    if (options_.riff) {
      uint8_t head[kTestRiffHeaderBytes];
      RCHECK(LoadHead(head, sizeof head));
      return io::HasTag(head, "RIFF") && io::HasTag(head + 8, "TFRW");
    }
    RCHECK(OpenForDetection());
    return io::HasTag(DetectionReader().Peek(4), "TFRM");
  }

  bool SetControl(JobControl* control) override {
    control_ = control;
    return MediaParser::SetControl(control);
  }

  bool Process() override {
    RCHECK(WriteHead());
    if (options_.media_end_before_end != 0) {
      Layout()->media_end = Reader().FileSize() - options_.media_end_before_end;
    }
    if (options_.riff) {
      RecordRiffSizeField();
      (void)CopyToClip(kTestRiffHeaderBytes);
      Layout()->media_start = Reader().Position();
      RecordDataSizeField();
      (void)CopyToClip(kTestDataChunkHeaderBytes);
    }
    RCHECK(WriteMedia());
    if (options_.pad_to != 0) PadClip(options_.pad_to);
    RCHECK(WriteTail());
    RCHECK(SetFixValues());
    return !options_.set_unrecorded_field || SetField(FieldHandle(), 0);
  }

  bool WriteMedia() override {
    if (options_.media == MediaMode::FRAMES) return CopyFrames();
    FrameInfo* frame = Frame();
    const uint64_t base = options_.riff ? Reader().Position() : Layout()->media_start;
    frame->start = base + options_.slice_offset;
    frame->bytes = options_.slice_bytes;
    return CopySlice();
  }

  bool ReadFrame() override {
    const uint8_t* header = Reader().Peek(kTestFrameHeaderBytes);
    if (!io::HasTag(header, "TFRM")) return Fail(STATUS_FRAME_HEADER_INVALID);
    FrameInfo* frame = Frame();
    frame->bytes = io::LoadU32BE(header + 4);
    frame->samples = io::LoadU32BE(header + 8);
    frame->sample_rate = io::LoadU32BE(header + 12);
    if (frames_read_++ == options_.stop_at_frame && control_ != nullptr) control_->RequestStop(1);
    return true;
  }

  bool ProbeFrame(const uint8_t* bytes, size_t size, FrameProbe* probe) const override {
    if (size < kTestFrameHeaderBytes || !io::HasTag(bytes, "TFRM")) return false;
    probe->bytes = io::LoadU32BE(bytes + 4);
    probe->stream_key = io::LoadU32BE(bytes + 12);
    return true;
  }
  const wchar_t* FrameLineName() const override { return L"TFRM"; }

  JobControl* GivenControl() const { return control_; }

  // The protected parts the tests look at.
  using MediaParser::Frame;
  using MediaParser::Layout;
  using MediaParser::LoadHead;
  using MediaParser::OpenForDetection;
  using MediaParser::PadClip;

 private:
  TestParserOptions options_;
  JobControl* control_ = nullptr;
  int frames_read_ = 0;
};

}  // namespace test
