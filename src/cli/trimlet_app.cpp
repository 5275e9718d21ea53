#include "cli/trimlet_app.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "cli/clip_run.h"
#include "cli/command_line.h"
#include "cli/console_relay.h"
#include "cli/job_setup.h"
#include "cli/run_plan.h"
#include "core/console_log.h"
#include "core/status.h"
#include "job/job_config.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/system.h"
#include "run/job_runner.h"
#include "trimlet_version.h"

namespace {

constexpr wchar_t kVersionText[] = L"trimlet " TRIMLET_VERSION_TEXT L"\n";
constexpr wchar_t kUsageHint[] = L"Try 'trimlet --help' for more information.\n";
// A job that ends sooner shows no progress line.
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// A temporary file last written this recently may belong to a job that is
// just creating or finishing it.
constexpr int64_t kLeftOverMinAgeSeconds = 2;

// The running job's control, for the interrupt handler, and whether the
// user stopped the run (no later clip starts).
std::atomic<JobControl*> g_running_control{nullptr};
std::atomic<bool> g_run_stopped{false};

void RequestStopFromInterrupt() {
  g_run_stopped.store(true);
  JobControl* control = g_running_control.load();
  if (control) control->RequestStop(1);
}

// "clip 3/12 " (or "clip 3 " while the count is unknown) before the
// progress figures of a run of several clips; nothing for one clip.
std::wstring ClipLabel(const ClipCount& count) {
  if (count.total == 1) return std::wstring();
  std::wstring label = L"clip " + std::to_wstring(count.number);
  if (count.total != 0) label += L"/" + std::to_wstring(count.total);
  return label + L"  ";
}

void PrintLine(bool error, const std::wstring& text) {
  platform::WriteStandardStream(error, text.c_str(), text.size());
}

// Runs the job on a worker thread; meanwhile this thread keeps the progress
// line up to date when standard error is a terminal. Gives what the job came
// to.
JobOutcome RunWithProgress(JobConfig* config, JobControl* control, ConsoleRelay* relay, bool show,
                           const std::wstring& label) {
  std::mutex mutex;
  std::condition_variable finished_signal;
  bool finished = false;
  JobOutcome outcome;
  std::thread worker([&] {
    JobOutcome result = RunJob(config, control);
    std::lock_guard<std::mutex> lock(mutex);
    outcome = std::move(result);
    finished = true;
    finished_signal.notify_one();
  });
  auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex);
  if (!finished_signal.wait_for(lock, kProgressDelay, [&] { return finished; })) {
    while (!finished_signal.wait_for(lock, kProgressInterval, [&] { return finished; })) {
      if (!show) continue;
      std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      relay->ShowProgress(label, control->ProgressPosition(), control->ProgressSize(),
                          elapsed.count());
    }
  }
  lock.unlock();
  worker.join();
  relay->EraseProgress();
  return outcome;
}

// A source that is no regular file is refused before anything opens it: a
// FIFO would keep the job waiting for a writer, a device has no end.
bool SourceIsAFile(const std::wstring& source) {
  switch (platform::KindOf(source)) {
    case platform::PathKind::DIRECTORY:
      PrintLine(true, L"trimlet: SOURCE is a directory, not a media file: " + source + L"\n");
      return false;
    case platform::PathKind::OTHER:
      PrintLine(true, L"trimlet: SOURCE is not a regular file (a FIFO, device or socket): " +
                          source + L"\n");
      return false;
    default:
      return true;  // a missing source is the job's to report
  }
}

// One clip's job: the one-clip run of `options`, with the source's frame
// index shared when the run has one.
ClipResult RunClip(const CliOptions& options, FrameIndex* index, const ClipCount& count) {
  ClipResult result;
  if (g_run_stopped.load()) {
    result.stopped = true;
    return result;
  }
  result.source_refused = !SourceIsAFile(options.source);
  if (result.source_refused) return result;
  std::unique_ptr<JobConfig> config(CreateJobConfig());
  std::unique_ptr<JobControl> control(CreateJobControl());
  if (!config || !control) return result;

  ConsoleRelay relay(options.quiet);
  switch (ConfigureJob(options, config.get())) {
    case SetupResult::OPTION_REFUSED:
      PrintLine(true, kUsageHint);
      result.usage_error = true;
      return result;
    case SetupResult::SOURCE_REFUSED:
      result.source_refused = true;
      return result;
    case SetupResult::READY:
      break;
  }
  control->ShareFrameIndex(index);
  g_running_control.store(control.get());
  platform::InstallInterruptHandler(RequestStopFromInterrupt);
  bool show_progress = !options.quiet && platform::IsTerminal(true);
  const JobOutcome outcome =
      RunWithProgress(config.get(), control.get(), &relay, show_progress, ClipLabel(count));
  g_running_control.store(nullptr);
  result.written = outcome.clip_written;
  result.output_failed = outcome.output_failed;
  result.stopped = g_run_stopped.load();
  result.cancel_told = outcome.status == STATUS_USER_CANCEL;
  result.media_ended = control->MediaEnded();
  return result;
}

// A job killed outright (SIGKILL, a power cut) leaves its temporary file
// beside the clip path; the next run that writes there removes it, and says
// so. A file that a running job holds, or that was written in the last few
// seconds, is left alone.
void RemoveLeftOvers(const CliOptions& options) {
  for (const std::wstring& folder : ClipFolders(options)) {
    for (const std::wstring& path :
         platform::RemoveLeftOverTemporaryFiles(folder, kLeftOverMinAgeSeconds)) {
      PrintLine(true, L"trimlet: removed '" + path +
                          L"', the unfinished clip of a run that did not end\n");
    }
  }
}

}  // namespace

int RunTrimlet(const std::vector<std::wstring>& arguments) {
  CliOptions options;
  std::wstring error;
  switch (ParseCommandLine(arguments, &options, &error)) {
    case CliAction::HELP:
      PrintLine(false, UsageText());
      return EXIT_CLIP_WRITTEN;
    case CliAction::VERSION:
      PrintLine(false, kVersionText);
      return EXIT_CLIP_WRITTEN;
    case CliAction::USAGE_ERROR:
      PrintLine(true, L"trimlet: " + error + L"\n" + kUsageHint);
      return EXIT_USAGE;
    case CliAction::RUN:
      break;
  }
  // Before anything runs: no clip of the run may take another's path.
  if (!CheckClipPaths(options, &error)) {
    PrintLine(true, L"trimlet: " + error + L"\n" + kUsageHint);
    return EXIT_USAGE;
  }
  RemoveLeftOvers(options);
  g_run_stopped.store(false);
  return RunClips(options, RunClip);
}
