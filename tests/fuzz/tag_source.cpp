/*
 * Writes a fuzz input, cut to kMaxInputBytes, to a scratch file, opens it in a reader with the
 * minimum buffer size and prepares the scratch arena; MoveTo then seeks within those bytes.
 */
#include "tag_source.h"

#include "core/scratch_text.h"
#include "fuzz_support.h"

namespace fuzz {

TagSource::TagSource(const uint8_t* data, size_t size)
    : size_(size > kMaxInputBytes ? kMaxInputBytes : size) {
  Prepare();
  const std::wstring path = FuzzFile(L"tags.bin");
  FUZZ_CHECK(WriteWholeFile(path, data, size_t(size_)), size);
  FUZZ_CHECK(reader_.SetBufferSize(MediaReader::kMinimumBufferSize), size);
  FUZZ_CHECK(reader_.OpenSource(path), size);
  FUZZ_CHECK(ScratchArena::Prepare(), size);
}

uint64_t TagSource::MoveTo(uint64_t position) {
  // Clamps to the end, so a seek never passes the bytes written.
  if (position > size_) position = size_;
  FUZZ_CHECK(reader_.Seek(int64_t(position), SeekFrom::FROM_START), size_t(size_));
  return position;
}

}  // namespace fuzz
