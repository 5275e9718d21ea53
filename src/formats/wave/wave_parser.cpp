#include "formats/wave/wave_parser.h"

#include <algorithm>
#include <cstring>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "formats/wave/bext_chunk.h"
#include "formats/wave/riff_chunk_header.h"
#include "formats/wave/riff_info_list.h"
#include "formats/wave/riff_header.h"
#include "formats/wave/wave_clip_sizes.h"
#include "formats/wave/wave_format_chunk.h"
#include "formats/wave/wave_mpeg_frames.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "platform/text.h"

namespace {

// Chunks that measure the whole data (peak levels, a level overview): a
// clip no longer matches them, so they are left out.
constexpr const char kLeftOutChunks[][5] = {"PEAK", "levl"};

// The fact chunk body starts with the sample count (per channel).
constexpr uint32_t kFactCountBytes = 4;
// The fact chunk's sample count, the first field of its body.
constexpr HeaderField kFactSampleCountField{0, kFactCountBytes, ByteOrder::LITTLE_ENDIAN_FIRST};

// sox, writing to a pipe, declares the largest whole blocks below this as
// the data size (and the RIFF size to match).
constexpr uint64_t kPipePlaceholderBytes = 0x7FFFF000;

bool IsLeftOutChunk(const RiffChunkHeader& header) {
  for (const auto& id : kLeftOutChunks) {
    if (header.Is(id)) return true;
  }
  return false;
}

// A four-character id as the little-endian value its fix field takes.
uint32_t IdValue(const uint8_t* id) { return io::LoadU32LE(id); }
uint32_t IdValue(const char (&id)[5]) {
  return io::LoadU32LE(reinterpret_cast<const uint8_t*>(id));
}

}  // namespace

WaveParser::WaveParser(JobConfig* config) : MediaParser(config) {
  Descriptor().format_id = FORMAT_WAVE;
}

bool WaveParser::CheckSignature() {
  uint8_t head[RiffHeader::kHeaderBytes];
  RCHECK(LoadHead(head, sizeof head));
  if (!RiffHeader::HasSignature(head, sizeof head)) return Fail(WAVE_FILE_FORMAT);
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

// --- The RIFF header and the ds64 chunk ---------------------------------------

bool WaveParser::WriteHead() {
  RCHECK(MediaParser::WriteHead());
  RiffHeader riff;
  if (!riff.Parse(Reader().Peek(RiffHeader::kHeaderBytes), RiffHeader::kHeaderBytes)) {
    return Fail(WAVE_RIFF_HEADER_INVALID);
  }
  SetFlags(RIFF_HEADER);
  std::memcpy(riff_id_, riff.Id(), sizeof riff_id_);
  RecordRiffSizeField();
  // Set only when the clip carries a ds64 chunk: "RIFF" or "RF64" by its size.
  riff_id_field_ = RecordField(RiffHeader::kIdField);
  RCHECK(CopyChecked(RiffHeader::kHeaderBytes));
  if (riff.HasDs64()) return CopyDs64Chunk();
  // Without a ds64 chunk the sizes of a source past 4 GiB cannot be right
  // (a program wrote it to a pipe); its clip may be as large, so it gets
  // the room for one.
  if (Reader().FileSize() > WaveClipSizes::kMax32 + RiffHeader::kIdAndSizeBytes) {
    return InsertDs64Chunk();
  }
  return true;
}

bool WaveParser::CopyDs64Chunk() {
  RiffChunkHeader header;
  uint64_t body = 0;
  if (!PeekChunkHeader(&header) || !header.Is("ds64") || !ChunkBodyBytes(header, &body)) {
    return Fail(WAVE_RIFF_HEADER_INVALID);
  }
  const uint8_t* look = Reader().PeekAt(RiffChunkHeader::kHeaderBytes, Ds64Chunk::kLookBytes);
  StreamInfo* stream = Stream();
  if (!ds64_.Parse(look, Ds64Chunk::kLookBytes, body)) {
    return Fail(WAVE_RIFF_HEADER_INVALID);
  }
  source_has_ds64_ = true;
  // The count of a file without a fact chunk; a fact chunk overrides it.
  stream->total_samples = ds64_.SampleCount();
  RecordDs64Fields();
  return CopyChecked(RiffChunkHeader::kHeaderBytes + body);
}

bool WaveParser::InsertDs64Chunk() {
  uint8_t chunk[RiffChunkHeader::kHeaderBytes + Ds64Chunk::kMinimumBodyBytes] = {};
  std::memcpy(chunk + RiffChunkHeader::kIdOffsetBytes, "ds64", 4);
  io::StoreU32LE(chunk + RiffChunkHeader::kSizeOffsetBytes, Ds64Chunk::kMinimumBodyBytes);
  RecordDs64Fields();
  return WriteClipBytes(chunk, sizeof chunk);
}

// Recorded at the chunk header's first clip byte.
void WaveParser::RecordDs64Fields() {
  clip_has_ds64_ = true;
  constexpr uint64_t kBody = RiffChunkHeader::kHeaderBytes;
  ds64_id_field_ = RecordField(RiffChunkHeader::kIdField);
  ds64_riff_size_field_ = RecordField(Ds64Chunk::kRiffSizeField.After(kBody));
  ds64_data_size_field_ = RecordField(Ds64Chunk::kDataSizeField.After(kBody));
  ds64_sample_count_field_ = RecordField(Ds64Chunk::kSampleCountField.After(kBody));
}

// --- The chunk walk -------------------------------------------------------------

bool WaveParser::WalkChunks() {
  // Every handled chunk moves the cursor on by its header and body, so the
  // walk ends at the data chunk, the end of the media or a failure. Each
  // step begins where a chunk (or the data before the walk) ended: the last
  // one in the clip gets its pad byte too.
  for (;;) {
    RCHECK(PadChunkEnd());
    if (AtMediaEnd()) return true;
    RiffChunkHeader header;
    if (!PeekChunkHeader(&header)) return Fail(WAVE_CHUNK_HEADER_INVALID);
    if (header.Is("data")) return WriteTrackInfo(nullptr, 0);
    RCHECK(ReadChunk(header));
  }
}

bool WaveParser::ReadChunk(const RiffChunkHeader& header) {
  uint64_t body = 0;
  if (!ChunkBodyBytes(header, &body)) return Fail(WAVE_CHUNK_HEADER_INVALID);
  if (header.Is("fmt ")) return ReadFormatChunk(header, body);
  if (header.Is("fact")) return ReadFactChunk(header, body);
  if (IsLeftOutChunk(header)) return LeaveOutChunk(header, body);
  if (header.Is("bext")) return CopyBextChunk(header, body);
  if (header.Is("LIST") && Config()->TrackTagsToWrite() != nullptr)
    return ReadListChunk(header, body);
  return CopyChunk(header, body);
}

// A cue track's clip has one INFO list with the track's values: the
// source's first, rewritten, or a new one before the data chunk. An INFO
// list after that one is left out; other lists are copied.
bool WaveParser::ReadListChunk(const RiffChunkHeader& header, uint64_t body) {
  const uint8_t* list_type = Reader().PeekAt(RiffChunkHeader::kHeaderBytes,
                                             RiffInfoList::kListTypeBytes);
  if (!RiffInfoList::IsInfoList(list_type, body)) return CopyChunk(header, body);
  if (wrote_track_info_) return LeaveOutChunk(header, body);
  const uint64_t position = Reader().Position();
  Reader().Skip(int64_t(RiffChunkHeader::kHeaderBytes));
  std::vector<uint8_t> source(size_t(body), 0);
  ReadSourceBytes(source.data(), body);
  return WriteTrackInfo(source.data(), body, position);
}

bool WaveParser::WriteTrackInfo(const uint8_t* source_body, uint64_t body, uint64_t position) {
  const TrackTags* track = Config()->TrackTagsToWrite();
  if (track == nullptr || wrote_track_info_) return true;
  wrote_track_info_ = true;
  RiffInfoList list;
  if (source_body != nullptr) list.Load(source_body, body);
  if (source_body == nullptr) position = Reader().Position();
  for (const auto& field : list.ApplyTrackTags(*track)) {
    ConsoleLog::InfoLine(position, L"INFO", L"%ls=%ls",
                         platform::Utf8ToWide(field.first).c_str(), field.second.c_str());
  }
  const std::vector<uint8_t> chunk = list.Render();
  return WriteClipBytes(chunk.data(), chunk.size());
}

// RIFF chunks start on even offsets, so an odd-sized chunk is followed by a
// zero pad byte that its size does not count (sox and ffmpeg write one after
// odd 8-bit data). The clip follows the rule on its own: it gets a pad byte
// wherever a chunk of its own ends at an odd offset (an odd slice of even
// data, a chunk from a source that left its pad out), and none after an even
// slice of odd data. The source's pad is copied when the clip needs one and
// passed over otherwise. The RIFF size, taken from the clip's length,
// counts it.
bool WaveParser::PadChunkEnd() {
  MediaReader& reader = Reader();
  const bool source_pad = !AtMediaEnd() && reader.Position() % 2 != 0 && reader.PeekU8() == 0;
  if (Clip().Position() % 2 == 0) {
    if (source_pad) reader.Skip(1);
    return true;
  }
  if (source_pad) return CopyChecked(1);
  const uint64_t written = PadClip(2);
  RCHECK(ClipWriteSucceeded());
  if (written != 1) return Fail(STATUS_FILE_BROKEN);
  return true;
}

bool WaveParser::PeekChunkHeader(RiffChunkHeader* header) {
  return header->Parse(Reader().Peek(RiffChunkHeader::kHeaderBytes),
                       RiffChunkHeader::kHeaderBytes);
}

bool WaveParser::ChunkBodyBytes(const RiffChunkHeader& header, uint64_t* body) {
  *body = header.Size();
  uint64_t table_size = 0;
  if (header.Size() == RiffChunkHeader::kSizeUnknown && source_has_ds64_ &&
      ds64_.TableSize(header.Id(), &table_size)) {
    *body = table_size;
  }
  const MediaReader& reader = Reader();
  const uint64_t room = reader.FileSize() - reader.Position();
  return room >= RiffChunkHeader::kHeaderBytes && *body <= room - RiffChunkHeader::kHeaderBytes;
}

bool WaveParser::ReadFormatChunk(const RiffChunkHeader& header, uint64_t body) {
  WaveFormatChunk format;
  const uint8_t* look =
      Reader().PeekAt(RiffChunkHeader::kHeaderBytes, WaveFormatChunk::kFieldBytes);
  const uint32_t body_size = uint32_t(std::min<uint64_t>(body, WaveClipSizes::kMax32));
  if (!format.Parse(look, WaveFormatChunk::kFieldBytes, body_size)) {
    return Fail(WAVE_FORMAT_CHUNK_ERROR);
  }
  RCHECK(CopyChunkHeader(header, body));
  ConsoleLog::InfoLine(Reader().Position(), L"WAVE",
                       L"format=0x%04X, sample_rate=%.2fkHz, bit_rate=%.2fkbps, channel=%u",
                       unsigned(format.FormatTag()), format.SampleRate() / 1000.0,
                       format.AverageBytesPerSecond() * 8.0 / 1000.0, unsigned(format.Channels()));
  StreamInfo* stream = Stream();
  stream->sample_rate = format.SampleRate();
  stream->channels = format.Channels();
  stream->block_bytes = format.BlockAlign();
  stream->format_tag = format.FormatTag();
  stream->bits_per_sample = format.BitsPerSample();
  RCHECK(SetBlockGeometry(format));
  return CopyChecked(body);
}

bool WaveParser::SetBlockGeometry(WaveFormatChunk& format) {
  if (!format.ComputeBlockGeometry()) return Fail(WAVE_FOURCC_NOT_SUPPORTED);
  // A zero extension field would leave the slice without a block size.
  if (format.SamplesPerBlock() == 0 || format.BlockBytes() == 0) {
    return Fail(WAVE_FORMAT_CHUNK_ERROR);
  }
  StreamInfo* stream = Stream();
  stream->samples_per_block = format.SamplesPerBlock();
  stream->block_bytes = format.BlockBytes();
  return true;
}

// The count may stand before or after the data chunk: the clip's own count
// is set at the end either way. In an RF64 file 0xFFFFFFFF points to the
// ds64 chunk's count.
bool WaveParser::ReadFactChunk(const RiffChunkHeader& header, uint64_t body) {
  // The clip's count is patched over the first 4 body bytes: a shorter body
  // would have the patch land on the next chunk.
  if (body < kFactCountBytes) return Fail(WAVE_CHUNK_HEADER_INVALID);
  RCHECK(CopyChunkHeader(header, body));
  StreamInfo* stream = Stream();
  const uint32_t count = Reader().PeekU32LE();
  stream->total_samples =
      count == WaveClipSizes::kMax32 && source_has_ds64_ ? ds64_.SampleCount() : count;
  fact_sample_count_field_ = RecordField(kFactSampleCountField);
  return CopyChecked(body);
}

// The TimeReference is set at the end, when the clip's first sample is
// known (the data chunk usually follows).
bool WaveParser::CopyBextChunk(const RiffChunkHeader& header, uint64_t body) {
  PrintChunk(header, body, L"copied");
  const uint8_t* look = Reader().PeekAt(RiffChunkHeader::kHeaderBytes, BextChunk::kLookBytes);
  BextChunk bext;
  if (!bext.Parse(look, BextChunk::kLookBytes, body)) {
    RCHECK(CopyChunkHeader(header, body));
    return CopyChecked(body);
  }
  RCHECK(CopyChunkHeader(header, body));
  bext_times_.push_back({RecordField(BextChunk::kTimeReferenceField), bext.TimeReference()});
  return CopyChecked(body);
}

bool WaveParser::CopyChunk(const RiffChunkHeader& header, uint64_t body) {
  PrintChunk(header, body, L"copied");
  RCHECK(CopyChunkHeader(header, body));
  return CopyChecked(body);
}

// The chunk header at the cursor into the clip. A size that the source
// keeps in its ds64 table (0xFFFFFFFF in the header) goes into the header
// itself where it fits: a clip small enough for plain RIFF turns its ds64
// chunk into JUNK, and the table goes with it.
bool WaveParser::CopyChunkHeader(const RiffChunkHeader& header, uint64_t body) {
  if (header.Size() != RiffChunkHeader::kSizeUnknown || body >= RiffChunkHeader::kSizeUnknown)
    return CopyChecked(RiffChunkHeader::kHeaderBytes);
  uint8_t bytes[RiffChunkHeader::kHeaderBytes];
  Reader().CopyOut(bytes, sizeof bytes);
  io::StoreU32LE(bytes + RiffChunkHeader::kSizeOffsetBytes, uint32_t(body));
  Reader().Skip(int64_t(sizeof bytes));
  return WriteClipBytes(bytes, sizeof bytes);
}

bool WaveParser::LeaveOutChunk(const RiffChunkHeader& header, uint64_t body) {
  PrintChunk(header, body, L"left out");
  Reader().Skip(int64_t(RiffChunkHeader::kHeaderBytes + body));
  return true;
}

// One line per chunk beyond the format, fact and data chunks, at the
// chunk header's source position.
void WaveParser::PrintChunk(const RiffChunkHeader& header, uint64_t body, const wchar_t* action) {
  ScratchText scratch;
  ConsoleLog::InfoLine(Reader().Position(), L"WAVE", L"chunk=%ls, size=%llu, %ls",
                       scratch.FormatFourcc(header.IdCode()), static_cast<unsigned long long>(body),
                       action);
}

// --- The data chunk ---------------------------------------------------------------

bool WaveParser::WriteMedia() {
  RiffChunkHeader header;
  if (!PeekChunkHeader(&header) || !header.Is("data")) {
    return Fail(WAVE_DATA_CHUNK_NOT_FOUND);
  }
  // A data chunk before any format chunk has no block geometry.
  const StreamInfo* stream = Stream();
  if (stream->samples_per_block == 0 || stream->block_bytes == 0 || stream->sample_rate == 0) {
    return Fail(WAVE_FORMAT_CHUNK_ERROR);
  }
  MediaLayout* layout = Layout();
  RecordDataSizeField();
  RCHECK(CopyChecked(RiffChunkHeader::kHeaderBytes));
  const uint64_t payload_start = Reader().Position();
  layout->media_size = DataBytes(header, payload_start, stream->block_bytes);
  RCHECK(ComputeSlice(payload_start));
  RCHECK(CopySlice());
  // What follows the whole blocks of data that runs to the end of the file
  // is a piece of a block, not a chunk.
  if (data_to_end_) Reader().SeekTo(Reader().FileSize());
  return true;
}

// The declared size, unless it cannot be right: 0xFFFFFFFF (ffmpeg writing
// to a pipe; in RF64 the ds64 size, where 0 is the same mark), sox's pipe
// placeholder, or a size past the end of the file. Such data runs to the
// end of the file, in whole blocks.
uint64_t WaveParser::DataBytes(const RiffChunkHeader& header, uint64_t payload_start,
                               uint64_t block_bytes) {
  const uint64_t file_size = Reader().FileSize();
  const uint64_t room = file_size > payload_start ? file_size - payload_start : 0;
  uint64_t declared = header.Size();
  bool unknown = false;
  if (declared == RiffChunkHeader::kSizeUnknown && source_has_ds64_) {
    declared = ds64_.DataSize();
    unknown = declared == 0;
  } else {
    unknown = declared == RiffChunkHeader::kSizeUnknown ||
              IsPlaceholderSize(declared, payload_start, block_bytes);
  }
  data_to_end_ = unknown || declared > room;
  return data_to_end_ ? room / block_bytes * block_bytes : declared;
}

// sox's placeholder is only taken as one when the data it declares ends
// inside the file, where no chunk follows: a true size of that value is
// followed by a chunk or by the end of the file.
bool WaveParser::IsPlaceholderSize(uint64_t declared, uint64_t payload_start,
                                   uint64_t block_bytes) {
  if (declared > kPipePlaceholderBytes || kPipePlaceholderBytes - declared >= block_bytes) {
    return false;
  }
  const uint64_t end = payload_start + declared;
  return end < Reader().FileSize() && !ChunkHeaderAt(end);
}

bool WaveParser::ChunkHeaderAt(uint64_t position) {
  MediaReader& reader = Reader();
  const uint64_t resume = reader.Position();
  reader.SeekTo(position);
  if (position % 2 != 0 && reader.PeekU8() == 0) reader.Skip(1);
  RiffChunkHeader header;
  const bool found = !reader.AtEnd() && PeekChunkHeader(&header);
  reader.SeekTo(resume);
  return found;
}

bool WaveParser::ComputeSlice(uint64_t payload_start) {
  const StreamInfo* stream = Stream();
  if (WaveFormatChunk::HoldsMpegFrames(uint16_t(stream->format_tag))) {
    WaveMpegFrames::Range frames;
    if (!WaveMpegFrames::FindSlice(Reader(), payload_start, Layout()->media_size,
                                   Config()->Slice(), &frames)) {
      return Fail(WAVE_NO_MEDIA_DATA);
    }
    slice_.TakeFrames(frames.start, frames.bytes, frames.first_sample, frames.samples);
    return SetFrameInfo();
  }
  WaveBlockLayout blocks;
  blocks.sample_rate = stream->sample_rate;
  blocks.samples_per_block = stream->samples_per_block;
  blocks.block_bytes = stream->block_bytes;
  blocks.payload_start = payload_start;
  blocks.data_bytes = Layout()->media_size;
  blocks.fact_total = stream->total_samples;
  if (!slice_.Compute(Config()->Slice(), blocks)) {
    return Fail(WAVE_NO_MEDIA_DATA);
  }
  return SetFrameInfo();
}

bool WaveParser::SetFrameInfo() {
  FrameInfo* frame = Frame();
  frame->start = slice_.Start();
  frame->bytes = slice_.Bytes();
  frame->samples = slice_.Samples();
  return true;
}

// --- The clip's header fields ----------------------------------------------------

bool WaveParser::SetFixValues() {
  RCHECK(MediaParser::SetFixValues());
  const StreamInfo* stream = Stream();
  FrameInfo* frame = Frame();
  // A fact chunk after the data was read after the slice was computed.
  slice_.Recount(stream->total_samples);
  frame->samples = slice_.Samples();
  const WaveClipSizes sizes(Clip().Position(), frame->bytes, frame->samples,
                            clip_has_ds64_);
  // These replace what the base set.
  RCHECK(SetField(RiffSizeField(), sizes.RiffSize32()));
  RCHECK(SetField(DataSizeField(), sizes.DataSize32()));
  // Only a file with a fact chunk has a sample count to patch.
  if (fact_sample_count_field_.IsRecorded()) {
    RCHECK(SetField(fact_sample_count_field_, sizes.Samples32()));
  }
  for (const BextTime& bext : bext_times_) {
    RCHECK(SetField(bext.field, bext.source_value + slice_.FirstSample()));
  }
  if (!clip_has_ds64_) return true;
  return SetDs64Values(sizes.IsRf64(), sizes.RiffSize(), sizes.DataSize(), sizes.Samples());
}

// An RF64 clip keeps the source's id ("RF64" or "BW64"; "RF64" when the
// source was plain RIFF); a smaller one is plain RIFF, its ds64 chunk a JUNK
// chunk that readers pass over.
bool WaveParser::SetDs64Values(bool rf64, uint64_t riff_size, uint64_t data_size,
                               uint64_t samples) {
  uint32_t riff_id = IdValue("RIFF");
  if (rf64) riff_id = source_has_ds64_ ? IdValue(riff_id_) : IdValue("RF64");
  return SetField(riff_id_field_, riff_id) &&
         SetField(ds64_id_field_, rf64 ? IdValue("ds64") : IdValue("JUNK")) &&
         SetField(ds64_riff_size_field_, riff_size) && SetField(ds64_data_size_field_, data_size) &&
         SetField(ds64_sample_count_field_, samples);
}
