// The ID3v1 trailer view on the last 128 bytes of an input (or its start
// when shorter): Check and Print leave the cursor where they found it.
#include "fuzz_support.h"
#include "tag_source.h"
#include "tags/id3v1_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TagSource source(data, size);
  const uint64_t at = source.MoveTo(
      source.Size() >= Id3v1Tag::kSizeBytes ? source.Size() - Id3v1Tag::kSizeBytes : 0);
  Id3v1Tag tag(source.Reader());
  if (tag.Check() && tag.IsValid()) tag.Print();
  FUZZ_CHECK(source.Reader().Position() == at, size);
  return 0;
}
