// Files dropped on the source path box, as the shell drops them: a real
// WM_DROPFILES with its drop handle, built here.
#include "ui/drop_path_edit.h"

#include <shlobj.h>
#include <gtest/gtest.h>

#include <cwctype>

#include <string>
#include <vector>

#include "job_media.h"
#include "support/test_support.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

using ui_test::Text;

// A drop of `names` at the point (client coordinates of the target), as the
// shell makes it: a DROPFILES header, then the wide names, each ended, and
// one more end mark (two for no name).
HDROP MakeDrop(const std::vector<std::wstring>& names, POINT at) {
  size_t characters = names.empty() ? 2 : 1;
  for (const std::wstring& name : names) characters += name.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->pt = at;
  header->fNC = FALSE;
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(header + 1);
  for (const std::wstring& name : names) {
    name.copy(text, name.size());
    text += name.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// A drop handle is freed once the drop is finished.
bool Finished(HDROP drop) { return GlobalSize(drop) == 0; }

class DropPathEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* name : {L"tone.mp3", L"tone.wav", L"tone.flac"}) {
      sources_.push_back(ui_test::CopyMedia(name, folder_));
      ASSERT_FALSE(sources_.back().empty());
    }
  }
  HWND Box() { return host_.Item(IDC_SOURCE_PATH); }
  // Drops the names on the window and tells whether the drop was finished.
  bool Drop(HWND window, const std::vector<std::wstring>& names, POINT at = {5, 5}) {
    HDROP drop = MakeDrop(names, at);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    ui_test::Pump();
    return Finished(drop);
  }

  test::TempDir folder_;
  std::vector<std::wstring> sources_;
  ui_test::MainDialogHost host_;
};

TEST_F(DropPathEditTest, ThreeFilesGiveTheFirstAsATypedPathWould) {
  EXPECT_TRUE(Drop(Box(), sources_));
  EXPECT_EQ(Text(Box()), sources_[0]);
  EXPECT_TRUE(host_.StartEnabled());
  EXPECT_EQ(ui_test::ComboItems(host_.GeneralItem(IDC_SAVE_NAME)),
            (std::vector<std::wstring>{L"System auto", L"tone.mp3"}));
}

// A name longer than a path may be is passed over for the next one.
TEST_F(DropPathEditTest, TheFirstNameThatCanBeReadIsTaken) {
  std::wstring too_long = L"C:\\" + std::wstring(300, L'x') + L".mp3";
  EXPECT_TRUE(Drop(Box(), {too_long, sources_[1], sources_[2]}));
  EXPECT_EQ(Text(Box()), sources_[1]);
}

// The same file again, in other letter case, changes nothing: the pages
// are not reset (a ticked box stays ticked).
TEST_F(DropPathEditTest, TheSamePathInOtherCaseChangesNothing) {
  host_.SetSourcePath(sources_[0]);
  ui_test::Click(host_.GeneralItem(IDC_CHANGE_TIME_SLICE));
  std::wstring other_case = sources_[0];
  for (wchar_t& c : other_case) c = static_cast<wchar_t>(towupper(c));
  ASSERT_NE(other_case, sources_[0]);
  EXPECT_TRUE(Drop(Box(), {other_case}));
  EXPECT_EQ(Text(Box()), sources_[0]);
  EXPECT_TRUE(ui_test::IsChecked(host_.GeneralItem(IDC_CHANGE_TIME_SLICE)));
}

// A drop outside the box's client area, or on the dialog beside the box,
// changes nothing, and is finished all the same.
TEST_F(DropPathEditTest, DropsElsewhereChangeNothing) {
  host_.SetSourcePath(L"C:\\before.mp3");
  EXPECT_TRUE(Drop(Box(), {sources_[0]}, {-3, 2}));
  EXPECT_TRUE(Drop(host_.Window(), {sources_[0]}));
  EXPECT_TRUE(Drop(Box(), {}));
  EXPECT_EQ(Text(Box()), L"C:\\before.mp3");
}

}  // namespace
