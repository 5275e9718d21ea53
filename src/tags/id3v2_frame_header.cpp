/*
 * Decodes an ID3v2 frame header from raw bytes. Version 2.2 has a 3-character id and a 24-bit
 * size; later versions have a 4-character id, a 32-bit size and format flags. IsFrame accepts a
 * header only with a printable id and a size below the bound.
 */
#include "tags/id3v2_frame_header.h"

#include "io/byte_order.h"
#include "tags/tag_value_text.h"

uint64_t Id3v2FrameHeader::HeaderBytesOf(uint8_t major_version) {
  return major_version == 2 ? kV22HeaderBytes : kHeaderBytes;
}

Id3v2FrameHeader::Id3v2FrameHeader(const uint8_t* bytes, uint8_t major_version,
                                   Id3v2SizeReading reading) {
  if (major_version == 2) {
    printable_identifier_ = tag_text::AllPrintable(bytes, kV22IdentifierBytes);
    header_bytes_ = kV22HeaderBytes;
    size_ = io::LoadU24BE(bytes + kV22SizeOffsetBytes);
    // A 2.2 id gets '-' in front so it packs into the same 32-bit code as a four-character id; for
    // example, "TT2" becomes "-TT2".
    const uint8_t code[4] = {'-', bytes[0], bytes[1], bytes[2]};
    code_ = io::LoadU32BE(code);
    return;
  }
  printable_identifier_ = tag_text::AllPrintable(bytes, kIdentifierBytes);
  header_bytes_ = kHeaderBytes;
  // NOTE: 2.4 sizes are synchsafe (ID3v2.4.0 structure, section 4); 2.3
  // sizes are plain big-endian.
  const bool synchsafe = major_version == 4 && reading == Id3v2SizeReading::BY_VERSION;
  size_ = synchsafe ? io::LoadSyncSafe32(bytes + kSizeOffsetBytes)
                    : io::LoadU32BE(bytes + kSizeOffsetBytes);
  code_ = io::LoadU32BE(bytes);
  format_flags_ = bytes[kFormatFlagsOffsetBytes];
}

bool Id3v2FrameHeader::IsFrame() const { return printable_identifier_ && size_ < kMaxSizeBytes; }
