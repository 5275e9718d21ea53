// Cuts one slice of a source through RunJob, as the desktop's worker does,
// with the information stream silenced; prints the job's error line, if any.
//
//   formats_cut_bench SOURCE CLIP START_MS END_MS
//
// Exit status 0 when the job printed its Save line.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/console_log.h"
#include "job/job_config.h"
#include "platform/text.h"
#include "run/job_runner.h"

namespace {

// Keeps the Save line's news and passes errors on.
class BenchSink : public ConsoleSink {
 public:
  void Write(ConsoleStream stream, const wchar_t* text, size_t length) override {
    const std::wstring line(text, length);
    if (stream == ConsoleStream::INFORMATION) {
      if (line.find(L"======> Save [") != std::wstring::npos) saved = true;
    } else {
      std::fputs(platform::WideToUtf8(line).c_str(), stderr);
    }
  }
  bool saved = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s SOURCE CLIP START_MS END_MS\n", argv[0]);
    return 2;
  }
  const std::wstring source = platform::Utf8ToWide(argv[1]);
  const std::wstring clip = platform::Utf8ToWide(argv[2]);
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  std::unique_ptr<JobControl> control(CreateJobControl());
  if (!config || !control) return 1;
  config->SetParseFilePath(source.c_str());
  config->SetStoreFilePath(clip.c_str());
  config->SetSplitStartTime(uint32_t(std::strtoul(argv[3], nullptr, 10)));
  config->SetSplitEndTime(uint32_t(std::strtoul(argv[4], nullptr, 10)));
  BenchSink sink;
  ConsoleLog::SetSink(&sink);
  RunJob(config.get(), control.get());
  ConsoleLog::SetSink(nullptr);
  return sink.saved ? 0 : 1;
}
