// The program's dialog without a job: its start, the source path box and
// what its changes do to Start and the pages, Exit and its question, Enter
// and Escape, F1 and the help file.
#include "ui/main_dialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_media.h"
#include "support/test_support.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

using ui_test::Text;

std::vector<std::wstring> TabLabels(HWND tabs) {
  std::vector<std::wstring> labels;
  int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t label[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = label;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    labels.push_back(label);
  }
  return labels;
}

TEST(MainDialogTest, StartsWithNoSourceAndTheFourPages) {
  ui_test::MainDialogHost host;
  EXPECT_EQ(Text(host.Window()), L"Trimlet Zon Lite");
  EXPECT_EQ(TabLabels(host.Item(IDC_PAGE_TABS)),
            (std::vector<std::wstring>{L"General", L"Media", L"Output", L"About"}));
  EXPECT_EQ(host.Dialog().Pages().ShownIndex(), 0);
  EXPECT_FALSE(host.StartEnabled());
  EXPECT_FALSE(host.StopEnabled());
  EXPECT_TRUE(ui_test::IsEnabled(host.Item(IDC_EXIT)));
  EXPECT_EQ(Text(host.Item(IDC_SOURCE_PATH)), L"");
  EXPECT_NE(SendMessageW(host.Window(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(host.Window(), WM_GETICON, ICON_SMALL, 0), 0);
  // The Output and About pages carry their texts.
  EXPECT_EQ(Text(GetDlgItem(host.Output(), IDC_CONSOLE_GROUP)), L"Kernel Console");
  HWND about = host.Dialog().Pages().PageWindow(3);
  EXPECT_EQ(Text(GetDlgItem(about, IDC_HOMEPAGE_LABEL)), L"Homepage:");
  EXPECT_EQ(Text(GetDlgItem(about, IDC_NOTICE_LINE)),
            L"Clips are cut without any loss of audio quality.");
}

// The first valid source resets the pages; what each later path does to
// Start, the directory box and the file name box.
TEST(MainDialogTest, TheSourcePathDecidesStartAndFillsTheGeneralPage) {
  test::TempDir folder;
  std::wstring mp3 = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(mp3.empty());
  ui_test::MainDialogHost host;
  HWND directory = host.GeneralItem(IDC_SAVE_DIRECTORY);
  HWND name = host.GeneralItem(IDC_SAVE_NAME);

  struct Case {
    const char* what;
    std::wstring path;
    bool start;
    std::wstring directory_text;
    std::wstring name_text;
    std::vector<std::wstring> names;
    std::wstring state;  // why Start is disabled, beside the box's label
    const char* screenshot;
  };
  const std::vector<std::wstring> offered = {L"System auto", L"tone.mp3"};
  const Case cases[] = {
      {"a directory", folder.Path(), false, L"", L"", {L"System auto"}, L"This is a folder",
       nullptr},
      {"an existing file", mp3, true, folder.Path(), L"System auto", offered, L"", nullptr},
      {"a missing file keeps the list", folder.File(L"gone.mp3"), false, L"", L"", offered,
       L"No such file", "source-missing"},
      {"the file again", mp3, true, folder.Path(), L"System auto", offered, L"", nullptr},
      // Explorer's "Copy as path" puts the path in quotes.
      {"the file in quotes", L" \"" + mp3 + L"\" ", true, folder.Path(), L"System auto", offered,
       L"", nullptr},
      {"nothing", L"", false, L"", L"", offered, L"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A ticked box and another page shown: a new valid source undoes both.
    HWND slice = host.GeneralItem(IDC_CHANGE_TIME_SLICE);
    if (!ui_test::IsChecked(slice)) ui_test::Click(slice);
    host.Dialog().Pages().Select(1);
    host.SetSourcePath(c.path);
    EXPECT_EQ(host.Dialog().Pages().ShownIndex(), 0);
    EXPECT_EQ(host.StartEnabled(), c.start);
    EXPECT_FALSE(host.StopEnabled());
    EXPECT_EQ(Text(directory), c.directory_text);
    EXPECT_EQ(Text(name), c.name_text);
    EXPECT_EQ(ui_test::ComboItems(name), c.names);
    EXPECT_EQ(ui_test::IsChecked(slice), !c.start);
    EXPECT_EQ(Text(host.Item(IDC_SOURCE_STATE)), c.state);
    if (c.screenshot) {
      EXPECT_TRUE(ui_test::SaveScreenshot(host.Window(), c.screenshot));
    }
  }
}

// Enter and Escape reach the dialog as the commands IDOK and IDCANCEL
// without a control: nothing happens.
TEST(MainDialogTest, EnterAndEscapeDoNothing) {
  ui_test::MainDialogHost host;
  SetFocus(host.Item(IDC_SOURCE_PATH));
  ui_test::DialogKey(host.Window(), VK_RETURN);
  ui_test::DialogKey(host.Window(), VK_ESCAPE);
  EXPECT_TRUE(IsWindow(host.Window()));
  EXPECT_TRUE(IsWindowVisible(host.Window()));
}

// Exit and the close box ask; No leaves the dialog, Yes ends it.
TEST(MainDialogTest, ExitAndTheCloseBoxAskFirst) {
  struct Case {
    const char* what;
    bool close_box;
    int answer;
    bool still_open;
  };
  const Case cases[] = {
      {"Exit, No", false, IDNO, true},
      {"close box, No", true, IDNO, true},
      {"Exit, Yes", false, IDYES, false},
      {"close box, Yes", true, IDYES, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::MainDialogHost host;
    ui_test::ExitQuestionAnswer answer(host.Window(), c.answer);
    if (c.close_box) {
      SendMessageW(host.Window(), WM_CLOSE, 0, 0);
    } else {
      ui_test::Click(host.Item(IDC_EXIT));
    }
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(IsWindow(host.Window()) != FALSE, c.still_open);
  }
}

// F1 anywhere in the dialog opens Trimlet.chm beside the program.
std::wstring opened_help;
bool RecordHelp(HWND, const std::wstring& path) {
  opened_help = path;
  return true;
}

TEST(MainDialogTest, F1OpensTheHelpFileBesideTheProgram) {
  MainDialogServices services;
  services.open_help = &RecordHelp;
  ui_test::MainDialogHost host(services);
  for (HWND focus : {host.Item(IDC_SOURCE_PATH), host.GeneralItem(IDC_CHANGE_SAVE_NAME)}) {
    opened_help.clear();
    SetFocus(focus);
    ui_test::PressHardwareKey(VK_F1);
    EXPECT_EQ(opened_help, MainDialog::HelpFilePath());
  }
  std::wstring program(MAX_PATH, L'\0');
  program.resize(GetModuleFileNameW(nullptr, &program[0], MAX_PATH));
  EXPECT_EQ(MainDialog::HelpFilePath(),
            program.substr(0, program.find_last_of(L'\\') + 1) + L"Trimlet.chm");
}

// Where no help file is, F1 answers at once and the dialog goes on.
TEST(MainDialogTest, AMissingHelpFileIsNoFault) {
  ui_test::MainDialogHost host;
  ASSERT_EQ(GetFileAttributesW(MainDialog::HelpFilePath().c_str()), INVALID_FILE_ATTRIBUTES);
  HELPINFO help = {sizeof help, HELPINFO_WINDOW, IDC_SOURCE_PATH, host.Item(IDC_SOURCE_PATH),
                   0,           {0, 0}};
  EXPECT_EQ(SendMessageW(host.Window(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE);
  EXPECT_FALSE(MainDialogServices::OpenHelpFile(host.Window(), MainDialog::HelpFilePath()));
  EXPECT_TRUE(IsWindow(host.Window()));
}

// The help file built beside the program is a compiled help file with our
// pages in it.
TEST(HelpFileTest, TheProgramsHelpFileHoldsThePages) {
  std::wstring program = ui_test::DosPathFromEnvironment("TRIMLET_PROGRAM");
  ASSERT_FALSE(program.empty());
  std::wstring chm = program.substr(0, program.find_last_of(L'\\') + 1) + L"Trimlet.chm";
  test::Bytes bytes = test::ReadFileBytes(chm);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ITSF");
  std::string content(bytes.begin(), bytes.end());
  for (const char* page : {"/index.html", "/general.html", "/media.html", "/output.html",
                           "/formats.html", "/naming.html", "/toc.hhc"}) {
    EXPECT_NE(content.find(page), std::string::npos) << page;
  }
}

}  // namespace
