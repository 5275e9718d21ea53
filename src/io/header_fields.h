// The clip's header fields: recorded at their clip positions while the
// header is written, given their values once the media is copied, and
// patched into the clip at the end of the job.
//
// A field is named by its structure's own constant (RiffHeader::kSizeField,
// FlacStreamInfo::kTotalSamplesField): where it lies from the structure's
// first byte, its width and byte order. Recording one gives a handle; a
// value is set through the handle, so a field that was never recorded, or
// one of another structure, cannot be set by mistake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ClipWriter;

enum class ByteOrder { BIG_ENDIAN_FIRST, LITTLE_ENDIAN_FIRST };

// A numeric field of a header structure.
struct HeaderField {
  uint64_t offset_bytes;  // from the structure's first byte
  uint32_t width_bytes;   // 1 to 8
  ByteOrder order;

  // The same field seen from `bytes` before its structure (a field of a
  // chunk's body recorded at the chunk's header).
  constexpr HeaderField After(uint64_t bytes) const {
    return HeaderField{offset_bytes + bytes, width_bytes, order};
  }
};

class HeaderFieldList {
 public:
  // A recorded field; a default handle names none.
  class Handle {
   public:
    Handle() = default;
    bool IsRecorded() const { return index_ != kNone; }

   private:
    friend class HeaderFieldList;
    static constexpr size_t kNone = ~size_t(0);
    explicit Handle(size_t index) : index_(index) {}
    size_t index_ = kNone;
  };

  explicit HeaderFieldList(ClipWriter* clip) : clip_(clip) {}
  HeaderFieldList(const HeaderFieldList&) = delete;
  HeaderFieldList& operator=(const HeaderFieldList&) = delete;

  // Records `field` of a structure whose first byte is at clip position
  // `structure_at`; it is written only once it has a value.
  Handle Record(const HeaderField& field, uint64_t structure_at);
  // Gives a recorded field its value (a later value replaces an earlier
  // one). False for a handle that names no field of this list.
  [[nodiscard]] bool Set(Handle handle, uint64_t value);
  // Bytes to put over the clip at `clip_position` (a structure patched
  // whole, such as the MPEG header frame).
  void SetBytes(uint64_t clip_position, const uint8_t* bytes, size_t count);
  // Writes every field that has a value and every byte range, in the order
  // they were recorded, and empties the list, which takes nothing from then
  // on. False when a write fails; what was written before it stays.
  [[nodiscard]] bool Apply();

  size_t RecordCount() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t clip_position;
    std::vector<uint8_t> bytes;  // the field's value or the range, once set
    HeaderField field;
    bool set;
  };
  bool applied_ = false;
  ClipWriter* clip_;
  std::vector<Entry> entries_;
};
