#include "formats/wave/wave_parser.h"

#include "core/console_log.h"
#include "formats/wave/riff_chunk_header.h"
#include "formats/wave/riff_header.h"
#include "formats/wave/wave_format_chunk.h"
#include "formats/wave/wave_slice.h"
#include "job/job_config.h"

namespace {

// The format-specific code of the family: " fmt chunk header error!".
constexpr StatusCode kFormatChunkError = FAMILY_WAVE | 0x0100;

// Chunks that are copied as they stand.
constexpr const char kCopiedChunks[][5] = {"LIST", "adtl", "cue ", "inst", "labl",
                                           "list", "note", "ltxt", "plst", "smpl"};

// The fact chunk body starts with the sample count (per channel).
constexpr uint32_t kFactCountBytes = 4;

bool IsCopiedChunk(const RiffChunkHeader& header) {
  for (const auto& id : kCopiedChunks) {
    if (header.Is(id)) return true;
  }
  return false;
}

}  // namespace

WaveParser::WaveParser(JobConfig* config) : MediaParser(config) {
  Descriptor().format_id = FORMAT_WAVE;
}

bool WaveParser::CheckSignature() {
  uint8_t head[RiffHeader::kHeaderBytes];
  RCHECK(LoadHead(head, sizeof head));
  if (!RiffHeader::IsSignature(head, sizeof head)) return Fail(FAMILY_WAVE | STATUS_FILE_FORMAT);
  return true;
}

bool WaveParser::Process() {
  RCHECK(WriteHead());
  RCHECK(WalkChunks());
  RCHECK(WriteMedia());
  RCHECK(WalkChunks());
  RCHECK(WriteTail());
  return SetFixValues();
}

bool WaveParser::WriteHead() {
  RCHECK(MediaParser::WriteHead());
  RiffHeader riff;
  if (!riff.Parse(Reader().Peek(RiffHeader::kHeaderBytes), RiffHeader::kHeaderBytes) ||
      riff.Size() >= RiffHeader::kSizeLimit) {
    return Fail(FAMILY_WAVE | STATUS_RIFF_HEADER_INVALID);
  }
  SetFlags(RIFF_HEADER);
  Fixes().MarkField(L"riff_size");
  return CopyChecked(RiffHeader::kHeaderBytes);
}

bool WaveParser::WalkChunks() {
  // Every handled chunk moves the cursor on by its header and body, so the
  // walk ends at the data chunk, the end of the media or a failure.
  while (!AtMediaEnd()) {
    RCHECK(PassPadByte());
    if (AtMediaEnd()) break;
    RiffChunkHeader header;
    if (!PeekChunkHeader(&header)) return Fail(FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID);
    if (header.Is("data")) return true;
    if (header.Is("fmt ")) {
      RCHECK(ReadFormatChunk(header));
    } else if (header.Is("fact")) {
      RCHECK(ReadFactChunk(header));
    } else if (IsCopiedChunk(header)) {
      RCHECK(CopyChecked(header.TotalBytes()));
    } else {
      return Fail(FAMILY_WAVE | STATUS_UNKNOWN_CHUNK_TYPE);
    }
  }
  return true;
}

// RIFF chunks start on even offsets, so an odd-sized chunk is followed by a
// zero pad byte that its size does not count (sox and ffmpeg write one after
// odd 8-bit data). The pad is copied when the clip stands at an odd position
// too, which keeps the clip's chunks aligned, and passed over otherwise (an
// even slice of odd data needs none).
bool WaveParser::PassPadByte() {
  MediaReader& reader = Reader();
  if (reader.Position() % 2 == 0 || reader.PeekU8() != 0) return true;
  if (reader.ClipPosition() % 2 != 0) return CopyChecked(1);
  reader.Skip(1);
  return true;
}

bool WaveParser::PeekChunkHeader(RiffChunkHeader* header) {
  return header->Parse(Reader().Peek(RiffChunkHeader::kHeaderBytes),
                       RiffChunkHeader::kHeaderBytes);
}

bool WaveParser::ReadFormatChunk(const RiffChunkHeader& header) {
  WaveFormatChunk format;
  const uint8_t* body =
      Reader().PeekAt(RiffChunkHeader::kHeaderBytes, WaveFormatChunk::kFieldBytes);
  if (!format.Parse(body, WaveFormatChunk::kFieldBytes, header.Size())) {
    return Fail(kFormatChunkError);
  }
  RCHECK(CopyChecked(RiffChunkHeader::kHeaderBytes));
  ConsoleLog::Info(
      L"0x%08X : [WAVE] --- format=0x%04X, sample_rate=%.2fkHz, bit_rate=%.2fkbps, channel=%u\n",
      uint32_t(Reader().Position()), unsigned(format.FormatTag()), format.SampleRate() / 1000.0,
      format.AverageBytesPerSecond() * 8.0 / 1000.0, unsigned(format.Channels()));
  StreamInfo* stream = Stream();
  if (!stream) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  stream->sample_rate = format.SampleRate();
  stream->channels = format.Channels();
  stream->block_bytes = format.BlockAlign();
  stream->format_tag = format.FormatTag();
  stream->bits_per_sample = format.BitsPerSample();
  RCHECK(SetBlockGeometry(format));
  return CopyChecked(header.Size());
}

bool WaveParser::SetBlockGeometry(WaveFormatChunk& format) {
  if (!format.ComputeBlockGeometry()) return Fail(FAMILY_WAVE | STATUS_FOURCC_NOT_SUPPORTED);
  // A zero extension field would leave the slice without a block size.
  if (format.SamplesPerBlock() == 0 || format.BlockBytes() == 0) return Fail(kFormatChunkError);
  StreamInfo* stream = Stream();
  stream->samples_per_block = format.SamplesPerBlock();
  stream->block_bytes = format.BlockBytes();
  return true;
}

bool WaveParser::ReadFactChunk(const RiffChunkHeader& header) {
  // The clip's count is patched over the first 4 body bytes: a shorter body
  // would have the patch land on the next chunk.
  if (header.Size() < kFactCountBytes) return Fail(FAMILY_WAVE | STATUS_CHUNK_HEADER_INVALID);
  RCHECK(CopyChecked(RiffChunkHeader::kHeaderBytes));
  StreamInfo* stream = Stream();
  if (!stream) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  stream->total_samples = Reader().PeekU32LE();
  Fixes().MarkField(L"total_sample");
  return CopyChecked(header.Size());
}

bool WaveParser::WriteMedia() {
  RiffChunkHeader header;
  if (!PeekChunkHeader(&header) || !header.Is("data")) {
    return Fail(FAMILY_WAVE | STATUS_WAVE_DATA_CHUNK_NOT_FOUND);
  }
  // A data chunk before any format chunk has no block geometry.
  StreamInfo* stream = Stream();
  if (!stream) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  if (stream->samples_per_block == 0 || stream->block_bytes == 0 || stream->sample_rate == 0) {
    return Fail(kFormatChunkError);
  }
  MediaLayout* layout = Layout();
  if (!layout) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  layout->media_size = header.Size();
  Fixes().MarkField(L"data_size");
  RCHECK(CopyChecked(RiffChunkHeader::kHeaderBytes));
  RCHECK(ComputeSlice(Reader().Position()));
  return CopySlice();
}

bool WaveParser::ComputeSlice(uint64_t payload_start) {
  const StreamInfo* stream = Stream();
  WaveBlockLayout blocks;
  blocks.sample_rate = stream->sample_rate;
  blocks.samples_per_block = stream->samples_per_block;
  blocks.block_bytes = stream->block_bytes;
  blocks.payload_start = payload_start;
  blocks.data_bytes = Layout()->media_size;
  blocks.fact_total = stream->total_samples;
  WaveSlice slice;
  if (!slice.Compute(Config()->SplitStart(), Config()->SplitEnd(), blocks)) {
    return Fail(FAMILY_WAVE | STATUS_NO_MEDIA_DATA_TO_WRITE);
  }
  FrameInfo* frame = Frame();
  if (!frame) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  frame->start = slice.Start();
  frame->bytes = slice.Bytes();
  frame->samples = slice.Samples();
  return true;
}

bool WaveParser::SetFixValues() {
  RCHECK(MediaParser::SetFixValues());
  const FrameInfo* frame = Frame();
  if (!frame) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  // Both replace what the base set: "_^" sets the last record of a name.
  Fixes().SetFieldHere(L"data_size_^", frame->bytes);
  Fixes().SetFieldHere(L"total_sample_^", frame->samples);
  return true;
}
