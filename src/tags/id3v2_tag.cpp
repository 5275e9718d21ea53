#include "tags/id3v2_tag.h"

#include <algorithm>
#include <cstring>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "io/byte_order.h"
#include "io/media_reader.h"
#include "tags/id3v2_frame_header.h"
#include "tags/id3v2_frame_value.h"
#include "tags/tag_cursor.h"

namespace {

// The name of the lines per understood major version, 2 to 4.
constexpr const wchar_t* kLineNames[] = {L"ID32", L"ID33", L"ID34"};

bool IsUnderstood(uint8_t version) {
  return version >= Id3v2Tag::kMinVersion && version <= Id3v2Tag::kMaxUnderstoodVersion;
}

// 2.2 and 2.3 unsynchronise the whole tag, frame headers included, after
// its frames were made; 2.4 marks it frame by frame, and its sizes count
// the bytes as they stand.
bool IsUnsynchronisedWhole(uint8_t version, uint8_t flags) {
  return version != 4 && (flags & Id3v2Tag::kFlagUnsynchronisation) != 0;
}

}  // namespace

bool Id3v2Tag::Check() {
  const uint8_t* header = reader_.Peek(kHeaderBytes);
  if (std::memcmp(header, "ID3", kIdentifierBytes) != 0) return false;
  if (header[kVersionOffsetBytes] < kMinVersion) return false;
  const uint32_t size = io::LoadSyncSafe32(header + kSizeOffsetBytes);
  // Only the low 7 bits of each size byte count. A size written as it
  // should be (no top bit set) may be as large as 28 bits say; one that is
  // not is believed below kMaxMalformedSizeBytes only.
  const bool synchsafe = (io::LoadU32BE(header + kSizeOffsetBytes) & kSyncSafeTopBits) == 0;
  return size >= kMinSizeBytes && size < (synchsafe ? kMaxSizeBytes : kMaxMalformedSizeBytes);
}

uint64_t Id3v2Tag::TotalSize() {
  const uint8_t* header = reader_.Peek(kHeaderBytes);
  uint64_t total = kHeaderBytes + io::LoadSyncSafe32(header + kSizeOffsetBytes);
  if (header[kFlagsOffsetBytes] & kFlagFooter) total += kFooterBytes;
  return total;
}

uint64_t Id3v2Tag::FramesOffset(uint8_t version, uint8_t flags) {
  if (version == 2 || !(flags & kFlagExtendedHeader)) return kHeaderBytes;
  const uint8_t* size = reader_.PeekAt(kHeaderBytes, kExtendedSizeBytes);
  if (version == 3) return kHeaderBytes + kExtendedSizeBytes + io::LoadU32BE(size);
  return kHeaderBytes + io::LoadSyncSafe32(size);
}

Id3v2SizeReading Id3v2Tag::SizeReading(uint64_t start, uint64_t offset, uint64_t end,
                                       uint8_t version) {
  const uint64_t header_bytes = Id3v2FrameHeader::HeaderBytesOf(version);
  auto header_at = [&](uint64_t at) {
    reader_.SeekTo(start + at);
    return reader_.Peek(header_bytes);
  };
  return Id3v2FrameHeader::SizeReadingOf(version, header_at, offset, end);
}

// In a 2.2 or 2.3 tag unsynchronised as a whole, a $00 stands after each
// $FF that a false sync (or a $00) followed, and the frame sizes do not count
// it: the content of `content_bytes` ends further on in the file by as many
// of these as it holds. A content that does not end before `end` gives a
// position past it.
uint64_t Id3v2Tag::UnsynchronisedEnd(uint64_t start, uint64_t offset, uint64_t content_bytes,
                                     uint64_t end) {
  constexpr uint64_t kLookBytes = 4096;
  uint8_t previous = 0;
  if (offset > 0) {
    reader_.SeekTo(start + offset - 1);
    previous = reader_.Peek(1)[0];
  }
  uint64_t left = content_bytes;
  while (offset < end) {
    reader_.SeekTo(start + offset);
    const uint64_t look = std::min(kLookBytes, end - offset);
    const uint8_t* bytes = reader_.Peek(look);
    for (uint64_t i = 0; i < look; ++i) {
      const bool stuffing = bytes[i] == 0 && previous == 0xFF;
      if (!stuffing && left == 0) return offset + i;
      if (!stuffing) --left;
      previous = bytes[i];
    }
    offset += look;
  }
  return offset + left;
}

uint64_t Id3v2Tag::NextFrame(uint64_t start, uint64_t offset, const Id3v2FrameHeader& header,
                             bool unsynchronised, uint64_t end) {
  // The bytes as they stand are never fewer than the size counts.
  if (!unsynchronised || header.FrameBytes() > end - offset) return offset + header.FrameBytes();
  return UnsynchronisedEnd(start, offset + header.HeaderBytes(), header.ContentBytes(), end);
}

uint64_t Id3v2Tag::SkipFrames(uint64_t start, uint64_t offset, uint64_t end, uint8_t version,
                              uint8_t flags) {
  const uint64_t header_bytes = Id3v2FrameHeader::HeaderBytesOf(version);
  const Id3v2SizeReading reading = SizeReading(start, offset, end, version);
  const bool unsynchronised = IsUnsynchronisedWhole(version, flags);
  while (offset < end) {
    reader_.SeekTo(start + offset);
    const Id3v2FrameHeader header(reader_.Peek(header_bytes), version, reading);
    if (!header.IsFrame()) break;  // padding, or the end of the frames
    offset = NextFrame(start, offset, header, unsynchronised, end);
  }
  return offset;
}

bool Id3v2Tag::ValidateFrames() {
  TagCursor cursor(reader_);
  const uint8_t* header = reader_.Peek(kHeaderBytes);
  const uint8_t version = header[kVersionOffsetBytes];
  const uint8_t flags = header[kFlagsOffsetBytes];
  if (!IsUnderstood(version)) return false;
  const uint64_t total = TotalSize();
  // A tag cut short by the end of the file cannot hold what it declares.
  if (cursor.BytesLeftFrom(cursor.Start()) < total) return false;

  const uint64_t footer_bytes = (version == 4 && (flags & kFlagFooter)) ? kFooterBytes : 0;
  const uint64_t end = SkipFrames(cursor.Start(), FramesOffset(version, flags),
                                  total - footer_bytes, version, flags);
  if (version != 4) return end <= total;
  if (end + footer_bytes > total) return false;
  if (footer_bytes == 0) return true;
  reader_.SeekTo(cursor.Start() + total - kFooterBytes);
  return std::memcmp(reader_.Peek(kFooterBytes), "3DI", kIdentifierBytes) == 0;
}

int Id3v2Tag::Print(uint64_t total_size) {
  TagCursor cursor(reader_);
  const uint8_t* header = reader_.Peek(kHeaderBytes);
  const uint8_t version = header[kVersionOffsetBytes];
  const uint8_t flags = header[kFlagsOffsetBytes];
  if (!IsUnderstood(version)) return 0;

  const uint64_t start = cursor.Start();
  // Past the end of the file there are only zeros, which end the frames.
  const uint64_t end = std::min(total_size, cursor.BytesLeftFrom(start));
  const uint64_t header_bytes = Id3v2FrameHeader::HeaderBytesOf(version);
  const uint64_t frames_offset = FramesOffset(version, flags);
  const uint64_t footer_bytes = (version == 4 && (flags & kFlagFooter)) ? kFooterBytes : 0;
  const uint64_t frames_end = end - std::min(end, footer_bytes);
  const Id3v2SizeReading reading = SizeReading(start, frames_offset, frames_end, version);
  const Id3v2FrameValue values(version, flags);
  const bool unsynchronised = IsUnsynchronisedWhole(version, flags);
  int printed = 0;
  for (uint64_t offset = frames_offset; offset < end;) {
    reader_.SeekTo(start + offset);
    const Id3v2FrameHeader frame(reader_.Peek(header_bytes), version, reading);
    if (!frame.IsFrame()) break;
    if (!PrintFrame(frame, values, kLineNames[version - kMinVersion],
                    cursor.BytesLeftFrom(start + offset), &printed)) {
      break;
    }
    offset = NextFrame(start, offset, frame, unsynchronised, end);
  }
  return printed;
}

bool Id3v2Tag::PrintFrame(const Id3v2FrameHeader& header, const Id3v2FrameValue& values,
                          const wchar_t* line_name, uint64_t bytes_left, int* printed) {
  // The content as far as the file goes (the bytes beyond would be zeros)
  // and as far as a value looks.
  const uint64_t content_left =
      bytes_left > header.HeaderBytes() ? bytes_left - header.HeaderBytes() : 0;
  const uint64_t count =
      std::min({uint64_t(header.ContentBytes()), content_left, Id3v2FrameValue::kShownBytes});
  const uint8_t* content = reader_.PeekAt(header.HeaderBytes(), count);
  if (content == nullptr) return false;

  ScratchText text;
  const wchar_t* value = values.Convert(text, header, content, count);
  if (value == nullptr) return false;
  const wchar_t* name = text.FormatFourcc(header.Code());
  *printed += ConsoleLog::InfoLine(reader_.Position(), line_name, L"%ls=%ls", name, value);
  return true;
}
