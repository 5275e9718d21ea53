// The program's dialog (dialog 101): the source path, the tab control with
// the four pages (General, Media, Output, About), and Start, Stop and Exit.
//
// States: no source (Start and Stop disabled: the path box names no
// existing file), ready (Start enabled), running (Start disabled, Stop
// enabled: from Start until the worker's MD_JOB_FINISHED). A change of the
// path box selects the General page and, for an existing file, resets the
// settings pages and offers the file's name and folder to the General page.
//
// Start makes the job's record (JobRecord), installs its console text as the
// core's console sink, lets the pages write their settings (PM_APPLY) and
// hands the job to the Output page (PM_START_JOB), which runs it on a worker
// thread. Stop asks the job to stop; Exit and the close box ask first and,
// during a job, stop it and wait for the worker before the dialog ends.
// Enter and Escape do nothing. F1 opens the help file beside the program.
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch pages.
//
// When a job ends, the line under the pages tells its outcome ("Saved
// NAME (SIZE)", "Failed: REASON") and, after a saved clip, the "Open
// folder" link opens the clip's folder with the clip selected.
#pragma once

#include <memory>
#include <string>

#include "core/console_log.h"
#include "job/job_config.h"
#include "parse/job_outcome.h"
#include "ui/about_page.h"
#include "ui/drop_path_edit.h"
#include "ui/hyper_link.h"
#include "ui/job_worker.h"
#include "ui/model/resource_text_pool.h"
#include "ui/page_host.h"
#include "ui/page_keys.h"
#include "ui/resource_ids.h"
#include "ui/tip_help.h"
#include "ui/window/dialog.h"

struct JobRecord;

// What the dialog calls to make and start a job and to open the help file.
// The program uses the defaults; a test can put its own in.
struct MainDialogServices {
  JobConfig* (*create_config)() = &CreateJobConfig;
  JobControl* (*create_control)() = &CreateJobControl;
  WorkerStarter start_worker = &StartJobWorker;
  // Opens `path` with the shell's verb "open"; false when it could not.
  bool (*open_help)(HWND owner, const std::wstring& path) = &OpenHelpFile;
  // The About page's links and what opens them.
  AboutLinks about_links = AboutLinks::Program();
  // Opens the folder of the file `path` with the file selected.
  LinkOpener open_folder = &OpenFolderOf;

  static bool OpenHelpFile(HWND owner, const std::wstring& path);
  static bool OpenFolderOf(HWND owner, const wchar_t* path);
};

class MainDialog : public Dialog {
 public:
  static constexpr int kOutputPage = 2;

  explicit MainDialog(MainDialogServices services = MainDialogServices());
  ~MainDialog() override;

  PageHost& Pages() { return pages_; }
  ResourceTextPool* Texts() { return texts_.get(); }
  // The running job, or null.
  const JobRecord* Job() const { return job_.get(); }
  // What the last finished job came to (clip written, status, clip path).
  const JobOutcome& LastOutcome() const { return last_outcome_; }
  HWND TipWindow() const { return tips_.Window(); }
  // The help file: Trimlet.chm in the program's folder.
  static std::wstring HelpFilePath();

 protected:
  bool OnInitDialog() override;
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  MessageResult OnCommand(WORD id, WORD code, HWND control) override;
  void OnDestroy() override;

 private:
  void CentreOverOwner();
  void SetIcons();
  void AddPages();

  void OnSourcePathChanged();
  // Shows why the source path cannot be cut ("No such file", "This is a
  // folder"), or nothing.
  void ShowSourceState();
  // The path box's text without the quotes and blanks a pasted path brings.
  std::wstring SourcePath() const;
  bool SourceNamesFile() const;
  void StartJob();
  // A setting the pages could not write: nothing starts; the page and the
  // control `control_id` are shown and `lines` (the setting's error lines)
  // in a message box.
  void RefuseStart(int control_id, const std::wstring& lines);
  void StopJob();
  void ConfirmExit();
  void FinishJob();
  void AbandonJob();
  void ShowRunning();
  void ShowReady();
  void OpenHelp();
  // The line under the pages after a job, and the link to its clip's folder.
  void ShowOutcome(const JobOutcome& outcome);

  MainDialogServices services_;
  std::unique_ptr<ResourceTextPool> texts_;
  DropPathEdit source_path_;
  PageHost pages_;
  TipHelp tips_;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  // The job from Start until its worker has ended, and the console sink
  // that was installed before its own.
  std::unique_ptr<JobRecord> job_;
  ConsoleSink* previous_sink_ = nullptr;
  JobOutcome last_outcome_;
  HyperLink open_folder_;
  PageKeys page_keys_;
};
