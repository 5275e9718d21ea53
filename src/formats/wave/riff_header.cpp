/*
 * Reads the 12-byte opening header of a WAVE file and tells a plain RIFF file from an RF64 or BW64
 * one, whose sizes stand in a ds64 chunk.
 */
#include "formats/wave/riff_header.h"

#include "io/byte_order.h"

namespace {

// The bytes of the form type, which the RIFF size always covers.
constexpr uint32_t kFormTypeBytes = 4;

}  // namespace

bool RiffHeader::Parse(const uint8_t* data, size_t size) {
  has_ds64_ = false;
  if (size < kHeaderBytes) return false;
  const uint8_t* id = data + kRiffIdOffsetBytes;
  for (size_t i = 0; i < sizeof id_; ++i) id_[i] = id[i];
  size_ = io::LoadU32LE(data + kSizeOffsetBytes);
  has_ds64_ = io::HasTag(id, "RF64") || io::HasTag(id, "BW64");
  return (has_ds64_ || io::HasTag(id, "RIFF")) && io::HasTag(data + kFormTypeOffsetBytes, "WAVE");
}

bool RiffHeader::HasSignature(const uint8_t* data, size_t size) {
  RiffHeader header;
  // A size of 4 or less covers only the form type, so the file would hold no chunk.
  return header.Parse(data, size) && header.Size() > kFormTypeBytes;
}
