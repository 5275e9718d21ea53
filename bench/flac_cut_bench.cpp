// Runs one FLAC cut job through RunJob and prints its time.
//
//   flac_cut_bench SOURCE CLIP START_MS END_MS
//
// Prints one line: "seconds=<s> clip_bytes=<n>" on standard error (the
// job's own lines are suppressed). Exits non-zero when the job failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/console_log.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "platform/text.h"
#include "run/job_runner.h"

namespace {

// Keeps the error stream and the Save line's outcome.
class Sink : public ConsoleSink {
 public:
  void Write(ConsoleStream stream, const wchar_t* text, size_t length) override {
    if (stream == ConsoleStream::ERROR_STREAM) {
      failed = true;
      std::fputs(platform::WideToUtf8(std::wstring(text, length)).c_str(), stderr);
    }
  }
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SOURCE CLIP START_MS END_MS\n", argv[0]);
    return 2;
  }
  const std::wstring source = platform::Utf8ToWide(argv[1]);
  const std::wstring clip = platform::Utf8ToWide(argv[2]);
  Sink sink;
  ConsoleLog::SetSink(&sink);
  JobConfig config;
  JobControl control;
  if (!config.SetParseFilePath(source.c_str()) || !config.SetStoreFilePath(clip.c_str()) ||
      !config.SetSplitEndTime(uint32_t(std::strtoul(argv[4], nullptr, 10))) ||
      !config.SetSplitStartTime(uint32_t(std::strtoul(argv[3], nullptr, 10))))
    return 2;
  const auto start = std::chrono::steady_clock::now();
  RunJob(&config, &control);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ConsoleLog::SetSink(nullptr);
  platform::File out;
  long long bytes = -1;
  if (out.Open(clip, platform::FileMode::READ) && out.Seek(0, platform::SeekOrigin::FROM_END))
    bytes = out.Tell();
  std::fprintf(stderr, "seconds=%.3f clip_bytes=%lld\n", seconds, bytes);
  return sink.failed ? 1 : 0;
}
