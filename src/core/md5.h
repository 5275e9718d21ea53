// Md5: the MD5 message digest (RFC 1321), for the signature that FLAC's
// STREAMINFO keeps of a stream's decoded samples. Fed in pieces of any
// length; Finish gives the 16 bytes of the digest.
#pragma once

#include <cstddef>
#include <cstdint>

class Md5 {
 public:
  static constexpr size_t kDigestBytes = 16;

  Md5();
  void Update(const uint8_t* bytes, size_t count);
  // The digest of everything fed so far; the object is spent afterwards.
  void Finish(uint8_t digest[kDigestBytes]);

 private:
  static constexpr size_t kBlockBytes = 64;

  void Transform(const uint8_t* block);

  uint32_t state_[4];
  uint64_t length_ = 0;  // bytes fed
  uint8_t pending_[kBlockBytes] = {};
  size_t pending_bytes_ = 0;
};
