// The Output page: the job's worker and the console pump.
#include "ui/console_page.h"

#include <cwchar>
#include <memory>
#include <string>

#include "core/console_log.h"
#include "ui/job_record.h"
#include "ui/main_messages.h"
#include "ui/model/console_text.h"
#include "ui/model/resource_text_pool.h"
#include "ui/page_messages.h"

bool ConsolePage::OnInitDialog() {
  HWND box = Item(IDC_CONSOLE_TEXT);
  box_.Attach(box);
  // No limit on the text: a job may print far more than an edit box takes
  // by default.
  SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
  CreateTips();
  SendMessageW(Window(), PM_LOAD_TEXTS, IDD_CONSOLE_PAGE, 0);
  SendMessageW(Window(), PM_ADD_TIPS, IDD_CONSOLE_PAGE, 0);
  return true;
}

MessageResult ConsolePage::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PM_START_JOB:
      StartJob(reinterpret_cast<HWND>(wparam), reinterpret_cast<JobRecord*>(lparam));
      return Handled(0);
    case PM_JOB_DONE:
      JobDone();
      return Handled(0);
    case PM_STOP_JOB:
      StopJob(reinterpret_cast<JobRecord*>(wparam));
      return Handled(0);
    case PM_RESET:
      // The box keeps a running job's text.
      if (!console_) SetDlgItemTextW(window, IDC_CONSOLE_TEXT, L"");
      return Handled(0);
    case WM_TIMER:
      if (wparam != kPumpTimerId) return NotHandled();
      Pump(true);
      return Handled(0);
    default:
      return Page::HandleMessage(window, message, wparam, lparam);
  }
}

void ConsolePage::OnDestroy() { KillTimer(Window(), kPumpTimerId); }

// The box shows the job's text from its first line on: the lines printed
// while the pages wrote the settings come first.
void ConsolePage::StartJob(HWND main_dialog, JobRecord* job) {
  if (!job) return;
  console_ = job->console.get();
  shown_ = 0;
  SetDlgItemTextW(Window(), IDC_CONSOLE_TEXT, L"");
  if (!job->config || !job->control) {
    PrintNotStarted(IDS_JOB_NO_SETTINGS, 0);
  } else if (StartWorker(main_dialog, job)) {
    SetTimer(Window(), kPumpTimerId, kPumpPeriodMs, nullptr);
    return;
  }
  // Ended before it began: the main dialog returns to the ready state as
  // after any job.
  PostMessageW(main_dialog, MD_JOB_FINISHED, 0, 0);
}

bool ConsolePage::StartWorker(HWND main_dialog, JobRecord* job) {
  job->thread_args = std::make_unique<JobThreadArgs>(JobThreadArgs{main_dialog, job});
  job->thread = start_worker_(job->thread_args.get());
  if (job->thread) return true;
  PrintNotStarted(IDS_JOB_NO_WORKER, GetLastError());
  return false;
}

// On the error stream, so that the line sits among the job's other lines.
void ConsolePage::PrintNotStarted(UINT string_id, unsigned long error) {
  ResourceTextPool::Scope scope(Texts());
  wchar_t line[512];
  std::swprintf(line, sizeof line / sizeof line[0], scope.Load(string_id), error);
  ConsoleLog::Error(L"%ls\n", line);
}

void ConsolePage::StopJob(JobRecord* job) {
  if (job && job->control) job->control->RequestStop(1);
}

void ConsolePage::JobDone() {
  KillTimer(Window(), kPumpTimerId);
  Pump(false);
  console_ = nullptr;
  // The box ends at the job's last line, scrolled back to its left edge.
  HWND box = Item(IDC_CONSOLE_TEXT);
  const int end = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, end, end);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  SendMessageW(box, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessageW(box, WM_HSCROLL, SB_LEFT, 0);
}

// Appends what the box does not show yet at its end, and scrolls to it.
void ConsolePage::Pump(bool whole_lines_only) {
  if (!console_) return;
  std::wstring more = console_->TakeFrom(shown_, whole_lines_only);
  if (more.empty()) return;
  HWND box = Item(IDC_CONSOLE_TEXT);
  int end = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, end, end);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(more.c_str()));
  shown_ += more.size();
}
