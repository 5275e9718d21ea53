#include "formats/wave/riff_header.h"

#include "io/byte_order.h"

namespace {

// The bytes of the form type, which the RIFF size always covers.
constexpr uint32_t kFormTypeBytes = 4;

}  // namespace

bool RiffHeader::Parse(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return false;
  size_ = io::LoadU32LE(data + kSizeOffsetBytes);
  return io::HasTag(data + kRiffIdOffsetBytes, "RIFF") &&
         io::HasTag(data + kFormTypeOffsetBytes, "WAVE");
}

bool RiffHeader::IsSignature(const uint8_t* data, size_t size) {
  RiffHeader header;
  return header.Parse(data, size) && header.Size() > kFormTypeBytes;
}
