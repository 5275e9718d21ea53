// Whole tags from their frames or items, on the builders of tests/support:
// ID3v2 (2.2 to 2.4), ID3v1 and APE (versions 1000 and 2000).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/tag_bytes.h"
#include "support/test_support.h"

namespace test {

struct Id3v2Frame {
  std::string id;  // 3 characters for version 2, 4 otherwise
  Bytes content;   // encoding byte first
};

// A text frame: encoding byte 0, then the text.
inline Id3v2Frame TextFrame(const std::string& id, const std::string& text) {
  return {id, TextContent(0, text)};
}

struct Id3v2Options {
  uint8_t version = 3;
  uint8_t flags = 0;      // 0x40 extended header
  Bytes extended;         // the extended header's bytes, as they stand
  size_t padding = 0;
  bool footer = false;    // sets flag 0x10 and appends a "3DI" footer (version 4)
};

inline Bytes BuildId3v2(const std::vector<Id3v2Frame>& frames, const Id3v2Options& options = {}) {
  Bytes body = options.extended;
  for (const Id3v2Frame& frame : frames) {
    Append(body, Id3v2FrameBytes(options.version, frame.id, frame.content));
  }
  const uint8_t flags = uint8_t(options.flags | (options.footer ? kId3v2FlagFooter : 0));
  return Id3v2TagBytes(options.version, flags, body, options.padding);
}

struct ApeItem {
  std::string key;
  std::string value;
};

inline Bytes BuildApeItems(const std::vector<ApeItem>& items) {
  Bytes out;
  for (const ApeItem& item : items) Append(out, ApeItemBytes(item.key, item.value));
  return out;
}

// (header,) items, footer. The size counts the items and the footer.
inline Bytes BuildApe(const std::vector<ApeItem>& items, uint32_t version = 2000,
                      bool with_header = false) {
  return ApeTagBytes(version, BuildApeItems(items), uint32_t(items.size()), with_header);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) Append(out, part);
  return out;
}

}  // namespace test
