// Jobs run from the program's dialog as a person runs them: a source path,
// settings on the pages, Start; then the Output page, the clip, Stop and
// Exit while the job runs, and jobs that cannot start. Each cut is compared
// with what the command-line program prints and writes for the same
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_log.h"
#include "job/job_config.h"
#include "job_media.h"
#include "support/tag_bytes.h"
#include "support/test_support.h"
#include "ui/job_record.h"
#include "ui/job_worker.h"
#include "ui/main_dialog.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

const wchar_t kSaveLineStart[] = L"======> Save [";
const wchar_t kSaveLineEnd[] = L"] OK! <======";

// The clip path that the Save line names, or empty.
std::wstring SavedClip(const std::wstring& console) {
  size_t start = console.find(kSaveLineStart);
  if (start == std::wstring::npos) return std::wstring();
  start += wcslen(kSaveLineStart);
  size_t end = console.find(kSaveLineEnd, start);
  return end == std::wstring::npos ? std::wstring() : console.substr(start, end - start);
}

// What a person sets on the pages (null texts: left alone).
struct Settings {
  std::vector<int> ticks;
  const wchar_t* file_name = nullptr;
  const wchar_t* directory = nullptr;
  const wchar_t* from = nullptr;
  const wchar_t* to = nullptr;
  const wchar_t* max_pts = nullptr;
};

void Enter(ui_test::MainDialogHost& host, const Settings& s) {
  for (int id : s.ticks) {
    HWND box = host.GeneralItem(id) ? host.GeneralItem(id) : host.MediaItem(id);
    ui_test::Click(box);
  }
  if (s.file_name) {
    ui_test::TypeOver(ui_test::ComboEdit(host.GeneralItem(IDC_SAVE_NAME)), s.file_name);
  }
  if (s.directory) ui_test::TypeOver(host.GeneralItem(IDC_SAVE_DIRECTORY), s.directory);
  if (s.from) ui_test::TypeTime(host.GeneralItem(IDC_SLICE_FROM), s.from);
  if (s.to) ui_test::TypeTime(host.GeneralItem(IDC_SLICE_TO), s.to);
  if (s.max_pts) ui_test::TypeTime(host.MediaItem(IDC_MAX_PTS), s.max_pts);
  ui_test::Pump();
}

// The names in the folder, "." and ".." left out.
std::vector<std::wstring> FolderNames(const test::TempDir& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(folder.File(L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

void ExpectReady(ui_test::MainDialogHost& host) {
  EXPECT_EQ(host.Dialog().Job(), nullptr);
  EXPECT_TRUE(host.StartEnabled());
  EXPECT_FALSE(host.StopEnabled());
}

// Starts the job and checks the running state before anything is
// dispatched (a short job may have ended already).
void StartAndExpectRunning(ui_test::MainDialogHost& host) {
  ui_test::Press(host.Item(IDC_START));
  EXPECT_NE(host.Dialog().Job(), nullptr);
  EXPECT_FALSE(host.StartEnabled());
  EXPECT_TRUE(host.StopEnabled());
  EXPECT_EQ(host.Dialog().Pages().ShownIndex(), MainDialog::kOutputPage);
}

struct CutCase {
  const char* what;
  const wchar_t* source;
  Settings settings;
  std::vector<std::wstring> options;  // the same settings for trimlet.exe
};

class JobCutTest : public ::testing::TestWithParam<CutCase> {};

// The Output page shows the lines that the command line prints, and the
// clip is the command line's clip, byte for byte.
TEST_P(JobCutTest, CutsAsTheCommandLineDoes) {
  const CutCase& c = GetParam();
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(c.source, folder);
  ASSERT_FALSE(source.empty());

  std::vector<std::wstring> arguments = c.options;
  arguments.insert(arguments.begin(), source);
  ui_test::CommandLineRun expected = ui_test::RunCommandLine(arguments);
  ASSERT_EQ(expected.status, 0) << expected.output;
  std::wstring clip = SavedClip(expected.output);
  test::Bytes expected_clip = test::ReadFileBytes(clip);
  ASSERT_FALSE(expected_clip.empty()) << expected.output;
  ASSERT_TRUE(DeleteFileW(clip.c_str()));

  ui_test::MainDialogHost host;
  host.SetSourcePath(source);
  Enter(host, c.settings);
  StartAndExpectRunning(host);
  ASSERT_TRUE(host.WaitForJobEnd());
  ExpectReady(host);
  EXPECT_EQ(ui_test::WithoutTimes(host.ConsoleText()), ui_test::WithoutTimes(expected.output));
  EXPECT_EQ(test::ReadFileBytes(clip), expected_clip);
  EXPECT_TRUE(host.Dialog().LastOutcome().clip_written);
  EXPECT_EQ(host.Dialog().LastOutcome().clip_path, clip);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, JobCutTest,
    ::testing::Values(
        CutCase{"mp3_slice",
                L"tone.mp3",
                {{IDC_CHANGE_TIME_SLICE}, nullptr, nullptr, L"00:00:02.000", L"00:00:05.000"},
                {L"--from", L"2", L"--to", L"5"}},
        CutCase{"wave_named",
                L"tone.wav",
                {{IDC_CHANGE_SAVE_NAME}, L"part.wav"},
                {L"--name", L"part.wav"}},
        CutCase{"flac_no_tags_max_pts",
                L"tone.flac",
                {{IDC_SKIP_TAGS, IDC_CHANGE_MAX_PTS},
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 L"00:00:04.000"},
                {L"--no-tags", L"--max-pts", L"4"}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.what); });

std::vector<std::wstring> g_opened_folders;

bool RecordFolder(HWND, const wchar_t* path) {
  g_opened_folders.push_back(path);
  return true;
}

// The line under the pages tells how the job ended without a look into the
// console box: the clip's name and size after a saved clip, with a link
// that opens its folder (a click on it, as a person makes it); the reason
// after a failure, without the link. The console box ends at its last line.
TEST(JobTest, TheOutcomeShowsUnderThePages) {
  test::TempDir folder;
  const std::wstring tone = ui_test::CopyMedia(L"tone.mp3", folder);
  const std::wstring notes = ui_test::CopyMedia(L"notes.txt", folder);
  ASSERT_FALSE(tone.empty() || notes.empty());
  g_opened_folders.clear();
  MainDialogServices services;
  services.open_folder = &RecordFolder;
  ui_test::MainDialogHost host(services);
  HWND status = host.Item(IDC_JOB_STATUS);
  HWND link = host.Item(IDC_OPEN_FOLDER);
  EXPECT_EQ(ui_test::Text(status), L"");
  EXPECT_FALSE(IsWindowVisible(link));

  host.SetSourcePath(tone);
  Enter(host, {{IDC_CHANGE_TIME_SLICE}, nullptr, nullptr, L"00:00:02.000", L"00:00:05.000"});
  StartAndExpectRunning(host);
  ASSERT_TRUE(host.WaitForJobEnd());
  const std::wstring clip = host.Dialog().LastOutcome().clip_path;
  const std::wstring name = clip.substr(clip.find_last_of(L'\\') + 1);
  const std::wstring shown = ui_test::Text(status);
  EXPECT_EQ(shown.find(L"Saved " + name + L" ("), 0u) << shown;
  EXPECT_EQ(shown.back(), L')') << shown;
  ASSERT_TRUE(IsWindowVisible(link));
  ui_test::SaveScreenshot(host.Window(), "job-saved");
  // The box's scroll bars stand at the bottom and at the left edge.
  HWND box = GetDlgItem(host.Output(), IDC_CONSOLE_TEXT);
  SCROLLINFO vertical = {}, horizontal = {};
  vertical.cbSize = horizontal.cbSize = sizeof vertical;
  vertical.fMask = horizontal.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(box, SB_VERT, &vertical));
  EXPECT_GE(vertical.nPos + int(vertical.nPage), vertical.nMax) << "the last line is in view";
  if (GetScrollInfo(box, SB_HORZ, &horizontal)) {
    EXPECT_EQ(horizontal.nPos, 0);
  }
  ui_test::ClickAt(ui_test::CentreOf(link));
  EXPECT_EQ(g_opened_folders, std::vector<std::wstring>{clip});

  host.SetSourcePath(notes);
  StartAndExpectRunning(host);
  EXPECT_EQ(ui_test::Text(status), L"") << "a running job has no outcome yet";
  ASSERT_TRUE(host.WaitForJobEnd());
  EXPECT_EQ(ui_test::Text(status), L"Failed: unsupport file format!");
  EXPECT_FALSE(IsWindowVisible(link));
  ui_test::SaveScreenshot(host.Window(), "job-failed");
  ui_test::MoveMouseTo({0, 0});
}

// A file of no known format: the not-supported line, and the dialog is
// ready again.
TEST(JobTest, AnUnsupportedFileEndsWithItsLine) {
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"notes.txt", folder);
  ASSERT_FALSE(source.empty());
  ui_test::CommandLineRun expected = ui_test::RunCommandLine({source});
  EXPECT_EQ(expected.status, 1);

  ui_test::MainDialogHost host;
  host.SetSourcePath(source);
  StartAndExpectRunning(host);
  ASSERT_TRUE(host.WaitForJobEnd());
  ExpectReady(host);
  EXPECT_EQ(host.ConsoleText(), L"Not support this file format[notes.txt]!\r\n");
  EXPECT_EQ(host.ConsoleText(), expected.output);
  EXPECT_FALSE(host.Dialog().LastOutcome().clip_written);
}

// A tag of some hundred frames prints far more than 8 KiB: every line
// arrives, whole and in order.
TEST(JobTest, LongOutputIsShownWholeAndInOrder) {
  test::TempDir folder;
  std::wstring plain = ui_test::CopyMedia(L"plain.mp3", folder);
  ASSERT_FALSE(plain.empty());
  const char* ids[] = {"TIT1", "TIT2", "TIT3", "TPE1", "TPE2", "TALB", "TCOM", "TEXT"};
  test::Bytes frames;
  for (int i = 0; i < 300; ++i) {
    std::string text = "line " + std::to_string(i) + " of a long tag";
    test::Append(frames, test::Id3v2FrameBytes(3, ids[i % 8], test::TextContent(0, text)));
  }
  test::Bytes file = test::Id3v2TagBytes(3, 0, frames, 0);
  test::Append(file, test::ReadFileBytes(plain));
  std::wstring source = folder.File(L"long tag.mp3");
  ASSERT_TRUE(test::WriteFileBytes(source, file));
  ui_test::CommandLineRun expected = ui_test::RunCommandLine({source, L"--to", L"1"});
  ASSERT_EQ(expected.status, 0) << expected.output;
  ASSERT_TRUE(DeleteFileW(SavedClip(expected.output).c_str()));

  ui_test::MainDialogHost host;
  host.SetSourcePath(source);
  Enter(host, {{IDC_CHANGE_TIME_SLICE}, nullptr, nullptr, nullptr, L"00:00:01.000"});
  StartAndExpectRunning(host);
  ASSERT_TRUE(host.WaitForJobEnd());
  std::wstring shown = host.ConsoleText();
  EXPECT_GT(shown.size(), 8192u);
  EXPECT_EQ(ui_test::WithoutTimes(shown), ui_test::WithoutTimes(expected.output));
  EXPECT_NE(shown.find(L" --- TPE1=line 299 of a long tag\r\n"), std::wstring::npos);
}

// A setting that a setter refuses starts nothing, as on the command line:
// the General page shows the control at fault, focused, and a message box
// says why; no job runs and Start stays ready for the corrected value.
TEST(JobTest, ARefusedSettingStartsNothing) {
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(source.empty());
  const std::wstring long_directory = L"C:\\" + std::wstring(300, L'd');
  struct Case {
    const char* what;
    Settings settings;
    int control;
    const wchar_t* line;
    const char* screenshot;  // of the dialog and its message box, or none
  };
  const Case cases[] = {
      {"To before From",
       {{IDC_CHANGE_TIME_SLICE}, nullptr, nullptr, L"00:00:10.000", L"00:00:05.000"},
       IDC_SLICE_TO,
       L"SETTING ERROR[SPLIT END TIME]!---: end[5000] <= slice_start[10000]",
       "refused-setting"},
      {"start after the default end",
       {{IDC_CHANGE_TIME_SLICE}, nullptr, nullptr, L"17:00:00.000"},
       IDC_SLICE_FROM,
       L"SETTING ERROR[SPLIT START TIME]!---: start[61200000] >= slice_end[57600000]",
       nullptr},
      {"a directory too long",
       {{IDC_CHANGE_SAVE_DIRECTORY}, nullptr, long_directory.c_str()},
       IDC_SAVE_DIRECTORY,
       L"SETTING ERROR[STORE FILE PATH]!",
       nullptr},
      {"a name the system refuses",
       {{IDC_CHANGE_SAVE_NAME}, L"a?b.mp3"},
       IDC_SAVE_NAME,
       L"SETTING ERROR[STORE FILE PATH]!---: file name[a?b.mp3] is not allowed by the system",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::MainDialogHost host;
    host.SetSourcePath(source);
    Enter(host, c.settings);
    host.Dialog().Pages().Select(MainDialog::kOutputPage);
    std::wstring message;
    HWND focused = nullptr;
    int shown_page = -1;
    {
      ui_test::ModalDialogActor actor(host.Window(), [&](HWND box) {
        message = ui_test::MessageBoxText(box);
        shown_page = host.Dialog().Pages().ShownIndex();
        if (c.screenshot) ui_test::SaveScreenshot(host.Window(), {box}, c.screenshot);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      });
      ui_test::Press(host.Item(IDC_START));
      EXPECT_TRUE(actor.Acted());
      focused = GetFocus();
    }
    EXPECT_NE(message.find(c.line), std::wstring::npos) << std::string(message.begin(), message.end());
    EXPECT_EQ(shown_page, 0);
    EXPECT_EQ(host.Dialog().Pages().ShownIndex(), 0);
    HWND control = host.GeneralItem(c.control);
    EXPECT_TRUE(focused == control || IsChild(control, focused));
    EXPECT_EQ(host.Dialog().Job(), nullptr);
    EXPECT_TRUE(host.StartEnabled());
    EXPECT_FALSE(host.StopEnabled());
    EXPECT_EQ(host.ConsoleText(), L"");
  }
}

// The Output page follows a long job twice a second; Stop (pressed twice)
// ends it with "user cancel!" and one end of job.
TEST(JobTest, StopEndsALongJob) {
  test::TempDir folder;
  std::wstring source = folder.File(L"long.wav");
  ASSERT_TRUE(ui_test::MakeLongWave(source, ui_test::kLongWaveBytes));
  ui_test::MainDialogHost host;
  host.SetSourcePath(source);
  StartAndExpectRunning(host);

  DWORD start = GetTickCount();
  while (host.ConsoleText().empty() && host.Dialog().Job() && GetTickCount() - start < 10000) {
    ui_test::Pump();
    Sleep(20);
  }
  ASSERT_NE(host.Dialog().Job(), nullptr) << "the job ended before the first tick";
  EXPECT_EQ(host.ConsoleText().rfind(L"Microsoft Waveform Audio(WAVE) File detected!\r\n", 0), 0u);

  ui_test::Click(host.Item(IDC_STOP));
  ui_test::Click(host.Item(IDC_STOP));
  ASSERT_TRUE(host.WaitForJobEnd());
  ExpectReady(host);
  std::wstring shown = host.ConsoleText();
  EXPECT_EQ(shown.find(kSaveLineStart), std::wstring::npos) << shown;
  const std::wstring cancel = L"user cancel!\r\n";
  ASSERT_GE(shown.size(), cancel.size());
  EXPECT_EQ(shown.substr(shown.size() - cancel.size()), cancel) << shown;
  EXPECT_FALSE(host.Dialog().LastOutcome().clip_written);
  // A stopped job leaves no clip, whole or partial.
  EXPECT_EQ(FolderNames(folder), std::vector<std::wstring>{L"long.wav"});
}

TEST(JobTest, ExitAnsweredNoLeavesTheJobRunning) {
  test::TempDir folder;
  std::wstring source = folder.File(L"long.wav");
  ASSERT_TRUE(ui_test::MakeLongWave(source, ui_test::kLongWaveBytes));
  ui_test::MainDialogHost host;
  host.SetSourcePath(source);
  StartAndExpectRunning(host);
  {
    ui_test::ExitQuestionAnswer answer(host.Window(), IDNO);
    ui_test::Press(host.Item(IDC_EXIT));
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(answer.StopWasEnabled());
  }
  ASSERT_NE(host.Dialog().Job(), nullptr);
  EXPECT_EQ(host.Dialog().Job()->control->StopRequested(), 0u);
  EXPECT_TRUE(host.StopEnabled());
  EXPECT_TRUE(IsWindowVisible(host.Window()));

  ui_test::Click(host.Item(IDC_STOP));
  ASSERT_TRUE(host.WaitForJobEnd());
  EXPECT_NE(host.ConsoleText().find(L"user cancel!"), std::wstring::npos);
}

// A new source chosen while a job runs: the settings pages take it, but
// Start stays disabled and the Output page keeps the job's lines until the
// job has ended. A source chosen afterwards empties the Output page.
TEST(JobTest, ANewSourceDuringAJobWaitsForItsEnd) {
  test::TempDir folder;
  std::wstring source = folder.File(L"long.wav");
  ASSERT_TRUE(ui_test::MakeLongWave(source, ui_test::kLongWaveBytes));
  std::wstring next = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(next.empty());
  ui_test::MainDialogHost host;
  host.SetSourcePath(source);
  StartAndExpectRunning(host);
  DWORD start = GetTickCount();
  while (host.ConsoleText().empty() && GetTickCount() - start < 10000) {
    ui_test::Pump();
    Sleep(20);
  }
  ASSERT_NE(host.Dialog().Job(), nullptr);

  host.SetSourcePath(next);
  EXPECT_FALSE(host.StartEnabled());
  EXPECT_TRUE(host.StopEnabled());
  EXPECT_EQ(ui_test::Text(host.GeneralItem(IDC_SAVE_NAME)), L"System auto");
  EXPECT_NE(host.ConsoleText(), L"");

  ui_test::Click(host.Item(IDC_STOP));
  ASSERT_TRUE(host.WaitForJobEnd());
  ExpectReady(host);
  EXPECT_NE(host.ConsoleText().find(L"user cancel!"), std::wstring::npos);
  host.SetSourcePath(source);
  EXPECT_EQ(host.ConsoleText(), L"");
  // A path that names no file when the job ends leaves Start disabled.
  StartAndExpectRunning(host);
  host.SetSourcePath(folder.File(L"gone.wav"));
  ui_test::Click(host.Item(IDC_STOP));
  ASSERT_TRUE(host.WaitForJobEnd());
  EXPECT_FALSE(host.StartEnabled());
  EXPECT_FALSE(host.StopEnabled());
}

// The worker's handle, kept by a starter that starts the real worker.
HANDLE started_worker = nullptr;
HANDLE StartAndKeepWorker(JobThreadArgs* args) {
  HANDLE thread = StartJobWorker(args);
  DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &started_worker, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return thread;
}

// Exit answered Yes during a job: the job is stopped and its worker has
// ended by the time the dialog is gone.
TEST(JobTest, ExitAnsweredYesStopsTheJobAndWaitsForIt) {
  test::TempDir folder;
  std::wstring source = folder.File(L"long.wav");
  ASSERT_TRUE(ui_test::MakeLongWave(source, ui_test::kLongWaveBytes));
  MainDialogServices services;
  services.start_worker = &StartAndKeepWorker;
  ui_test::MainDialogHost host(services);
  host.SetSourcePath(source);
  StartAndExpectRunning(host);
  ASSERT_NE(started_worker, nullptr);

  ui_test::ExitQuestionAnswer answer(host.Window(), IDYES);
  ui_test::Press(host.Item(IDC_EXIT));
  ASSERT_TRUE(answer.Answered());
  EXPECT_FALSE(IsWindow(host.Window()));
  EXPECT_EQ(WaitForSingleObject(started_worker, 0), WAIT_OBJECT_0);
  // The worker had its end: no clip left behind, whole or partial.
  EXPECT_EQ(FolderNames(folder), std::vector<std::wstring>{L"long.wav"});
  CloseHandle(started_worker);
  started_worker = nullptr;
  // The core's console has its previous sink back.
  ConsoleSink* sink = ConsoleLog::SetSink(nullptr);
  EXPECT_EQ(sink, nullptr);
  ConsoleLog::SetSink(sink);
}

JobConfig* NoConfig() { return nullptr; }
JobControl* NoControl() { return nullptr; }
HANDLE NoThread(JobThreadArgs*) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

// A job that cannot start says why in the Output page, and the dialog is
// ready again at once.
TEST(JobTest, AJobThatCannotStartSaysWhyAndReturnsToReady) {
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(source.empty());
  struct Case {
    const char* what;
    MainDialogServices services;
    const wchar_t* line;
  };
  MainDialogServices no_config, no_control, no_thread;
  no_config.create_config = &NoConfig;
  no_control.create_control = &NoControl;
  no_thread.start_worker = &NoThread;
  const Case cases[] = {
      {"no settings", no_config, L"Job not started: its settings could not be made!\r\n"},
      {"no stop word", no_control, L"Job not started: its settings could not be made!\r\n"},
      {"no thread", no_thread,
       L"Job not started: its worker thread could not be started (error 8)!\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::MainDialogHost host(c.services);
    host.SetSourcePath(source);
    StartAndExpectRunning(host);
    ASSERT_TRUE(host.WaitForJobEnd());
    ExpectReady(host);
    EXPECT_EQ(host.ConsoleText(), c.line);
  }
}

}  // namespace
