// What the fuzz targets share: a quiet console, one private scratch folder
// per process, the job options read from an input's first bytes, and the
// stop for a broken rule.
//
// A target is one file with LLVMFuzzerTestOneInput. It is linked either with
// libFuzzer (TRIMLET_FUZZ=ON, clang) or with replay_main.cpp, which feeds it
// the files of a corpus folder (the tests of every other configuration).
// Targets never print on the console per input, never sleep, write only
// inside FuzzFolder() and take at most kMaxInputBytes of an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Inputs longer than this are cut: the walks stay short and every
// execution costs about the same.
constexpr size_t kMaxInputBytes = 1048576;

// Sends the core's console lines nowhere and prepares what a job needs;
// idempotent. Every target calls it first.
void Prepare();

// The process's private scratch folder (under TMPDIR), made on first use and
// removed when the process exits.
const std::wstring& FuzzFolder();
// The path of `name` in FuzzFolder().
std::wstring FuzzFile(const std::wstring& name);
// Writes `size` bytes to `path`, replacing what was there; false on failure.
bool WriteWholeFile(const std::wstring& path, const uint8_t* data, size_t size);
// The size of the file at `path`, or -1 when it cannot be read.
int64_t FileBytes(const std::wstring& path);
// The first `count` bytes of the file at `path` (fewer when it is shorter).
std::string FileHead(const std::wstring& path, size_t count);

// Reports a broken rule with the input's size and ends the process with
// abort(), which both libFuzzer and the replay driver count as a finding.
[[noreturn]] void Fail(const char* rule, size_t input_size);
#define FUZZ_CHECK(condition, input_size) \
  do {                                    \
    if (!(condition)) ::fuzz::Fail(#condition, input_size); \
  } while (0)

// Takes bytes from the front of an input; past its end it gives zeros.
class InputBytes {
 public:
  InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }
  uint16_t Uint16() {
    const uint16_t low = Byte();
    return uint16_t(low | (Byte() << 8));
  }
  const uint8_t* Rest() const { return data_ + used_; }
  size_t RestSize() const { return size_ - used_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t used_ = 0;
};

}  // namespace fuzz
