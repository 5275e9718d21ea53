// The ID3v2 view on an input's start, as the pipeline uses it: Check, the
// total size, the frame walk and Print, each leaving the cursor at the tag's
// first byte; a tag that validates lies inside the file.
#include "fuzz_support.h"
#include "tag_source.h"
#include "tags/id3v2_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TagSource source(data, size);
  source.MoveTo(0);
  Id3v2Tag tag(source.Reader());
  if (tag.Check()) {
    const uint64_t total = tag.TotalSize();
    FUZZ_CHECK(source.Reader().Position() == 0, size);
    if (tag.ValidateFrames()) {
      FUZZ_CHECK(total <= source.Size(), size);
      tag.Print(total);
    }
  }
  FUZZ_CHECK(source.Reader().Position() == 0, size);
  return 0;
}
