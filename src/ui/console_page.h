// The "Output" page (dialog 103): the Kernel Console, a read-only box that
// shows what the running job prints, and the start and stop of the job.
//
// Messages (page_messages.h), all answering 0 so that the pages behind this
// one get them too:
//   PM_START_JOB  starts the job's worker thread and the console pump (a
//                 500 ms timer); a job that cannot start (no settings or
//                 stop word, no thread) gets a line in the box and is
//                 reported ended at once, like any other job;
//   PM_JOB_DONE   the last pump step, after the worker has ended;
//   PM_STOP_JOB   asks the job to stop (its stop word);
//   PM_RESET      empties the box, except while a job runs.
//
// The pump appends only what the box does not show yet: while the job runs
// only whole lines, at its end the rest.
#pragma once

#include <cstddef>

#include "ui/console_box.h"
#include "ui/job_worker.h"
#include "ui/page.h"
#include "ui/resource_ids.h"

class ConsoleText;

class ConsolePage : public Page {
 public:
  static constexpr UINT_PTR kPumpTimerId = 1000;
  static constexpr UINT kPumpPeriodMs = 500;

  ConsolePage(ResourceTextPool* texts, WorkerStarter start_worker)
      : Page(IDD_CONSOLE_PAGE, texts), start_worker_(start_worker) {}

 protected:
  bool OnInitDialog() override;
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

 private:
  void StartJob(HWND main_dialog, JobRecord* job);
  bool StartWorker(HWND main_dialog, JobRecord* job);
  void PrintNotStarted(UINT string_id, unsigned long error);
  void StopJob(JobRecord* job);
  void JobDone();
  void Pump(bool whole_lines_only);

  WorkerStarter start_worker_;
  ConsoleBox box_;
  // The running job's console text, or none; and how much of it the box
  // shows.
  const ConsoleText* console_ = nullptr;
  size_t shown_ = 0;
};
