// The stages around the media: the leading tags (ID3v2, APE) before it, the
// trailing tags (APE, ID3v1) after it, where the media data lies in between,
// and the RIFF size fields of the clip.
//
// With the parse-tags setting on, a tag is validated, printed and copied into
// the clip unchanged; with it off, the tag is passed over and left out.
#include <cstdint>
#include <vector>

#include "core/console_log.h"

#include "job/job_config.h"
#include "parse/media_parser.h"
#include "platform/text.h"
#include "tags/ape_tag.h"
#include "tags/ape_track_tag.h"
#include "tags/id3v1_tag.h"
#include "tags/id3v1_track_tag.h"
#include "tags/id3v2_tag.h"
#include "tags/id3v2_track_tag.h"

namespace {

// A RIFF chunk header: fourcc and 32-bit size.
constexpr uint32_t kRiffChunkHeaderBytes = 8;

// Moves the cursor back by n bytes when that stays inside the source.
bool StepBack(MediaReader& reader, uint64_t n) {
  if (reader.Position() < n) return false;
  reader.Back(int64_t(n));
  return true;
}

// The bytes left for the media (the file size less every tag found so far)
// less one more tag's size, never below zero: tags that claim more than the
// source holds (or overlap each other) leave no media.
uint64_t LessTag(uint64_t remaining, uint64_t tag_bytes) {
  return tag_bytes < remaining ? remaining - tag_bytes : 0;
}

}  // namespace

bool MediaParser::Rewind() {
  if (!reader_.Seek(0, SeekFrom::FROM_START)) return Fail(STATUS_LOAD_MEDIA_FILE);
  return true;
}

bool MediaParser::RequireSourceEnd() {
  if (!reader_.AtEnd()) return Fail(STATUS_UNEXPECTED_END_OF_FILE);
  return true;
}

bool MediaParser::PassOverTag(uint64_t bytes) {
  if (config_->ParseTags() != 0) return false;
  reader_.Skip(int64_t(bytes));
  return true;
}

// --- Head ---------------------------------------------------------------

bool MediaParser::WriteHead() {
  RCHECK(Rewind());
  if (HasFlags(ID3V2_HEAD)) RCHECK(Id3v2HeadStep());
  if (HasFlags(APE_HEAD)) RCHECK(ApeHeadStep());
  return LocateMedia();
}

// A tagger that puts a new tag in front of an old one leaves two (or more)
// tags at the start: each is carried or left out like the first, and each
// takes a cue track's values.
bool MediaParser::Id3v2HeadStep() {
  Id3v2Tag tag(reader_);
  const bool for_track = config_->TrackTagsToWrite() != nullptr;
  if (!tag.Check()) {
    ClearFlags(ID3V2_HEAD);
    return for_track && HasFlags(ID3V2_FOR_TRACKS) ? WriteTrackId3v2(0) : true;
  }
  SetFlags(ID3V2_HEAD);
  do {
    const uint64_t total = tag.TotalSize();
    if (PassOverTag(total)) continue;
    if (!tag.ValidateFrames()) return Fail(STATUS_ID3V2_TAG_FORMAT);
    if (for_track) {
      RCHECK(WriteTrackId3v2(total));
      continue;
    }
    tag.Print(total);
    RCHECK(CopyChecked(total));
  } while (tag.Check());
  return true;
}

// The source's frames that stay true of the track, then the track's own,
// in the source tag's version (a new tag: 2.4); each frame written for the
// track is printed in the line of its version.
bool MediaParser::WriteTrackId3v2(uint64_t total) {
  const uint64_t position = reader_.Position();
  std::vector<uint8_t> source(size_t(total), 0);
  ReadSourceBytes(source.data(), total);
  const TrackTags& track = *config_->TrackTagsToWrite();
  const uint8_t version =
      total > 0 ? source[Id3v2TrackTag::kVersionOffsetBytes] : Id3v2TrackTag::kNewTagVersion;
  Id3v2TrackTag tag(version);
  tag.KeepSourceFrames(source.data(), source.size(), track);
  tag.AddTrackFrames(track);
  const wchar_t* line_name = version == 2 ? L"ID32" : version == 3 ? L"ID33" : L"ID34";
  for (const Id3v2TrackTag::Field& field : tag.Written()) {
    // A 2.2 identifier shows as the tag lines show it, "-TT2".
    const std::string name = (version == 2 ? "-" : "") + field.identifier;
    ConsoleLog::InfoLine(position, line_name, L"%ls=%ls", platform::Utf8ToWide(name).c_str(),
                         field.value.c_str());
  }
  const std::vector<uint8_t> bytes = tag.Render();
  return WriteClipBytes(bytes.data(), bytes.size());
}

bool MediaParser::ApeHeadStep() {
  ApeTag tag(reader_);
  if (!tag.Check(true)) {
    ClearFlags(APE_HEAD);
    return true;
  }
  SetFlags(APE_HEAD);
  const uint64_t total = tag.TotalSize(true);
  if (PassOverTag(total)) return true;
  if (!tag.ValidateItems(true)) return Fail(STATUS_APE_HEAD_TAG_FORMAT);
  tag.Print(total);
  RCHECK(CopyChecked(total));
  return true;
}

// Measures the media region: media_start after the valid leading tags,
// media_end before the trailing ones (an APE footer is looked for just before
// an ID3v1 trailer when there is one), media_size the file size less every
// tag found. The cursor returns where it was.
bool MediaParser::LocateMedia() {
  MediaLayout* layout = Layout();
  const uint64_t resume = reader_.Position();
  uint64_t remaining = reader_.FileSize();

  reader_.SeekTo(0);
  if (HasFlags(ID3V2_HEAD)) {
    Id3v2Tag id3v2(reader_);
    while (id3v2.Check() && id3v2.ValidateFrames()) {
      const uint64_t total = id3v2.TotalSize();
      reader_.Skip(int64_t(total));
      remaining = LessTag(remaining, total);
    }
  }
  if (HasFlags(APE_HEAD)) {
    ApeTag ape(reader_);
    if (ape.Check(true) && ape.ValidateItems(true)) {
      const uint64_t total = ape.TotalSize(true);
      reader_.Skip(int64_t(total));
      remaining = LessTag(remaining, total);
    }
  }
  layout->media_start = reader_.Position();

  reader_.SeekTo(reader_.FileSize());
  if (HasFlags(ID3V1_TAIL) && StepBack(reader_, Id3v1Tag::kSizeBytes)) {
    Id3v1Tag id3v1(reader_);
    if (id3v1.Check() && id3v1.IsValid()) {
      remaining = LessTag(remaining, id3v1.Size());
    } else {
      reader_.Skip(int64_t(Id3v1Tag::kSizeBytes));
    }
  }
  if (HasFlags(APE_TAIL) && StepBack(reader_, ApeTag::kHeaderBytes)) {
    ApeTag ape(reader_);
    const bool found = ape.Check(false) && ape.ValidateItems(false);
    const uint64_t total = found ? ape.TotalSize(false) : 0;
    // A tag that would begin before the source is no tag.
    if (found && StepBack(reader_, total - ApeTag::kHeaderBytes)) {
      remaining = LessTag(remaining, total);
    } else {
      reader_.Skip(int64_t(ApeTag::kHeaderBytes));
    }
  }
  layout->media_end = reader_.Position();

  reader_.SeekTo(resume);
  if (remaining == 0) return Fail(STATUS_FILE_HAS_NO_MEDIA_DATA);
  layout->media_size = remaining;
  return true;
}

// --- Tail ---------------------------------------------------------------

bool MediaParser::WriteTail() {
  if (HasFlags(APE_TAIL)) RCHECK(ApeTailStep());
  if (HasFlags(ID3V1_TAIL)) RCHECK(Id3v1TailStep());
  return RequireSourceEnd();
}

// The footer is looked for at the very end, then in front of an ID3v1
// trailer. A kept tag must begin exactly where the media data ended.
bool MediaParser::ApeTailStep() {
  if (reader_.AtEnd()) return true;
  const uint64_t media_end = reader_.Position();
  ApeTag tag(reader_);
  const bool at_footer = reader_.Seek(-int64_t(ApeTag::kHeaderBytes), SeekFrom::FROM_END);
  bool found = at_footer && tag.Check(false);
  if (at_footer && !found) found = StepBack(reader_, Id3v1Tag::kSizeBytes) && tag.Check(false);
  if (!found) {
    ClearFlags(APE_TAIL);
    reader_.SeekTo(media_end);
    return true;
  }
  SetFlags(APE_TAIL);
  if (PassOverTag(ApeTag::kHeaderBytes)) return true;  // the cursor is on the footer
  if (!tag.ValidateItems(false)) return Fail(STATUS_APE_TAIL_TAG_FORMAT);
  const uint64_t total = tag.TotalSize(false);
  if (!StepBack(reader_, total - ApeTag::kHeaderBytes) || reader_.Position() != media_end) {
    return Fail(STATUS_APE_TAIL_TAG_FORMAT);
  }
  if (config_->TrackTagsToWrite() != nullptr) return WriteTrackApe(total);
  tag.Print(total);
  RCHECK(CopyChecked(total));
  return true;
}

// The source's APE tag of `total` bytes at the cursor with a cue track's
// values; each value written is printed in the tag's line.
bool MediaParser::WriteTrackApe(uint64_t total) {
  const uint64_t position = reader_.Position();
  std::vector<uint8_t> source(size_t(total), 0);
  ReadSourceBytes(source.data(), total);
  ApeTrackTag tag;
  if (!tag.Load(source.data(), source.size())) return Fail(STATUS_APE_TAIL_TAG_FORMAT);
  for (const auto& value : tag.ApplyTrackTags(*config_->TrackTagsToWrite())) {
    ConsoleLog::InfoLine(position, L"APET", L"%ls=%ls",
                         platform::Utf8ToWide(value.first).c_str(), value.second.c_str());
  }
  const std::vector<uint8_t> bytes = tag.Render();
  return WriteClipBytes(bytes.data(), bytes.size());
}

// An ID3v1 trailer that starts at the cursor is always accepted.
bool MediaParser::Id3v1TailStep() {
  if (reader_.AtEnd()) return true;
  Id3v1Tag tag(reader_);
  if (!tag.Check()) {
    ClearFlags(ID3V1_TAIL);
    return true;
  }
  SetFlags(ID3V1_TAIL);
  if (PassOverTag(tag.Size())) return true;
  if (config_->TrackTagsToWrite() != nullptr) {
    const uint64_t position = reader_.Position();
    uint8_t bytes[Id3v1Tag::kSizeBytes];
    ReadSourceBytes(bytes, sizeof bytes);
    Id3v1TrackTag::Apply(*config_->TrackTagsToWrite(), bytes);
    Id3v1Tag::PrintBytes(bytes, position);
    return WriteClipBytes(bytes, sizeof bytes);
  }
  tag.Print();
  RCHECK(CopyChecked(tag.Size()));
  return true;
}

// --- Header fields ----------------------------------------------------------

// A RIFF source: the RIFF size counts the clip after its 8-byte RIFF chunk
// header, the data size the clip after media_start and 8 more bytes. Both are
// 32-bit fields; the arithmetic wraps like them.
bool MediaParser::SetFixValues() {
  if (!HasFlags(RIFF_HEADER)) return true;
  const uint32_t clip_end = uint32_t(clip_.Position());
  const uint32_t media_start = uint32_t(Layout()->media_start);
  RCHECK(SetField(riff_size_field_, uint32_t(clip_end - kRiffChunkHeaderBytes)));
  return SetField(data_size_field_, uint32_t(clip_end - kRiffChunkHeaderBytes - media_start));
}
