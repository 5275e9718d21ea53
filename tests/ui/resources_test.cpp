// The resources as the program loads them: the dialogs in their dialog
// units, every control the text table names, the string table's special
// texts, the icon, the version and the manifest's common controls.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>

#include "trimlet_version.h"
#include "ui/model/page_tables.h"
#include "ui/resource_ids.h"
#include "ui/window/dialog.h"
#include "ui/window/window_text.h"
#include "ui_driver.h"

namespace {

// Loads a string resource into a 1024-character buffer and builds the result from the returned
// length rather than from a terminating null, so texts with embedded nulls, such as the file
// filters checked below, come back whole.
std::wstring LoadText(unsigned id) {
  wchar_t buffer[1024];
  size_t length = LoadStringResource(id, buffer, 1024);
  return std::wstring(buffer, length);
}

// A page resource created plainly, as a child of the main dialog.
class PlainDialog : public Dialog {
 public:
  using Dialog::Dialog;
};

TEST(ResourcesTest, DialogsHaveTheirSizesInDialogUnits) {
  ui_test::MainDialogHost host;
  struct Case {
    UINT id;
    int width;
    int height;
  };
  // Sizes are in dialog units as the resources give them; MapDialogRect turns them into pixels
  // with that dialog's own font, so the check does not depend on the font's pixel size.
  const Case cases[] = {{IDD_ABOUT_PAGE, 245, 137},
                        {IDD_MAIN, 267, 249},
                        {IDD_MEDIA_PAGE, 245, 138},
                        {IDD_CONSOLE_PAGE, 245, 137},
                        {IDD_GENERAL_PAGE, 245, 137}};
  for (const Case& c : cases) {
    PlainDialog dialog(c.id);
    // The host has already created the main dialog, so only the pages are created here, as plain
    // children of it; for the main id the ternary leaves its PlainDialog uncreated.
    HWND window = c.id == IDD_MAIN ? host.Window() : dialog.Create(host.Window());
    ASSERT_NE(window, nullptr) << c.id;
    RECT units = {0, 0, c.width, c.height};
    MapDialogRect(window, &units);
    RECT client;
    GetClientRect(window, &client);
    // The client rectangle starts at 0,0, so its right and bottom are the width and height to
    // compare.
    EXPECT_EQ(client.right, units.right) << c.id;
    EXPECT_EQ(client.bottom, units.bottom) << c.id;
  }
}

TEST(ResourcesTest, EveryTextTableRowNamesAControlAndAString) {
  ui_test::MainDialogHost host;
  // The host hands out windows for the main dialog and the General and Media pages only; the About
  // and Console resources are created here so that their controls can be looked up.
  PlainDialog about(IDD_ABOUT_PAGE), console(IDD_CONSOLE_PAGE);
  about.Create(host.Window());
  console.Create(host.Window());
  // Any dialog id not named in the switch falls to the About page.
  auto dialog_window = [&](unsigned id) -> HWND {
    switch (id) {
      case IDD_MAIN:
        return host.Window();
      case IDD_GENERAL_PAGE:
        return host.General();
      case IDD_MEDIA_PAGE:
        return host.Media();
      case IDD_CONSOLE_PAGE:
        return console.Window();
      default:
        return about.Window();
    }
  };
  // Each row must name a control that exists in its dialog and a string that loads non-empty.
  for (const ControlTextRow& row : kControlTextTable) {
    EXPECT_NE(GetDlgItem(dialog_window(row.dialog_id), static_cast<int>(row.control_id)), nullptr)
        << row.dialog_id << "/" << row.control_id;
    EXPECT_FALSE(LoadText(row.string_id).empty()) << row.string_id;
  }
}

TEST(ResourcesTest, TheStringTableHoldsEveryText) {
  // These ids are only checked to load a non-empty text; their contents are not compared.
  const unsigned ids[] = {122, 123, 124, 125, 126, 127, 128, 132, 133, 134, 135, 136, 137, 138, 139,
                          140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154,
                          155, 156, 157, 158, 160, 161, 162, 163, 164, 165, 166, 167, 168, 171, 175,
                          176, 185, 186, 187, 190, 191, 200, 202, 204, 310, 311, 312, 313, 314, 315,
                          316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329};
  for (unsigned id : ids) EXPECT_FALSE(LoadText(id).empty()) << id;

  struct Case {
    unsigned id;
    std::wstring text;
  };
  // Filter texts hold a null between the description and the pattern, so they are built with
  // explicit lengths: "All files (*.*)" is 15 characters, plus the null and "*.*", 19 in all.
  const Case cases[] = {
      {IDS_APP_TITLE, L"Trimlet Zon Lite"},
      {IDS_EXIT_QUESTION, L"Are you sure to exit ?"},
      {IDS_SOURCE_BROWSE, L"&Browse"},
      {IDS_STOP, L"S&top"},
      {IDS_TAB_OUTPUT, L"Output"},
      {IDS_TREE_WAVE, L"Multimedia/Lossless Audio/Microsoft Waveform Audio(*.wav)"},
      {IDS_FILTER_REAL_AUDIO, std::wstring(L"Real Audio files (*.ra)\0*.ra", 28)},
      {IDS_FILTER_MPEG_AUDIO,
       std::wstring(L"MPEG-I Layer3 Audio files (*.mp3;*.mp2;*.mp1)\0*.mp3;*.mp2;*.mp1", 63)},
      {IDS_FILTER_ALL_FILES, std::wstring(L"All files (*.*)\0*.*", 19)},
      {IDS_TIP_START, L"Start splitting the source media file."},
      {IDS_TIP_SAVE_DIRECTORY_BROWSE,
       L"Choose save folder from the pop-up \"Select Folder\" dialog box. \n\nYou can expand the "
       L"directory tree and select in the \"Select Folder\" dialog box directly."},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadText(c.id), c.text) << c.id;
  // Only a part of this tip is compared, as a substring.
  EXPECT_NE(LoadText(IDS_TIP_SPECIFY_INCLUDE_LIST).find(L"misjudgment of  format."),
            std::wstring::npos);
}

TEST(ResourcesTest, TheIconComesInTheSystemSizes) {
  // Each size is requested explicitly and must load; each loaded icon is destroyed again.
  for (int size : {16, 24, 32, 48, 256}) {
    HANDLE icon =
        LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, size, size, 0);
    EXPECT_NE(icon, nullptr) << size;
    if (icon) DestroyIcon(static_cast<HICON>(icon));
  }
}

TEST(ResourcesTest, TheVersionIsTheProjectsVersion) {
  wchar_t path[MAX_PATH];
  // A null module names the running executable, so the version resource checked is the one linked
  // into this test program.
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  ASSERT_GT(size, 0u);
  std::string data(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, &data[0]));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The root block "\\" yields the fixed file info. Its MS word holds the major number in the high
  // half and the minor in the low half, so version 1.2.x gives 0x00010002; the high half of the LS
  // word holds the patch, and its low half is not checked.
  ASSERT_TRUE(VerQueryValueW(&data[0], L"\\", reinterpret_cast<void**>(&info), &length));
  EXPECT_EQ(info->dwFileVersionMS,
            static_cast<DWORD>(MAKELONG(TRIMLET_VERSION_MINOR, TRIMLET_VERSION_MAJOR)));
  EXPECT_EQ(HIWORD(info->dwFileVersionLS), TRIMLET_VERSION_PATCH);
}

// The manifest asks for the themed common controls (version 6), which make
// the standard controls themselves: a button's window procedure is then the
// common controls' own, not the system's.
TEST(ResourcesTest, TheCommonControlsMakeTheButtons) {
  // A top-level button with no parent; its class window procedure shows which module registered
  // the Button class in this process.
  HWND button = CreateWindowW(L"Button", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  HMODULE module = nullptr;
  // FROM_ADDRESS finds the module that contains the procedure's address, and UNCHANGED_REFCOUNT
  // means the handle needs no FreeLibrary.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(GetClassLongPtrW(button, GCLP_WNDPROC)), &module);
  DestroyWindow(button);
  ASSERT_NE(module, nullptr);
  // DllGetVersion is an export of the common controls library, so finding it marks the procedure's
  // module as that library.
  EXPECT_NE(GetProcAddress(module, "DllGetVersion"), nullptr)
      << "the buttons come from the system, not the common controls";
  // The module must also be the one the process has loaded under the name comctl32.dll.
  EXPECT_EQ(module, GetModuleHandleW(L"comctl32.dll"));
}

}  // namespace
