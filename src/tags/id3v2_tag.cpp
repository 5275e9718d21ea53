#include "tags/id3v2_tag.h"

#include <algorithm>
#include <cstring>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "io/byte_order.h"
#include "io/media_reader.h"
#include "tags/id3v2_frame_header.h"
#include "tags/tag_cursor.h"

namespace {

// The name of the lines per understood major version, 2 to 4.
constexpr const wchar_t* kLineNames[] = {L"ID32", L"ID33", L"ID34"};

// Text encodings (ID3v2.4 structure document, section 4; 2.2 and 2.3 know
// the first two): $00 ISO-8859-1, $01 UTF-16 with BOM, $02 UTF-16BE,
// $03 UTF-8.
constexpr uint8_t kEncodingLatin1 = 0;
constexpr uint8_t kEncodingUtf16 = 1;
constexpr uint8_t kEncodingUtf16BigEndian = 2;
constexpr uint8_t kEncodingUtf8 = 3;
// The byte-order mark U+FEFF as its first two bytes read big-endian.
constexpr uint64_t kByteOrderMarkBytes = 2;
constexpr uint16_t kByteOrderMarkBigEndian = 0xFEFF;
constexpr uint16_t kByteOrderMarkLittleEndian = 0xFFFE;
// Room of the swapped copy of a big-endian text: more than a scratch text holds.
constexpr size_t kSwapBufferBytes = 8192;

bool IsUnderstood(uint8_t version) {
  return version >= Id3v2Tag::kMinVersion && version <= Id3v2Tag::kMaxUnderstoodVersion;
}

// UTF-16 text as little-endian code units. A byte-order mark at the start
// tells the byte order and is not part of the text; big-endian text
// (encoding $02, or a $FE $FF mark) is swapped into `swapped` first.
const wchar_t* ConvertUtf16(ScratchText& text, uint8_t encoding, const uint8_t* bytes,
                            uint64_t count) {
  bool big_endian = encoding == kEncodingUtf16BigEndian;
  if (count >= kByteOrderMarkBytes) {
    const uint16_t mark = io::LoadU16BE(bytes);
    if (mark == kByteOrderMarkBigEndian || mark == kByteOrderMarkLittleEndian) {
      big_endian = mark == kByteOrderMarkBigEndian;
      bytes += kByteOrderMarkBytes;
      count -= kByteOrderMarkBytes;
    }
  }
  if (!big_endian) return text.AppendUtf16(bytes, size_t(count));
  uint8_t swapped[kSwapBufferBytes];
  size_t n = size_t(std::min<uint64_t>(count, kSwapBufferBytes)) & ~size_t(1);
  for (size_t i = 0; i < n; i += 2) {
    swapped[i] = bytes[i + 1];
    swapped[i + 1] = bytes[i];
  }
  return text.AppendUtf16(swapped, n);
}

// 2.4 follows its four encodings. 2.2 and 2.3 know only ISO-8859-1 (shown in
// the ANSI code page) and UTF-16 with a byte-order mark; any other byte is
// taken as the first.
const wchar_t* ConvertValue(ScratchText& text, uint8_t version, uint8_t encoding,
                            const uint8_t* bytes, uint64_t count) {
  if (version != 4 && encoding != kEncodingUtf16) encoding = kEncodingLatin1;
  if (encoding == kEncodingLatin1) return text.AppendAnsi(bytes, size_t(count));
  if (encoding == kEncodingUtf8) return text.AppendUtf8(bytes, size_t(count));
  return ConvertUtf16(text, encoding, bytes, count);
}

}  // namespace

bool Id3v2Tag::Check() {
  const uint8_t* header = reader_.Peek(kHeaderBytes);
  if (std::memcmp(header, "ID3", kIdentifierBytes) != 0) return false;
  if (header[kVersionOffsetBytes] < kMinVersion) return false;
  const uint32_t size = io::LoadSyncSafe32(header + kSizeOffsetBytes);
  return size >= kMinSizeBytes && size < kMaxSizeBytes;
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

uint64_t Id3v2Tag::SkipFrames(uint64_t start, uint64_t offset, uint64_t end, uint8_t version) {
  const uint64_t header_bytes = Id3v2FrameHeader::HeaderBytesOf(version);
  while (offset < end) {
    reader_.SeekTo(start + offset);
    const Id3v2FrameHeader header(reader_.Peek(header_bytes), version);
    if (!header.IsFrame()) break;  // padding, or the end of the frames
    offset += header.FrameBytes();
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

  const uint64_t end = SkipFrames(cursor.Start(), FramesOffset(version, flags), total, version);
  if (version != 4) return end <= total;
  const uint64_t footer_bytes = (flags & kFlagFooter) ? kFooterBytes : 0;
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
  int printed = 0;
  for (uint64_t offset = FramesOffset(version, flags); offset < end;) {
    reader_.SeekTo(start + offset);
    const Id3v2FrameHeader frame(reader_.Peek(header_bytes), version);
    if (!frame.IsFrame()) break;
    if (!PrintFrame(frame, version, cursor.BytesLeftFrom(start + offset), &printed)) break;
    offset += frame.FrameBytes();
  }
  return printed;
}

bool Id3v2Tag::PrintFrame(const Id3v2FrameHeader& header, uint8_t version, uint64_t bytes_left,
                          int* printed) {
  const uint64_t content_bytes = header.ContentBytes();
  // NOTE: a frame of size 0 has no encoding byte; the byte after its header
  // belongs to the next frame and is not taken as one.
  const uint8_t encoding = content_bytes > 0 ? reader_.PeekAt(header.HeaderBytes(), 1)[0] : 0;
  if (version == 4 && encoding > kEncodingUtf8) return false;

  // The value is the content after the encoding byte, looked at only as far
  // as the file goes (the bytes beyond would be zeros).
  const uint64_t value_offset = header.HeaderBytes() + 1;
  uint64_t value_bytes = content_bytes > 1 ? content_bytes - 1 : 0;
  value_bytes = std::min(value_bytes, bytes_left > value_offset ? bytes_left - value_offset : 0);
  // A value larger than the window grows it, which can fail.
  const uint8_t* value_start = reader_.PeekAt(value_offset, value_bytes);
  if (value_start == nullptr) return false;

  ScratchText text;
  const wchar_t* value = ConvertValue(text, version, encoding, value_start, value_bytes);
  const wchar_t* name = text.FormatFourcc(header.Code());
  *printed += ConsoleLog::InfoLine(reader_.Position(), kLineNames[version - kMinVersion],
                                   L"%ls=%ls", name, value);
  return true;
}
