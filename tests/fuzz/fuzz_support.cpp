/*
 * Implements the shared helpers. A sink drops every console line, and a scratch folder is made on
 * first use through a function-local static. Small whole-file helpers sit over platform::File, and
 * Fail prints the broken rule and aborts.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "core/console_log.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/text.h"

namespace fuzz {
namespace {

class SilentSink : public ConsoleSink {
 public:
  void Write(ConsoleStream, const wchar_t*, size_t) override {}
};

// Removes the folder when the process ends normally (libFuzzer's -runs and
// -max_total_time, the replay driver); a crash leaves it for inspection.
class ScratchFolder {
 public:
  ScratchFolder() : path_(platform::MakeTempDirectory()) {
    // An empty path means no folder could be made; every target writes there, so the process stops
    // at once.
    if (path_.empty()) {
      std::fprintf(stderr, "fuzz: cannot make a scratch folder\n");
      std::abort();
    }
  }
  ~ScratchFolder() { platform::RemoveTree(path_); }
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

}  // namespace

void Prepare() {
  static SilentSink sink;
  // The comma expression installs the sink inside a static's initializer, so SetSink runs only on
  // the first call.
  static const bool installed = (ConsoleLog::SetSink(&sink), true);
  (void)installed;
}

const std::wstring& FuzzFolder() {
  // Being static, the folder is made on the first call and its destructor removes it at normal
  // exit.
  static ScratchFolder folder;
  return folder.Path();
}

std::wstring FuzzFile(const std::wstring& name) { return FuzzFolder() + platform::kPathSeparator + name; }

bool WriteWholeFile(const std::wstring& path, const uint8_t* data, size_t size) {
  platform::File file;
  if (!file.Open(path, platform::FileMode::WRITE_TRUNCATE)) return false;
  const bool written = file.Write(data, size) == size;
  // Close runs even after a short write, and success needs both the full write and the close.
  return file.Close() && written;
}

int64_t FileBytes(const std::wstring& path) {
  platform::File file;
  if (!file.Open(path, platform::FileMode::READ)) return -1;
  const platform::FileStamp stamp = file.Stamp();
  // A stamp without a known size is reported as -1, the same as a file that cannot be opened.
  const int64_t size = stamp.known ? int64_t(stamp.size) : -1;
  file.Close();
  return size;
}

std::string FileHead(const std::wstring& path, size_t count) {
  platform::File file;
  std::string head(count, '\0');
  if (!file.Open(path, platform::FileMode::READ)) return std::string();
  // This shrinks the buffer to the bytes actually read, so a file shorter than count gives a
  // shorter head.
  head.resize(file.ReadAt(0, &head[0], count));
  file.Close();
  return head;
}

void Fail(const char* rule, size_t input_size) {
  std::fprintf(stderr, "fuzz: broken rule on an input of %zu bytes: %s\n", input_size, rule);
  std::abort();
}

}  // namespace fuzz
