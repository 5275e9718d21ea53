#include "tags/id3v2_frame_value.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/scratch_text.h"
#include "io/byte_order.h"
#include "tags/id3v2_frame_header.h"
#include "tags/tag_value_text.h"

using tag_text::Described;
using tag_text::JoinNonEmpty;

namespace {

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

// The tag header's flag: every frame is unsynchronised.
constexpr uint8_t kTagUnsynchronised = 0x80;
// Format flags of a 2.3 frame, and the bytes each puts before the content
// (in this order): the decompressed size, the encryption method, the group.
constexpr uint8_t kV3Compressed = 0x80;
constexpr uint8_t kV3Encrypted = 0x40;
constexpr uint8_t kV3Grouped = 0x20;
constexpr uint64_t kV3CompressedSizeBytes = 4;
// Format flags of a 2.4 frame: the group, the encryption method and the
// data length come before the content, in this order.
constexpr uint8_t kV4Grouped = 0x40;
constexpr uint8_t kV4Compressed = 0x08;
constexpr uint8_t kV4Encrypted = 0x04;
constexpr uint8_t kV4Unsynchronised = 0x02;
constexpr uint8_t kV4DataLength = 0x01;
constexpr uint64_t kV4DataLengthBytes = 4;

constexpr uint64_t kLanguageBytes = 3;
constexpr uint64_t kImageFormatBytes = 3;  // PIC's "PNG", "JPG"
// A text shown is cut to this many bytes (characters at most), so that a
// description and a value both fit the texts they are decoded into.
constexpr uint64_t kMaxTextBytes = 4000;
constexpr size_t kPieceChars = 2 * kMaxTextBytes + 64;

enum class Layout {
  TEXT,
  USER_TEXT,
  USER_URL,
  COMMENT,
  TERMS,
  PICTURE,
  PICTURE_V22,
  OBJECT,
  OTHER_ENCODED,
  NO_ENCODING
};

constexpr uint32_t Code(const char (&id)[5]) {
  return uint32_t(uint8_t(id[0])) << 24 | uint32_t(uint8_t(id[1])) << 16 |
         uint32_t(uint8_t(id[2])) << 8 | uint32_t(uint8_t(id[3]));
}

struct NamedLayout {
  uint32_t code;
  Layout layout;
};

// 2.2 names are "-" and their three characters, as the header gives them.
constexpr NamedLayout kLayouts[] = {
    {Code("TXXX"), Layout::USER_TEXT},     {Code("-TXX"), Layout::USER_TEXT},
    {Code("WXXX"), Layout::USER_URL},      {Code("-WXX"), Layout::USER_URL},
    {Code("COMM"), Layout::COMMENT},       {Code("-COM"), Layout::COMMENT},
    {Code("USLT"), Layout::COMMENT},       {Code("-ULT"), Layout::COMMENT},
    {Code("USER"), Layout::TERMS},         {Code("APIC"), Layout::PICTURE},
    {Code("-PIC"), Layout::PICTURE_V22},   {Code("GEOB"), Layout::OBJECT},
    {Code("-GEO"), Layout::OBJECT},        {Code("IPLS"), Layout::TEXT},
    {Code("-IPL"), Layout::TEXT},          {Code("SYLT"), Layout::OTHER_ENCODED},
    {Code("-SLT"), Layout::OTHER_ENCODED}, {Code("OWNE"), Layout::OTHER_ENCODED},
    {Code("COMR"), Layout::OTHER_ENCODED},
};

Layout LayoutOf(uint32_t code) {
  for (const NamedLayout& named : kLayouts) {
    if (named.code == code) return named.layout;
  }
  const bool v22 = (code >> 24) == '-';
  const uint32_t first = v22 ? (code >> 16) & 0xFF : code >> 24;
  return first == 'T' ? Layout::TEXT : Layout::NO_ENCODING;
}

// Bytes of the content, read field by field; reads past the end give none.
class FieldReader {
 public:
  struct Span {
    const uint8_t* bytes;
    uint64_t count;
  };

  FieldReader(const uint8_t* bytes, uint64_t count) : bytes_(bytes), count_(count) {}

  uint64_t Offset() const { return at_; }
  bool AtEnd() const { return at_ >= count_; }
  uint8_t TakeByte() { return at_ < count_ ? bytes_[at_++] : 0; }
  Span TakeBytes(uint64_t count) {
    const Span span{bytes_ + at_, std::min(count, count_ - at_)};
    at_ += span.count;
    return span;
  }
  // The text up to its terminator ($00, or $00 $00 at an even offset in
  // UTF-16), or to the end; the reader moves past the terminator.
  Span TakeText(uint8_t encoding) {
    const bool wide = encoding == kEncodingUtf16 || encoding == kEncodingUtf16BigEndian;
    const uint64_t unit = wide ? 2 : 1;
    const uint64_t start = at_;
    while (count_ - at_ >= unit) {
      if (bytes_[at_] == 0 && (!wide || bytes_[at_ + 1] == 0)) {
        at_ += unit;
        return {bytes_ + start, at_ - unit - start};
      }
      at_ += unit;
    }
    at_ = count_;
    return {bytes_ + start, count_ - start};
  }

 private:
  const uint8_t* bytes_;
  uint64_t count_;
  uint64_t at_ = 0;
};
using Span = FieldReader::Span;

// UTF-16 text as little-endian code units. A byte-order mark at the start
// tells the byte order and is not part of the text; big-endian text
// (encoding $02, or a $FE $FF mark) is swapped first.
const wchar_t* ConvertUtf16(ScratchText& text, uint8_t encoding, Span span) {
  bool big_endian = encoding == kEncodingUtf16BigEndian;
  if (span.count >= kByteOrderMarkBytes) {
    const uint16_t mark = io::LoadU16BE(span.bytes);
    if (mark == kByteOrderMarkBigEndian || mark == kByteOrderMarkLittleEndian) {
      big_endian = mark == kByteOrderMarkBigEndian;
      span.bytes += kByteOrderMarkBytes;
      span.count -= kByteOrderMarkBytes;
    }
  }
  const size_t count = size_t(std::min(span.count, 2 * kMaxTextBytes)) & ~size_t(1);
  if (!big_endian) return text.AppendUtf16(span.bytes, count);
  std::vector<uint8_t> swapped(count);
  for (size_t i = 0; i < count; i += 2) {
    swapped[i] = span.bytes[i + 1];
    swapped[i + 1] = span.bytes[i];
  }
  return text.AppendUtf16(swapped.data(), count);
}

// 2.4 follows its four encodings. 2.2 and 2.3 know only ISO-8859-1 (shown in
// the ANSI code page) and UTF-16 with a byte-order mark; any other byte is
// taken as the first.
uint8_t EncodingOf(uint8_t version, uint8_t encoding_byte) {
  return version == 4 || encoding_byte == kEncodingUtf16 ? encoding_byte : kEncodingLatin1;
}

const wchar_t* ConvertText(ScratchText& text, uint8_t encoding, Span span) {
  const size_t count = size_t(std::min(span.count, kMaxTextBytes));
  if (encoding == kEncodingLatin1) return text.AppendAnsi(span.bytes, count);
  if (encoding == kEncodingUtf8) return text.AppendUtf8(span.bytes, count);
  return ConvertUtf16(text, encoding, span);
}

// ISO-8859-1 text that is all printable, else nothing: the leading text of
// a frame whose other fields are numbers or data.
const wchar_t* ConvertPrintableLatin1(ScratchText& text, Span span) {
  if (!tag_text::AllPrintable(span.bytes, span.count)) return text.AppendAnsi(span.bytes, 0);
  return text.AppendAnsi(span.bytes, size_t(std::min(span.count, kMaxTextBytes)));
}

// The content proper: where the format flags' extra bytes end, and whether
// it can be read at all.
struct ContentStart {
  uint64_t offset = 0;
  bool readable = true;
  bool unsynchronised = false;
};

ContentStart StartOf(uint8_t version, uint8_t tag_flags, uint8_t format_flags) {
  ContentStart start;
  start.unsynchronised = (tag_flags & kTagUnsynchronised) != 0;
  if (version == 3) {
    if (format_flags & kV3Compressed) start.offset += kV3CompressedSizeBytes;
    if (format_flags & kV3Encrypted) ++start.offset;
    if (format_flags & kV3Grouped) ++start.offset;
    start.readable = (format_flags & (kV3Compressed | kV3Encrypted)) == 0;
  } else if (version == 4) {
    if (format_flags & kV4Grouped) ++start.offset;
    if (format_flags & kV4Encrypted) ++start.offset;
    if (format_flags & kV4DataLength) start.offset += kV4DataLengthBytes;
    start.readable = (format_flags & (kV4Compressed | kV4Encrypted)) == 0;
    start.unsynchronised = start.unsynchronised || (format_flags & kV4Unsynchronised) != 0;
  }
  return start;
}

// The bytes with every $00 that follows an $FF left out.
std::vector<uint8_t> Resynchronised(const uint8_t* bytes, uint64_t count) {
  std::vector<uint8_t> out;
  out.reserve(size_t(count));
  for (uint64_t i = 0; i < count; ++i) {
    if (bytes[i] == 0 && i > 0 && bytes[i - 1] == 0xFF) continue;
    out.push_back(bytes[i]);
  }
  return out;
}

// Decodes the fields of one frame into texts of its own.
class FieldTexts {
 public:
  FieldTexts() : storage_(kPieceChars) {}

  std::wstring Text(uint8_t encoding, Span span) {
    ScratchText piece(storage_.data(), storage_.size());
    return ConvertText(piece, encoding, span);
  }
  std::wstring Latin1(Span span) { return Text(kEncodingLatin1, span); }
  std::wstring PrintableLatin1(Span span) {
    ScratchText piece(storage_.data(), storage_.size());
    return ConvertPrintableLatin1(piece, span);
  }

 private:
  std::vector<wchar_t> storage_;
};

}  // namespace

const wchar_t* Id3v2FrameValue::Convert(ScratchText& text, const Id3v2FrameHeader& header,
                                        const uint8_t* content, uint64_t count) const {
  const ContentStart start = StartOf(version_, tag_flags_, header.FormatFlags());
  if (!start.readable || start.offset >= count) return text.Format(L"%ls", L"");
  std::vector<uint8_t> resynchronised;
  if (start.unsynchronised) {
    resynchronised = Resynchronised(content + start.offset, count - start.offset);
    content = resynchronised.data();
    count = resynchronised.size();
  } else {
    content += start.offset;
    count -= start.offset;
  }
  // The content's size as the frame gives it, for the data of a picture.
  const uint64_t total = header.ContentBytes() - start.offset;

  FieldReader fields(content, count);
  FieldTexts texts;
  const Layout layout = LayoutOf(header.Code());
  if (layout == Layout::NO_ENCODING) {
    return text.Format(L"%ls", texts.PrintableLatin1(fields.TakeText(kEncodingLatin1)).c_str());
  }
  const uint8_t encoding = EncodingOf(version_, fields.TakeByte());
  if (encoding > kEncodingUtf8) return nullptr;

  std::wstring value;
  switch (layout) {
    case Layout::TEXT:
      // 2.4 puts several texts apart by terminators; before it, a text
      // ended at its first one. Past a line's worth the rest is not shown.
      value = texts.Text(encoding, fields.TakeText(encoding));
      while (version_ == 4 && !fields.AtEnd() && value.size() < kMaxTextBytes) {
        value = JoinNonEmpty({value, texts.Text(encoding, fields.TakeText(encoding))}, L"/");
      }
      break;
    case Layout::USER_TEXT: {
      const std::wstring description = texts.Text(encoding, fields.TakeText(encoding));
      value = Described(description, texts.Text(encoding, fields.TakeText(encoding)));
      break;
    }
    case Layout::USER_URL: {
      const std::wstring description = texts.Text(encoding, fields.TakeText(encoding));
      value = Described(description, texts.Latin1(fields.TakeText(kEncodingLatin1)));
      break;
    }
    case Layout::COMMENT: {
      fields.TakeBytes(kLanguageBytes);
      const std::wstring description = texts.Text(encoding, fields.TakeText(encoding));
      value = Described(description, texts.Text(encoding, fields.TakeText(encoding)));
      break;
    }
    case Layout::TERMS:
      fields.TakeBytes(kLanguageBytes);
      value = texts.Text(encoding, fields.TakeText(encoding));
      break;
    case Layout::PICTURE:
    case Layout::PICTURE_V22: {
      const std::wstring type = layout == Layout::PICTURE
                                    ? texts.Latin1(fields.TakeText(kEncodingLatin1))
                                    : texts.PrintableLatin1(fields.TakeBytes(kImageFormatBytes));
      fields.TakeByte();  // the picture type
      const std::wstring description = texts.Text(encoding, fields.TakeText(encoding));
      const uint64_t data = total - std::min(total, fields.Offset());
      value = Described(description, JoinNonEmpty({type, tag_text::DataSize(data)}, L", "));
      break;
    }
    case Layout::OBJECT: {
      const std::wstring type = texts.Latin1(fields.TakeText(kEncodingLatin1));
      const std::wstring file_name = texts.Text(encoding, fields.TakeText(encoding));
      const std::wstring description = texts.Text(encoding, fields.TakeText(encoding));
      const uint64_t data = total - std::min(total, fields.Offset());
      value =
          Described(description, JoinNonEmpty({file_name, type, tag_text::DataSize(data)}, L", "));
      break;
    }
    case Layout::OTHER_ENCODED:
    case Layout::NO_ENCODING:
      value = texts.PrintableLatin1(fields.TakeText(kEncodingLatin1));
      break;
  }
  return text.Format(L"%ls", value.c_str());
}
