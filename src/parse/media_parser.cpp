// The parser base: the records of a job, the stages Open, Fix and Close, and
// the byte-range copy of the slice. The frame walk is in frame_walk.cpp, the
// head and tail stages in head_tail_stages.cpp, Run in job_frame.cpp.
#include "parse/media_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/alloc.h"
#include "core/console_log.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "tags/id3v2_tag.h"

namespace {

// Long byte ranges are copied in pieces of this size, with a stop check
// before each piece.
constexpr uint64_t kCopyPieceBytes = 0x200000;
// The signature tests look at the source through a small window.
constexpr uint64_t kDetectionBufferBytes = 65536;

}  // namespace

// --- MediaDescriptor ------------------------------------------------------

MediaDescriptor::~MediaDescriptor() {
  FreeZeroed(stream_);
  FreeZeroed(layout_);
}

MediaLayout* MediaDescriptor::Layout() {
  if (layout_ == nullptr) layout_ = static_cast<MediaLayout*>(AllocZeroed(sizeof(MediaLayout)));
  return layout_;
}

StreamInfo* MediaDescriptor::Stream() {
  if (stream_ == nullptr) {
    stream_ = static_cast<StreamInfo*>(AllocZeroed(sizeof(StreamInfo)));
    if (stream_ == nullptr) return nullptr;
    // "Unknown" is all ones for every field from header_bytes on.
    constexpr size_t kUnknownFrom = offsetof(StreamInfo, header_bytes);
    std::memset(reinterpret_cast<uint8_t*>(stream_) + kUnknownFrom, 0xFF,
                sizeof(StreamInfo) - kUnknownFrom);
  }
  return stream_;
}

// --- Construction and the job's stages --------------------------------------

// The job's reader maps its source: the walks look at headers where they
// stand, and the copies go from file to file.
MediaParser::MediaParser(JobConfig* config) : config_(config), header_fields_(&clip_) {
  reader_.UseSourceMap(true);
}

MediaParser::~MediaParser() = default;

// A source cut or rewritten while the job read it explains whatever failed
// after it (a frame cut short, a copy that came up short): that is the
// failure told.
bool MediaParser::Fail(StatusCode code) {
  if (code == STATUS_USER_CANCEL || !reader_.SourceChanged()) {
    return FailAt(reader_.Position(), code);
  }
  FailAt(reader_.Position(), STATUS_READ_FILE);
  AppendErrorText(L"---: %ls", L"the source file changed while it was read");
  return false;
}

bool MediaParser::FailClip(StatusCode code) {
  if (reader_.SourceChanged()) return Fail(code);
  Fail(code);
  const std::wstring reason = clip_.FailureReason();
  if (!reason.empty()) AppendErrorText(L"---: %ls", reason.c_str());
  return false;
}

bool MediaParser::ClipWriteSucceeded() {
  if (clip_.Failed()) return FailClip(STATUS_FILE_CREATE);
  return true;
}

bool MediaParser::WriteClipBytes(const void* bytes, uint64_t n) {
  if (!clip_.Write(bytes, n)) return FailClip(STATUS_FILE_CREATE);
  return true;
}

bool MediaParser::Detect() {
  bool recognised = CheckSignature();
  // The signature reader is not needed once the content was looked at.
  detection_reader_.Close();
  if (!recognised) return false;
  const wchar_t* name = FormatDisplayName(descriptor_.format_id);
  ConsoleLog::Info(L"%ls File detected!\n", name != nullptr ? name : L"");
  return true;
}

bool MediaParser::SetControl(JobControl* control) {
  control_ = control;
  return true;
}

bool MediaParser::Open() {
  if (!reader_.SetBufferSize(config_->BufferSize())) return Fail(STATUS_BELOW_MINIMUM_MEMORY);
  const wchar_t* source = config_->ParseFilePath();
  if (!reader_.OpenSource(source != nullptr ? source : L"")) return Fail(STATUS_FILE_OPEN);
  const wchar_t* clip = config_->StoreFilePath();
  if (!clip_.Create(clip != nullptr ? clip : L"", &reader_)) return FailClip(STATUS_FILE_CREATE);
  // The records every stage uses: made here, so that no stage has to ask.
  if (Layout() == nullptr || Stream() == nullptr || Frame() == nullptr) {
    return Fail(STATUS_LOAD_MEDIA_FILE);
  }
  return true;
}

// A write that failed while the media was copied, or a source that changed
// meanwhile (the walk then met its end early), is told here at the latest,
// before the header fields are patched.
bool MediaParser::Fix() {
  if (reader_.SourceChanged()) return Fail(STATUS_READ_FILE);
  if (clip_.Failed()) return FailClip(STATUS_FILE_CREATE);
  if (!header_fields_.Apply()) return FailClip(STATUS_FIX_FILE);
  return true;
}

// The source stays open until the clip has taken its path: its identity
// and its stamp are checked once more just before the rename.
bool MediaParser::Close() {
  detection_reader_.Close();
  if (!clip_.Finish()) return FailClip(STATUS_CLOSE_FILE);
  reader_.Close();
  return true;
}

void MediaParser::Discard() {
  detection_reader_.Close();
  clip_.Discard();
  reader_.Close();
}

bool MediaParser::AtMediaDataEnd() {
  return reader_.AtEnd() || reader_.Position() >= MediaDataEnd();
}

uint64_t MediaParser::MediaDataEnd() {
  const MediaLayout* layout = Layout();
  return HasFlags(STREAM_TO_END) ? layout->media_end : layout->media_start + layout->media_size;
}

bool MediaParser::AtMediaEnd() {
  if (reader_.AtEnd()) return true;
  return reader_.Position() >= Layout()->media_end;
}

bool MediaParser::ReadFrame() { return false; }

bool MediaParser::BeforeFrameCopy(const MediaClock&) { return true; }

MediaParser::FieldHandle MediaParser::RecordField(const HeaderField& field) {
  return header_fields_.Record(field, clip_.Position());
}

bool MediaParser::SetField(FieldHandle field, uint64_t value) {
  if (!header_fields_.Set(field, value)) return Fail(STATUS_FIX_FILE_DATA);
  return true;
}

void MediaParser::SetFieldBytes(uint64_t clip_position, const uint8_t* bytes, size_t count) {
  header_fields_.SetBytes(clip_position, bytes, count);
}

// --- Helpers for the signature tests -----------------------------------------

bool MediaParser::OpenForDetection() {
  const wchar_t* source = config_->ParseFilePath();
  if (!detection_reader_.SetBufferSize(kDetectionBufferBytes) ||
      !detection_reader_.OpenSource(source != nullptr ? source : L"") ||
      !detection_reader_.Seek(0, SeekFrom::FROM_START)) {
    return Fail(STATUS_FILE_OPEN_OR_READ);
  }
  Id3v2Tag id3v2(detection_reader_);
  while (id3v2.Check()) detection_reader_.Skip(int64_t(id3v2.TotalSize()));
  return true;
}

bool MediaParser::LoadHead(uint8_t* storage, uint64_t n) {
  const wchar_t* source = config_->ParseFilePath();
  platform::File file;
  if (!file.Open(source != nullptr ? source : L"", platform::FileMode::READ)) {
    return Fail(STATUS_FILE_OPEN);
  }
  bool complete = file.Read(storage, size_t(n)) == n;
  file.Close();
  if (!complete) return Fail(STATUS_READ_FILE);
  return true;
}

// --- Stop requests and progress ----------------------------------------------

bool MediaParser::StopCheck() {
  if (control_ == nullptr || control_->StopRequested() == 0) return false;
  Fail(STATUS_USER_CANCEL);
  return true;
}

void MediaParser::PublishProgress() {
  if (control_ != nullptr) control_->PublishProgress(reader_.Position(), reader_.FileSize());
}

// --- Writing the media of the slice -------------------------------------------

bool MediaParser::CopySlice() {
  MediaLayout* layout = Layout();
  FrameInfo* frame = Frame();
  if (layout->media_start == 0) layout->media_start = reader_.Position();
  if (frame->start > uint64_t(INT64_MAX) ||
      !reader_.Seek(int64_t(frame->start), SeekFrom::FROM_START) || AtMediaDataEnd()) {
    return Fail(STATUS_FILE_BROKEN);
  }
  RCHECK(CopyChecked(frame->bytes));
  if (frame->bytes >= MediaDataEnd() - frame->start) MarkMediaEnded();
  return SeekToMediaDataEnd();
}

void MediaParser::ReadSourceBytes(uint8_t* bytes, uint64_t count) {
  const uint64_t piece_limit = reader_.WindowCapacity() > 0 ? reader_.WindowCapacity() : count;
  while (count > 0) {
    const uint64_t piece = std::min(count, piece_limit);
    reader_.CopyOut(bytes, piece);
    reader_.Skip(int64_t(piece));
    bytes += piece;
    count -= piece;
  }
}

bool MediaParser::CopyChecked(uint64_t n) {
  uint64_t remaining = n;
  while (remaining > 0) {
    if (StopCheck()) return false;
    const uint64_t piece = std::min(remaining, kCopyPieceBytes);
    const uint64_t copied = CopyToClip(piece);
    RCHECK(ClipWriteSucceeded());
    PublishProgress();
    // The source ended inside the range: the rest cannot be copied.
    if (copied != piece) return Fail(STATUS_FILE_BROKEN);
    remaining -= piece;
  }
  return true;
}

bool MediaParser::SeekToMediaDataEnd() {
  const MediaLayout* layout = Layout();
  if (layout->media_size == 0) return true;
  reader_.SeekTo(HasFlags(STREAM_TO_END) ? layout->media_end
                                         : layout->media_start + layout->media_size);
  return true;
}

uint64_t MediaParser::PadClip(uint64_t n) {
  if (n == 0) return 0;
  const uint64_t misalignment = clip_.Position() & (n - 1);
  if (misalignment == 0) return 0;
  const uint64_t before = clip_.Position();
  (void)clip_.Write(nullptr, n - misalignment);
  return clip_.Position() - before;
}
