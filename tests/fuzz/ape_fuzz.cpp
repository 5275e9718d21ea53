// The APE tag view where the pipeline looks for one: a header at the start
// of an input, a footer at its end and before an ID3v1 trailer. Every
// operation leaves the cursor where it found it; a tag whose items validate
// lies inside the file.
#include "fuzz_support.h"
#include "tag_source.h"
#include "tags/ape_tag.h"
#include "tags/id3v1_tag.h"

namespace {

void CheckFooterAt(fuzz::TagSource& source, uint64_t end, size_t size) {
  if (end < ApeTag::kHeaderBytes) return;
  const uint64_t at = source.MoveTo(end - ApeTag::kHeaderBytes);
  ApeTag tag(source.Reader());
  if (!tag.Check(false)) return;
  const uint64_t total = tag.TotalSize(false);
  const bool valid = tag.ValidateItems(false);
  FUZZ_CHECK(source.Reader().Position() == at, size);
  if (!valid) return;
  FUZZ_CHECK(total <= end, size);
  const uint64_t start = source.MoveTo(end - total);
  tag.Print(total);
  FUZZ_CHECK(source.Reader().Position() == start, size);
}

void CheckHeaderAtStart(fuzz::TagSource& source, size_t size) {
  source.MoveTo(0);
  ApeTag tag(source.Reader());
  if (!tag.Check(true)) return;
  const uint64_t total = tag.TotalSize(true);
  if (tag.ValidateItems(true)) {
    FUZZ_CHECK(total <= source.Size(), size);
    tag.Print(total);
  }
  FUZZ_CHECK(source.Reader().Position() == 0, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TagSource source(data, size);
  CheckHeaderAtStart(source, size);
  CheckFooterAt(source, source.Size(), size);
  if (source.Size() >= Id3v1Tag::kSizeBytes) {
    CheckFooterAt(source, source.Size() - Id3v1Tag::kSizeBytes, size);
  }
  return 0;
}
