#include "formats/flac/flac_parser.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/console_log.h"
#include "formats/flac/flac_block_header.h"
#include "formats/flac/flac_comment_list.h"
#include "formats/flac/flac_vorbis_comment.h"
#include "io/byte_order.h"
#include "job/job_config.h"
#include "platform/text.h"
#include "trimlet_version.h"

namespace {

// The vendor string of a comment block the source had none of.
constexpr char kNewCommentVendor[] = "trimlet " TRIMLET_VERSION_TEXT;

}  // namespace

FlacParser::FlacParser(JobConfig* config) : FlacFrameWalk(config) {
  Descriptor().format_id = FORMAT_FLAC;
  Descriptor().layout_flags = ID3V2_HEAD | ID3V1_TAIL | STREAM_TO_END;
  Records().SetSlotCount(1);
}

bool FlacParser::CheckSignature() {
  RCHECK(OpenForDetection());
  if (!io::HasTag(DetectionReader().Peek(kMarkerBytes), "fLaC")) return Fail(FLAC_FILE_FORMAT);
  return true;
}

bool FlacParser::Process() {
  RCHECK(WriteHead());
  RCHECK(WalkMetadata());
  RCHECK(WriteMedia());
  RCHECK(WriteTail());
  return SetFixValues();
}

bool FlacParser::WriteHead() {
  RCHECK(MediaParser::WriteHead());
  // The marker was seen by the signature test; a tag that is skipped here
  // but was not there (or the reverse) would put something else in front.
  if (!io::HasTag(Reader().Peek(kMarkerBytes), "fLaC")) return Fail(FLAC_FILE_FORMAT);
  return CopyChecked(kMarkerBytes);
}

// The metadata blocks, from the one after the marker up to the one flagged
// last. STREAMINFO must come first, as the FLAC format requires: everything
// after it (seek points, frames) is read against its sample rate.
bool FlacParser::WalkMetadata() {
  if (AtMediaEnd()) return true;
  const MediaLayout* layout = Layout();
  for (;;) {
    const FlacBlockHeader header = FlacBlockHeader::Load(Reader().Peek(FlacBlockHeader::kBytes));
    if (!has_stream_info_ && header.type != FlacBlockHeader::STREAMINFO)
      return Fail(FLAC_STREAM_INFO_ERROR);
    const uint64_t block_end = Reader().Position() + FlacBlockHeader::kBytes + header.length;
    if (header.type <= FlacBlockHeader::PICTURE && block_end > layout->media_end)
      return Fail(FLAC_INVALID_METADATA_BLOCK);
    RCHECK(WriteMetadataBlock(header));
    if (header.last && AppendsTrackComment()) {
      return WriteTrackComment(FlacCommentList(kNewCommentVendor), Reader().Position(), true);
    }
    if (header.last || AtMediaEnd()) return true;
  }
}

// A track of a cue sheet gets a comment block; a source without one gets it
// after its last block, which then is no longer flagged last.
bool FlacParser::AppendsTrackComment() const {
  return Config()->TrackTagsToWrite() != nullptr && !wrote_track_comment_;
}

bool FlacParser::LastInClip(const FlacBlockHeader& header) const {
  return header.last && (header.type == FlacBlockHeader::VORBIS_COMMENT || !AppendsTrackComment());
}

// Copies a block whose body is unchanged, with the clip's last flag.
bool FlacParser::CopyBlock(const FlacBlockHeader& header) {
  FlacBlockHeader clip_header = header;
  clip_header.last = LastInClip(header);
  uint8_t bytes[FlacBlockHeader::kBytes];
  clip_header.Store(bytes);
  RCHECK(ReplaceCopy(bytes, sizeof bytes, FlacBlockHeader::kBytes));
  return CopyChecked(header.length);
}

bool FlacParser::WriteMetadataBlock(const FlacBlockHeader& header) {
  const uint64_t block_bytes = FlacBlockHeader::kBytes + header.length;
  switch (header.type) {
    case FlacBlockHeader::STREAMINFO:
      return ReadStreamInfo();
    case FlacBlockHeader::PADDING:
    case FlacBlockHeader::APPLICATION:
    case FlacBlockHeader::PICTURE:
      return CopyBlock(header);
    case FlacBlockHeader::SEEKTABLE:
      return WriteSeekTable(header);
    case FlacBlockHeader::VORBIS_COMMENT:
      RCHECK(ReadVorbisComment(header.length));
      if (Config()->TrackTagsToWrite() != nullptr) return RewriteVorbisComment(header);
      return CopyChecked(block_bytes);
    case FlacBlockHeader::CUESHEET:
      return DropCueSheet(header);
    case FlacBlockHeader::INVALID:
      return Fail(FLAC_INVALID_METADATA_BLOCK);
    default:
      return Fail(FLAC_UNSUPPORTED_METADATA);
  }
}

// Reads, checks and prints STREAMINFO, records the clip's total-sample field
// and copies the block with the total's low bytes and the MD5 cleared.
bool FlacParser::ReadStreamInfo() {
  MediaReader& reader = Reader();
  const uint64_t position = reader.Position();
  uint8_t block[FlacStreamInfo::kBlockBytes];
  reader.CopyOut(block, sizeof(block));
  if (has_stream_info_ || !stream_info_.Parse(block, sizeof(block)))
    return Fail(FLAC_STREAM_INFO_ERROR);
  has_stream_info_ = true;
  ConsoleLog::InfoLine(position, L"FLAC", L"sample_rate=%.2fkHz, sample_size=%ub, channel=%u",
                       stream_info_.SampleRate() / 1000.0, stream_info_.BitsPerSample(),
                       stream_info_.Channels());

  StreamInfo* stream = Stream();
  stream->sample_rate = stream_info_.SampleRate();
  stream->samples_per_block = stream_info_.SamplesPerBlock();
  stream->channels = stream_info_.Channels();
  stream->bits_per_sample = stream_info_.BitsPerSample();
  stream->total_samples = stream_info_.TotalSamples();
  stream->max_frame_size = stream_info_.MaxFrameSize();

  stream_info_clip_position_ = Clip().Position();
  total_samples_field_ = RecordField(FlacStreamInfo::kTotalSamplesField);
  size_fields_.min_block = RecordField(FlacStreamInfo::kMinBlockSizeField);
  size_fields_.max_block = RecordField(FlacStreamInfo::kMaxBlockSizeField);
  size_fields_.min_frame = RecordField(FlacStreamInfo::kMinFrameSizeField);
  size_fields_.max_frame = RecordField(FlacStreamInfo::kMaxFrameSizeField);
  std::memset(block + FlacStreamInfo::kClearedOffsetBytes, 0, FlacStreamInfo::kClearedBytes);
  FlacBlockHeader clip_header = FlacBlockHeader::Load(block);
  clip_header.last = LastInClip(clip_header);
  clip_header.Store(block);
  reader.Skip(int64_t(sizeof(block)));
  return WriteClipBytes(block, sizeof(block));
}

bool FlacParser::ReadVorbisComment(uint64_t length) {
  FlacVorbisComment comment(Reader());
  if (!comment.Check(length)) return Fail(FLAC_VORBIS_COMMENT_ERROR);
  // A block about to be rewritten prints what the clip gets instead.
  if (Config()->TrackTagsToWrite() == nullptr) comment.Print();
  return true;
}

// The source's comments with the track's values in place of the sheet's
// fields; the cursor goes past the source block.
bool FlacParser::RewriteVorbisComment(const FlacBlockHeader& header) {
  const uint64_t position = Reader().Position();
  Reader().Skip(int64_t(FlacBlockHeader::kBytes));
  std::vector<uint8_t> body(header.length);
  ReadSourceBytes(body.data(), body.size());
  FlacCommentList comments("");
  if (!comments.Load(body.data(), body.size())) return Fail(FLAC_VORBIS_COMMENT_ERROR);
  return WriteTrackComment(comments, position, header.last);
}

// Writes `comments` with the track's tags as a VORBIS_COMMENT block and
// prints its comments at the source `position` they stand for.
bool FlacParser::WriteTrackComment(FlacCommentList comments, uint64_t position, bool last) {
  comments.ApplyTrackTags(*Config()->TrackTagsToWrite());
  const std::vector<uint8_t> body = comments.Render();
  if (body.size() > FlacCommentList::kMaxBodyBytes) return Fail(FLAC_VORBIS_COMMENT_ERROR);
  ConsoleLog::InfoLine(position, L"CMMT", L"vendor=%ls",
                       platform::Utf8ToWide(comments.Vendor()).c_str());
  for (const std::string& comment : comments.Comments())
    ConsoleLog::InfoLine(position, L"CMMT", L"%ls", platform::Utf8ToWide(comment).c_str());
  uint8_t header[FlacBlockHeader::kBytes];
  const FlacBlockHeader clip_header = {last, FlacBlockHeader::VORBIS_COMMENT,
                                       uint32_t(body.size())};
  clip_header.Store(header);
  wrote_track_comment_ = true;
  RCHECK(WriteClipBytes(header, sizeof header));
  return WriteClipBytes(body.data(), body.size());
}

// Keeps the source points of the slice in the record list and finds the
// point to jump to. The cursor returns to the block header.
bool FlacParser::SelectSeekPoints(uint64_t length) {
  const JobConfig* config = Config();
  seek_selection_.Begin(stream_info_.SampleRate(), config->Slice());
  if (seek_selection_.IsEmptySlice()) return Fail(FLAC_NO_MEDIA_DATA);
  MediaReader& reader = Reader();
  const uint64_t block = reader.Position();
  reader.Skip(int64_t(FlacBlockHeader::kBytes));
  const uint64_t count = length / FlacSeekPoint::kBytes;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* bytes = reader.Peek(FlacSeekPoint::kBytes);
    if (seek_selection_.Offer(FlacSeekPoint::Load(bytes)) &&
        !Records().Append(kSeekPointSlot, bytes, uint32_t(FlacSeekPoint::kBytes))) {
      reader.SeekTo(block);
      return Fail(STATUS_LOAD_MEDIA_FILE);
    }
    reader.Skip(int64_t(FlacSeekPoint::kBytes));
  }
  reader.SeekTo(block);
  return true;
}

// Writes the clip's SEEKTABLE: the header with the new length and the kept
// points with their source values (one all-zero point when none is kept).
// SetFixValues puts the re-based values in once the frames are written.
bool FlacParser::WriteSeekTable(const FlacBlockHeader& header) {
  if (has_seek_table_) return Fail(FLAC_INVALID_METADATA_BLOCK);  // one per stream
  has_seek_table_ = true;
  RCHECK(SelectSeekPoints(header.length));
  const uint32_t kept = Records().RecordCount(kSeekPointSlot);
  const uint64_t points = std::max<uint64_t>(kept, 1);
  std::vector<uint8_t> block(FlacBlockHeader::kBytes + points * FlacSeekPoint::kBytes, 0);
  FlacBlockHeader clip_header = header;
  clip_header.last = LastInClip(header);
  clip_header.length = uint32_t(points * FlacSeekPoint::kBytes);
  clip_header.Store(block.data());
  if (kept != 0) {
    std::memcpy(block.data() + FlacBlockHeader::kBytes, Records().SlotData(kSeekPointSlot),
                kept * FlacSeekPoint::kBytes);
  }
  seek_table_clip_position_ = Clip().Position();
  return ReplaceCopy(block.data(), block.size(), FlacBlockHeader::kBytes + header.length);
}

// A CUESHEET does not fit a clip. Dropping the last block would leave the
// clip without one flagged last, so that one becomes an empty PADDING
// block flagged last (or the track's comment block that follows it).
bool FlacParser::DropCueSheet(const FlacBlockHeader& header) {
  const uint64_t block_bytes = FlacBlockHeader::kBytes + header.length;
  if (!LastInClip(header)) {
    Reader().Skip(int64_t(block_bytes));
    return true;
  }
  uint8_t padding[FlacBlockHeader::kBytes];
  const FlacBlockHeader empty_padding = {true, FlacBlockHeader::PADDING, 0};
  empty_padding.Store(padding);
  return ReplaceCopy(padding, sizeof(padding), block_bytes);
}

// The clip takes `bytes` where the source has the `source_count` bytes at
// the cursor, which it passes over.
bool FlacParser::ReplaceCopy(const uint8_t* bytes, uint64_t count, uint64_t source_count) {
  Reader().Skip(int64_t(source_count));
  return WriteClipBytes(bytes, count);
}

// NOTE: this runs inside Process, before the base's Fix tells a failed
// write: a copy that failed unchecked (a trailing tag's) is told here the
// same way, before the patch is tried.
bool FlacParser::SetFixValues() {
  if (!has_seek_table_) return true;
  RCHECK(ClipWriteSucceeded());
  const uint32_t kept = seek_rebase_.Count();
  std::vector<uint8_t> points(std::max<uint64_t>(kept, 1) * FlacSeekPoint::kBytes, 0);
  seek_rebase_.Store(points.data());
  if (!Clip().Patch(seek_table_clip_position_ + FlacBlockHeader::kBytes, points.data(),
                    points.size()))
    return FailClip(STATUS_FIX_FILE);
  return true;
}
