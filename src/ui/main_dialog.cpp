// The program's dialog.
#include "ui/main_dialog.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <utility>

#include "ui/console_page.h"
#include "ui/control_tables.h"
#include "ui/general_page.h"
#include "ui/job_record.h"
#include "ui/main_messages.h"
#include "ui/model/job_status_text.h"
#include "ui/model/source_path_text.h"
#include "ui/media_page.h"
#include "ui/page_messages.h"
#include "ui/source_file_chooser.h"
#include "ui/window/window_text.h"

namespace {

const wchar_t kHelpFileName[] = L"Trimlet.chm";

}  // namespace

bool MainDialogServices::OpenHelpFile(HWND owner, const std::wstring& path) {
  // A missing file is not handed to the shell: it would show its own error.
  if (!PathFileExistsW(path.c_str())) return false;
  SHELLEXECUTEINFOW open = {};
  open.cbSize = sizeof open;
  open.fMask = SEE_MASK_FLAG_NO_UI;
  open.hwnd = owner;
  open.lpVerb = L"open";
  open.lpFile = path.c_str();
  open.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&open) != FALSE;
}

bool MainDialogServices::OpenFolderOf(HWND, const wchar_t* path) {
  // The shell's own folder window, the file selected; COM is started here
  // as the call needs it and it is not known whether the thread has it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  PIDLIST_ABSOLUTE item = nullptr;
  HRESULT result = SHParseDisplayName(path, nullptr, &item, 0, nullptr);
  if (SUCCEEDED(result)) {
    result = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return SUCCEEDED(result);
}

MainDialog::MainDialog(MainDialogServices services)
    : Dialog(IDD_MAIN), services_(std::move(services)), open_folder_(services_.open_folder) {}

MainDialog::~MainDialog() { AbandonJob(); }

std::wstring MainDialog::HelpFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return kHelpFileName;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  path.resize(path.find_last_of(L"\\/") + 1);
  return path + kHelpFileName;
}

bool MainDialog::OnInitDialog() {
  CentreOverOwner();
  SetIcons();
  texts_ = std::make_unique<ResourceTextPool>(&LoadStringResource);
  {
    ResourceTextPool::Scope scope(*texts_);
    SetWindowTextW(Window(), scope.Load(IDS_APP_TITLE));
  }
  source_path_.Attach(Item(IDC_SOURCE_PATH));
  if (open_folder_.Attach(Item(IDC_OPEN_FOLDER))) {
    open_folder_.Init();
    ResourceTextPool::Scope scope(*texts_);
    open_folder_.SetLabel(scope.Load(IDS_OPEN_FOLDER));
  }
  AddPages();
  page_keys_.Install(Window(), &pages_);
  tips_.Create(Window());
  SendMessageW(Window(), PM_LOAD_TEXTS, IDD_MAIN, 0);
  SendMessageW(Window(), PM_ADD_TIPS, IDD_MAIN, 0);
  return true;
}

// Over the owner when it is visible and not minimised, else over the work
// area; kept inside the work area either way.
void MainDialog::CentreOverOwner() {
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT over = area;
  HWND owner = GetWindow(Window(), GW_OWNER);
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  RECT own;
  GetWindowRect(Window(), &own);
  int width = own.right - own.left;
  int height = own.bottom - own.top;
  int left = over.left + ((over.right - over.left) - width) / 2;
  int top = over.top + ((over.bottom - over.top) - height) / 2;
  left = std::max<int>(area.left, std::min<int>(left, area.right - width));
  top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
  SetWindowPos(Window(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainDialog::SetIcons() {
  big_icon_ =
      static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  small_icon_ = static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(IDI_APP),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
  SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
}

// The About page's slot holds a plain page (its texts only) for now.
void MainDialog::AddPages() {
  pages_.AttachTabs(Item(IDC_PAGE_TABS));
  ResourceTextPool::Scope scope(*texts_);
  pages_.AddPage(std::make_unique<GeneralPage>(texts_.get()), scope.Load(IDS_TAB_GENERAL));
  pages_.AddPage(std::make_unique<MediaPage>(texts_.get()), scope.Load(IDS_TAB_MEDIA));
  pages_.AddPage(std::make_unique<ConsolePage>(texts_.get(), services_.start_worker),
                 scope.Load(IDS_TAB_OUTPUT));
  pages_.AddPage(std::make_unique<AboutPage>(texts_.get(), services_.about_links),
                 scope.Load(IDS_TAB_ABOUT));
  pages_.FinishPages();
  pages_.Select(0);
}

MessageResult MainDialog::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PM_LOAD_TEXTS:
      LoadControlTexts(window, static_cast<unsigned>(wparam), *texts_);
      return Handled(0);
    case PM_ADD_TIPS:
      tips_.AddTips(static_cast<unsigned>(wparam), *texts_);
      return Handled(0);
    case WM_CLOSE:
      ConfirmExit();
      return Handled(0);
    case WM_HELP:
      OpenHelp();
      return Handled(TRUE);
    case WM_DROPFILES:
      // Only the source path box takes files; a drop elsewhere is finished
      // and changes nothing.
      DragFinish(reinterpret_cast<HDROP>(wparam));
      return Handled(0);
    case MD_JOB_FINISHED:
      FinishJob();
      return Handled(0);
    case WM_DPICHANGED: {
      // The system scales the dialog's controls and fonts; the window takes
      // the rectangle it suggests and the pages their pictures for the DPI.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      if (suggested) {
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      pages_.SendToPages(PM_DPI_CHANGED, LOWORD(wparam), 0);
      return Handled(0);
    }
    case MD_END:
      tips_.Destroy();
      End(static_cast<INT_PTR>(wparam));
      return Handled(0);
    default:
      // Over a disabled control (Start, Stop) the mouse input comes to the
      // dialog itself.
      if (IsMouseMessage(message)) tips_.Relay(window, message, wparam, lparam);
      return Dialog::HandleMessage(window, message, wparam, lparam);
  }
}

MessageResult MainDialog::OnCommand(WORD id, WORD code, HWND control) {
  // Enter and Escape: the dialog closes only through Exit or its close box.
  if ((id == IDOK || id == IDCANCEL) && !control) return Handled(0);
  if (!control) return Dialog::OnCommand(id, code, control);
  switch (id) {
    case IDC_SOURCE_PATH:
      if (code != EN_CHANGE) break;
      OnSourcePathChanged();
      return Handled(0);
    case IDC_START:
      StartJob();
      return Handled(0);
    case IDC_STOP:
      StopJob();
      return Handled(0);
    case IDC_EXIT:
      ConfirmExit();
      return Handled(0);
    case IDC_SOURCE_BROWSE:
      SourceFileChooser(*texts_).Choose(Window(), Item(IDC_SOURCE_PATH));
      return Handled(0);
    default:
      break;
  }
  return Dialog::OnCommand(id, code, control);
}

void MainDialog::OnDestroy() {
  page_keys_.Remove();
  AbandonJob();
  tips_.Destroy();
  if (big_icon_) DestroyIcon(big_icon_);
  if (small_icon_) DestroyIcon(small_icon_);
  big_icon_ = small_icon_ = nullptr;
}

// A new source: the settings pages start from their defaults with the
// file's name and folder, or forget the old ones when the path names no file.
void MainDialog::OnSourcePathChanged() {
  pages_.Select(0);
  ShowSourceState();
  if (!SourceNamesFile()) {
    EnableWindow(Item(IDC_START), FALSE);
    pages_.SendToPages(PM_SET_TEXT, IDC_SAVE_NAME, 0);
    pages_.SendToPages(PM_SET_TEXT, IDC_SAVE_DIRECTORY, 0);
    return;
  }
  // A job that runs keeps Start disabled until it ends.
  if (!job_) EnableWindow(Item(IDC_START), TRUE);
  std::wstring path = SourcePath();
  std::wstring directory = path;
  PathRemoveFileSpecW(&directory[0]);
  directory.resize(wcslen(directory.c_str()));
  pages_.SendToPages(PM_RESET, 0, 0);
  pages_.SendToPages(PM_SET_TEXT, IDC_SAVE_NAME,
                     reinterpret_cast<LPARAM>(PathFindFileNameW(path.c_str())));
  pages_.SendToPages(PM_SET_TEXT, IDC_SAVE_DIRECTORY, reinterpret_cast<LPARAM>(directory.c_str()));
}

// Why Start stays disabled, beside the path box's label: the path names a
// folder or nothing; no word while the box is empty or names a file.
void MainDialog::ShowSourceState() {
  const std::wstring path = SourcePath();
  unsigned reason = 0;
  if (!path.empty() && PathIsDirectoryW(path.c_str())) {
    reason = IDS_SOURCE_FOLDER;
  } else if (!path.empty() && !PathFileExistsW(path.c_str())) {
    reason = IDS_SOURCE_MISSING;
  }
  ResourceTextPool::Scope scope(*texts_);
  SetDlgItemTextW(Window(), IDC_SOURCE_STATE, reason != 0 ? scope.Load(reason) : L"");
}

std::wstring MainDialog::SourcePath() const {
  return UnquotedSourcePath(WindowText(Item(IDC_SOURCE_PATH)));
}

bool MainDialog::SourceNamesFile() const {
  std::wstring path = SourcePath();
  return !path.empty() && PathFileExistsW(path.c_str()) && !PathIsDirectoryW(path.c_str());
}

// The console text becomes the core's sink before the pages write the
// settings, so that the lines of a refused setting are caught. A refused
// setting starts nothing, as on the command line: the page and the control
// at fault are shown, and the setting's lines in a message box.
void MainDialog::StartJob() {
  std::wstring path = SourcePath();
  if (path.empty() || job_) return;

  job_ = std::make_unique<JobRecord>();
  job_->console = std::make_unique<ConsoleText>();
  previous_sink_ = ConsoleLog::SetSink(job_->console.get());
  job_->config.reset(services_.create_config());
  job_->control.reset(services_.create_control());
  if (job_->config) {
    job_->config->SetParseFilePath(path.c_str());
    const LRESULT refused =
        pages_.SendToPages(PM_APPLY, reinterpret_cast<WPARAM>(job_.get()), 0);
    if (refused != 0) {
      RefuseStart(int(refused), job_->console->Text());
      return;
    }
  }
  ShowRunning();
  pages_.Select(kOutputPage);
  pages_.SendToPages(PM_START_JOB, reinterpret_cast<WPARAM>(Window()),
                     reinterpret_cast<LPARAM>(job_.get()));
}

void MainDialog::RefuseStart(int control_id, const std::wstring& lines) {
  ConsoleLog::SetSink(previous_sink_);
  previous_sink_ = nullptr;
  job_.reset();
  for (int index = 0; index < pages_.PageCount(); ++index) {
    HWND control = GetDlgItem(pages_.PageWindow(index), control_id);
    if (control == nullptr) continue;
    pages_.Select(index);
    SetFocus(control);
    break;
  }
  ResourceTextPool::Scope scope(*texts_);
  MessageBoxW(Window(), lines.c_str(), scope.Load(IDS_APP_TITLE), MB_OK | MB_ICONWARNING);
}

void MainDialog::StopJob() {
  if (job_) pages_.SendToPages(PM_STOP_JOB, reinterpret_cast<WPARAM>(job_.get()), 0);
}

// During a job: the stop lands within one frame or one piece of a copy, and
// the dialog ends only after the worker, so no clip is left half-written.
void MainDialog::ConfirmExit() {
  std::wstring question, caption;
  {
    ResourceTextPool::Scope scope(*texts_);
    question = scope.Load(IDS_EXIT_QUESTION);
    caption = scope.Load(IDS_EXIT_CAPTION);
  }
  if (MessageBoxW(Window(), question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) !=
      IDYES) {
    return;
  }
  if (job_) {
    StopJob();
    FinishJob();
  }
  SendMessageW(Window(), MD_END, 0, 0);
}

// The worker has ended (or never started): the Output page shows the last
// text, the core's console goes back to its previous sink, the job is freed
// and the dialog is ready for the next one.
void MainDialog::FinishJob() {
  if (!job_) return;
  if (job_->thread) WaitForSingleObject(job_->thread, INFINITE);
  last_outcome_ = job_->outcome;
  pages_.SendToPages(PM_JOB_DONE, 0, 0);
  ShowOutcome(last_outcome_);
  ConsoleLog::SetSink(previous_sink_);
  previous_sink_ = nullptr;
  job_.reset();
  ShowReady();
}

// The dialog goes while a job runs (it was destroyed, not closed through
// Exit): the job is stopped and waited for all the same, its text dropped.
void MainDialog::AbandonJob() {
  if (!job_) return;
  if (job_->control) job_->control->RequestStop(1);
  if (job_->thread) WaitForSingleObject(job_->thread, INFINITE);
  ConsoleLog::SetSink(previous_sink_);
  previous_sink_ = nullptr;
  job_.reset();
}

// The focus moves with the buttons, so that a keyboard user can go on:
// to Stop when the job starts, back to Start when it ends.
void MainDialog::ShowRunning() {
  HWND start = Item(IDC_START);
  HWND stop = Item(IDC_STOP);
  SetDlgItemTextW(Window(), IDC_JOB_STATUS, L"");
  ShowWindow(Item(IDC_OPEN_FOLDER), SW_HIDE);
  EnableWindow(stop, TRUE);
  SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(stop), TRUE);
  EnableWindow(start, FALSE);
}

void MainDialog::ShowReady() {
  HWND start = Item(IDC_START);
  HWND stop = Item(IDC_STOP);
  bool ready = SourceNamesFile();
  EnableWindow(start, ready ? TRUE : FALSE);
  if (GetFocus() == stop || !GetFocus()) {
    HWND next = ready ? start : Item(IDC_SOURCE_PATH);
    SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  }
  EnableWindow(stop, FALSE);
}

void MainDialog::ShowOutcome(const JobOutcome& outcome) {
  uint64_t clip_bytes = 0;
  WIN32_FILE_ATTRIBUTE_DATA clip = {};
  if (outcome.clip_written &&
      GetFileAttributesExW(outcome.clip_path.c_str(), GetFileExInfoStandard, &clip)) {
    clip_bytes = (uint64_t(clip.nFileSizeHigh) << 32) | clip.nFileSizeLow;
  }
  std::wstring line;
  {
    ResourceTextPool::Scope scope(*texts_);
    const std::wstring saved = scope.Load(IDS_JOB_SAVED);
    const std::wstring failed = scope.Load(IDS_JOB_FAILED);
    line = JobStatusText(outcome, clip_bytes, saved, failed, scope.Load(IDS_JOB_NOT_STARTED));
  }
  SetDlgItemTextW(Window(), IDC_JOB_STATUS, line.c_str());
  open_folder_.SetTarget(outcome.clip_written ? outcome.clip_path : std::wstring());
  ShowWindow(Item(IDC_OPEN_FOLDER), outcome.clip_written ? SW_SHOW : SW_HIDE);
}

void MainDialog::OpenHelp() {
  if (!services_.open_help(Window(), HelpFilePath())) MessageBeep(MB_ICONWARNING);
}
