// A fuzz input as the source of a tag view: written to the scratch folder and
// opened in a reader with the smallest window, the scratch arena prepared
// for the views' Print.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/media_reader.h"

namespace fuzz {

class TagSource {
 public:
  // Aborts (a finding) when the input cannot be written or opened.
  TagSource(const uint8_t* data, size_t size);
  MediaReader& Reader() { return reader_; }
  uint64_t Size() const { return size_; }
  // Puts the cursor at `position` (at most the end) and gives it.
  uint64_t MoveTo(uint64_t position);

 private:
  MediaReader reader_;
  uint64_t size_;
};

}  // namespace fuzz
