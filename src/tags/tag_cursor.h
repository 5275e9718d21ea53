// Brings the reader's cursor back to where a tag view found it.
//
// Every tag operation returns with the cursor on the byte it started from;
// the walks move the cursor item by item and hold one of these so that
// every return path goes back with SeekTo.
#pragma once

#include <cstdint>

#include "io/media_reader.h"

class TagCursor {
 public:
  explicit TagCursor(MediaReader& reader) : reader_(reader), start_(reader.Position()) {}
  ~TagCursor() { reader_.SeekTo(start_); }
  TagCursor(const TagCursor&) = delete;
  TagCursor& operator=(const TagCursor&) = delete;

  // The source position the operation started from.
  uint64_t Start() const { return start_; }
  // Source bytes from `position` to the end of the file (0 past the end).
  uint64_t BytesLeftFrom(uint64_t position) const {
    uint64_t file_size = reader_.FileSize();
    return position < file_size ? file_size - position : 0;
  }

 private:
  MediaReader& reader_;
  uint64_t start_;
};
