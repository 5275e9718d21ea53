/*
 * Runs the RFC test messages through Md5 in pieces of several sizes; the lowercase hex digest must
 * not depend on how Update calls split the message.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(const uint8_t* digest) {
  std::string text;
  char byte[3];
  for (size_t i = 0; i < Md5::kDigestBytes; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", digest[i]);
    text += byte;
  }
  return text;
}

// Feeds the message in pieces of piece bytes, the last possibly shorter; an empty message makes no
// Update call, so Finish alone must give its digest.
std::string DigestOf(const std::string& message, size_t piece) {
  Md5 md5;
  for (size_t at = 0; at < message.size(); at += piece) {
    const std::string part = message.substr(at, piece);
    md5.Update(reinterpret_cast<const uint8_t*>(part.data()), part.size());
  }
  uint8_t digest[Md5::kDigestBytes];
  md5.Finish(digest);
  return Hex(digest);
}

// The test suite of RFC 1321 (appendix A.5), fed whole and in pieces that
// straddle the 64-byte blocks.
TEST(Md5Test, TestSuiteOfTheRfc) {
  const struct {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    // 1000 exceeds every message and feeds it in one call; 63 and 64 end pieces just short of and
    // exactly on a block.
    for (size_t piece : {size_t(1000), size_t(1), size_t(7), size_t(63), size_t(64)}) {
      EXPECT_EQ(DigestOf(c.message, piece), c.digest) << c.message << " in pieces of " << piece;
    }
  }
}

}  // namespace
