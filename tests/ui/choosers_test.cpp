// The choosers behind the two Browse buttons, driven as a person would: the
// real open-file dialog and folder browser, found as windows and answered
// from another thread while the program waits in them.
#include <windows.h>
#include <commdlg.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "job_media.h"
#include "support/test_support.h"
#include "ui/resource_ids.h"
#include "ui/window/window_text.h"
#include "ui/source_file_chooser.h"
#include "ui_driver.h"

namespace {

using ui_test::Text;

// The open-file dialog's filter list and file name box.
constexpr int kFilterBox = 0x470;     // cmb1
constexpr int kFileNameBox = 0x47c;   // cmb13
constexpr int kFileNameEdit = 0x480;  // edt1, where the dialog has no cmb13

std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

std::wstring CurrentDirectory() {
  wchar_t path[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, path);
  return path;
}

// The list the dialog gets: seven pairs of text and pattern, all the audio
// files first, then the second end mark.
TEST(SourceFiltersTest, SevenPairsInTheirOrderEndingInTwoEndMarks) {
  ResourceTextPool pool(&LoadStringResource);
  ResourceTextPool::Scope scope(pool);
  const wchar_t* list = LoadSourceFilters(scope);
  std::vector<std::wstring> parts;
  for (const wchar_t* part = list; *part; part += wcslen(part) + 1) parts.push_back(part);
  const std::vector<std::wstring> expected = {
      L"Audio files (*.wav;*.mp3;*.mp2;*.mp1;*.aac;*.flac;*.ra)",
      L"*.wav;*.wave;*.mp3;*.mp2;*.mp1;*.aac;*.flac;*.ra",
      L"Real Audio files (*.ra)", L"*.ra",
      L"MPEG-I Layer3 Audio files (*.mp3;*.mp2;*.mp1)", L"*.mp3;*.mp2;*.mp1",
      L"Advanced Audio Codec files (*.aac)", L"*.aac",
      L"Microsoft Waveform Audio files (*.wave;*.wav)", L"*.wave;*.wav",
      L"Free Lossless Audio Codec files (*.flac)", L"*.flac",
      L"All files (*.*)", L"*.*",
  };
  EXPECT_EQ(parts, expected);
}

struct OpenDialogSeen {
  std::vector<std::wstring> filters;
  std::wstring selected_filter;
  std::wstring folder;
};

OpenDialogSeen Look(HWND box) {
  OpenDialogSeen seen;
  HWND filters = GetDlgItem(box, kFilterBox);
  LRESULT count = SendMessageW(filters, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    SendMessageW(filters, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    seen.filters.push_back(text);
  }
  seen.selected_filter = Text(filters);
  wchar_t folder[MAX_PATH] = {};
  SendMessageW(box, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
  seen.folder = folder;
  return seen;
}

TEST(SourceFileChooserTest, TheChosenFileBecomesTheSourcePath) {
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(source.empty());
  std::wstring source_folder = source.substr(0, source.find_last_of(L'\\'));
  std::wstring previous_directory = CurrentDirectory();
  // No initial folder is given: the dialog opens in the current one.
  ASSERT_TRUE(SetCurrentDirectoryW(source_folder.c_str()));
  ui_test::MainDialogHost host;

  OpenDialogSeen seen;
  {
    ui_test::ModalDialogActor actor(host.Window(), [&](HWND box) {
      seen = Look(box);
      HWND name = GetDlgItem(box, kFileNameBox) ? GetDlgItem(box, kFileNameBox)
                                                : GetDlgItem(box, kFileNameEdit);
      SetWindowTextW(name, L"tone.mp3");
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ui_test::Click(host.Item(IDC_SOURCE_BROWSE));
    EXPECT_TRUE(actor.Acted());
  }
  SetCurrentDirectoryW(previous_directory.c_str());

  EXPECT_EQ(seen.filters,
            (std::vector<std::wstring>{L"Audio files (*.wav;*.mp3;*.mp2;*.mp1;*.aac;*.flac;*.ra)",
                                       L"Real Audio files (*.ra)",
                                       L"MPEG-I Layer3 Audio files (*.mp3;*.mp2;*.mp1)",
                                       L"Advanced Audio Codec files (*.aac)",
                                       L"Microsoft Waveform Audio files (*.wave;*.wav)",
                                       L"Free Lossless Audio Codec files (*.flac)",
                                       L"All files (*.*)"}));
  EXPECT_EQ(seen.selected_filter, L"Audio files (*.wav;*.mp3;*.mp2;*.mp1;*.aac;*.flac;*.ra)");
  EXPECT_EQ(WithoutTrailingSeparator(seen.folder), source_folder);
  // As for a typed path: Start, and the General page offers the file.
  EXPECT_EQ(_wcsicmp(Text(host.Item(IDC_SOURCE_PATH)).c_str(), source.c_str()), 0);
  EXPECT_TRUE(host.StartEnabled());
  std::vector<std::wstring> names = ui_test::ComboItems(host.GeneralItem(IDC_SAVE_NAME));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], L"tone.mp3");
}

// With a source in the box (in quotes, as Explorer copies a path), the
// dialog opens in its folder, whatever the current folder is.
TEST(SourceFileChooserTest, OpensInTheSourcesFolder) {
  test::TempDir folder;
  std::wstring source = ui_test::CopyMedia(L"tone.mp3", folder);
  ASSERT_FALSE(source.empty());
  std::wstring source_folder = source.substr(0, source.find_last_of(L'\\'));
  ui_test::MainDialogHost host;
  host.SetSourcePath(L"\"" + source + L"\"");
  OpenDialogSeen seen;
  {
    ui_test::ModalDialogActor actor(host.Window(), [&](HWND box) {
      seen = Look(box);
      PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    ui_test::Click(host.Item(IDC_SOURCE_BROWSE));
    EXPECT_TRUE(actor.Acted());
  }
  EXPECT_EQ(_wcsicmp(WithoutTrailingSeparator(seen.folder).c_str(), source_folder.c_str()), 0);
  EXPECT_TRUE(host.StartEnabled());
}

TEST(SourceFileChooserTest, CancelLeavesTheSourcePathAlone) {
  ui_test::MainDialogHost host;
  host.SetSourcePath(L"C:\\before.mp3");
  ui_test::ModalDialogActor actor(host.Window(),
                                  [](HWND box) { PostMessageW(box, WM_COMMAND, IDCANCEL, 0); });
  ui_test::Click(host.Item(IDC_SOURCE_BROWSE));
  EXPECT_TRUE(actor.Acted());
  EXPECT_EQ(Text(host.Item(IDC_SOURCE_PATH)), L"C:\\before.mp3");
}

// The General page's Browse: the common item dialog in folder mode opens
// at the directory box's folder (a name typed there is taken in it), and a
// folder typed and opened fills the box (a drive root with its
// backslash); a cancelled dialog leaves the box alone.
TEST(FolderChooserTest, TheChosenFolderBecomesTheSaveDirectory) {
  constexpr int kNameBox = 1152;  // the item dialog's file name box
  ui_test::MainDialogHost host;
  ui_test::Click(host.GeneralItem(IDC_CHANGE_SAVE_DIRECTORY));
  HWND directory = host.GeneralItem(IDC_SAVE_DIRECTORY);
  SetWindowTextW(directory, L"C:\\before");
  {
    ui_test::ModalDialogActor actor(host.Window(), [](HWND box) {
      PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    ui_test::Click(host.GeneralItem(IDC_SAVE_DIRECTORY_BROWSE));
    EXPECT_TRUE(actor.Acted());
  }
  EXPECT_EQ(Text(directory), L"C:\\before");

  struct Case {
    const wchar_t* start;
    const wchar_t* typed;
    const wchar_t* chosen;
  };
  // A name relative to the folder the dialog opened at tells that folder.
  for (const Case& c : {Case{L"C:\\windows", L"system32", L"C:\\windows\\system32"},
                        Case{L"C:\\windows", L"C:\\", L"C:\\"}}) {
    SetWindowTextW(directory, c.start);
    bool has_name_box = false;
    ui_test::ModalDialogActor actor(host.Window(), [&](HWND box) {
      HWND name = GetDlgItem(box, kNameBox);
      has_name_box = name != nullptr;
      if (c.typed == std::wstring(L"system32")) ui_test::SaveScreenshot(box, "folder-chooser");
      if (name) SetWindowTextW(name, c.typed);
      Sleep(200);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      // A dialog that took the name for a move into the folder stays open:
      // it is cancelled, so the test fails instead of waiting.
      Sleep(1000);
      if (IsWindow(box)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    ui_test::Click(host.GeneralItem(IDC_SAVE_DIRECTORY_BROWSE));
    EXPECT_TRUE(actor.Acted());
    EXPECT_TRUE(has_name_box) << "the item dialog, not the old browser";
    EXPECT_EQ(_wcsicmp(Text(directory).c_str(), c.chosen), 0) << Text(directory);
  }
}

}  // namespace
