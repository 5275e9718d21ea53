// PM_APPLY: what the two pages write into a fresh JobConfig for what a
// person set on them. The pages get the message in their order (General,
// then Media), and a refusal on the General page stops it there.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "job/job_config.h"
#include "support/test_support.h"
#include "ui/job_record.h"
#include "ui/page_messages.h"
#include "ui/resource_ids.h"
#include "ui_driver.h"

namespace {

// 16 hours in milliseconds, the split end and max PTS a fresh JobConfig holds when nothing sets
// them.
constexpr uint32_t k16Hours = 57600000;
// 303 characters, long enough for the store path to be refused in the case below.
const std::wstring kLongDirectory = L"C:\\" + std::wstring(300, L'd');

// What a person does: ticks, and texts typed into the boxes (null: left
// alone).
struct Settings {
  // Each id is clicked once, in order; the check boxes start unticked, so each click ticks one.
  std::vector<int> ticks;
  const wchar_t* directory = nullptr;
  const wchar_t* file_name = nullptr;
  const wchar_t* from = nullptr;
  const wchar_t* to = nullptr;
  const wchar_t* max_pts = nullptr;
  const wchar_t* include = nullptr;
  const wchar_t* exclude = nullptr;
};

// What the JobConfig holds afterwards (null texts: never set).
struct Expected {
  bool refused = false;
  const wchar_t* store_path = nullptr;
  uint32_t split_start = 0;
  uint32_t split_end = k16Hours;
  uint32_t max_pts = k16Hours;
  uint32_t parse_tags = 1;
  bool whole_frames = false;
  const wchar_t* include = nullptr;
  const wchar_t* exclude = nullptr;
  const wchar_t* error = nullptr;  // a part of the error stream's text
};

struct ApplyCase {
  const char* what;
  Settings settings;
  Expected expected;
};

// Null shows as (none) so it differs from an empty text and reads plainly in a failure.
std::wstring OrNone(const wchar_t* text) { return text ? text : L"(none)"; }

class PageApplyTest : public ::testing::TestWithParam<ApplyCase> {
 protected:
  void Enter(const Settings& s) {
    // As after choosing C:\music\song.mp3 as the source.
    host_.ChooseSource(L"C:\\music", L"song.mp3");
    for (int id : s.ticks) {
      // An id not on the General page is looked up on the Media page.
      HWND box = host_.GeneralItem(id) ? host_.GeneralItem(id) : host_.MediaItem(id);
      ui_test::Click(box);
    }
    if (s.directory) ui_test::TypeOver(host_.GeneralItem(IDC_SAVE_DIRECTORY), s.directory);
    if (s.file_name) {
      // The name box is a combo box, so the text goes into its edit field.
      ui_test::TypeOver(ui_test::ComboEdit(host_.GeneralItem(IDC_SAVE_NAME)), s.file_name);
    }
    if (s.from) ui_test::TypeTime(host_.GeneralItem(IDC_SLICE_FROM), s.from);
    if (s.to) ui_test::TypeTime(host_.GeneralItem(IDC_SLICE_TO), s.to);
    if (s.max_pts) ui_test::TypeTime(host_.MediaItem(IDC_MAX_PTS), s.max_pts);
    if (s.include) {
      SetWindowTextW(host_.MediaItem(IDC_INCLUDE_LIST), s.include);
    }
    if (s.exclude) {
      SetWindowTextW(host_.MediaItem(IDC_EXCLUDE_LIST), s.exclude);
    }
    // Lets the messages the clicks and typing posted be handled before PM_APPLY is sent.
    ui_test::Pump();
  }
  ui_test::MainDialogHost host_;
};

TEST_P(PageApplyTest, WritesTheTickedSettings) {
  const ApplyCase& c = GetParam();
  Enter(c.settings);
  JobRecord job;
  // A fresh JobConfig per case, so only what this apply writes differs from the defaults in
  // Expected.
  job.config = std::make_unique<JobConfig>();
  test::ConsoleCapture console;
  // A nonzero answer means a page refused.
  LRESULT answer = host_.SendToPages(PM_APPLY, reinterpret_cast<WPARAM>(&job));

  const JobConfig& config = *job.config;
  const Expected& e = c.expected;
  EXPECT_EQ(answer != 0, e.refused);
  EXPECT_EQ(OrNone(config.StoreFilePath()), OrNone(e.store_path));
  EXPECT_EQ(config.SplitStart(), e.split_start);
  EXPECT_EQ(config.SplitEnd(), e.split_end);
  EXPECT_EQ(config.MaxPts(), e.max_pts);
  EXPECT_EQ(config.ParseTags(), e.parse_tags);
  EXPECT_EQ(config.WholeFrames(), e.whole_frames);
  EXPECT_EQ(OrNone(config.IncludeExtensionList()), OrNone(e.include));
  EXPECT_EQ(OrNone(config.ExcludeExtensionList()), OrNone(e.exclude));
  // Only a part of the error text is matched; with no error expected the stream must stay empty.
  if (e.error) {
    EXPECT_NE(console.Errors().find(e.error), std::wstring::npos) << console.Errors();
  } else {
    EXPECT_EQ(console.Errors(), L"");
  }
}

// Nothing ticked calls no setter: every order mark stays 0.
TEST_F(PageApplyTest, NothingTickedSetsNothing) {
  Enter(Settings{});
  JobRecord job;
  job.config = std::make_unique<JobConfig>();
  EXPECT_EQ(host_.SendToPages(PM_APPLY, reinterpret_cast<WPARAM>(&job)), 0);
  for (int index = 0; index < static_cast<int>(JobConfig::kSettingCount); ++index) {
    EXPECT_EQ(job.config->SettingOrder(index), 0) << index;
  }
  EXPECT_EQ(job.config->StoreFilePath(), nullptr);
  EXPECT_EQ(job.config->SplitEnd(), k16Hours);
  EXPECT_EQ(job.config->ParseTags(), 1u);
}

Settings Ticked(std::vector<int> ticks) {
  Settings s;
  s.ticks = std::move(ticks);
  return s;
}

std::vector<ApplyCase> Cases() {
  std::vector<ApplyCase> cases;
  // s and e carry over from one case to the next, so each case keeps what the one before set
  // unless it starts again from Ticked or Expected{}.
  auto add = [&cases](const char* what, Settings s, Expected e) { cases.push_back({what, s, e}); };
  Expected e;
  Settings s;

  s = Ticked({IDC_CHANGE_SAVE_DIRECTORY});
  s.directory = L"C:\\clips";
  e = Expected{};
  e.store_path = L"C:\\clips\\";
  add("directory: the job names the clip", s, e);

  s.ticks.push_back(IDC_CHANGE_SAVE_NAME);
  s.file_name = L"SYSTEM AUTO";
  add("System auto in any case is no name", s, e);

  s.file_name = L"part.mp3";
  e.store_path = L"C:\\clips\\part.mp3";
  add("directory and name", s, e);

  s = Ticked({IDC_CHANGE_SAVE_DIRECTORY});
  s.directory = L"D:\\";
  e.store_path = L"D:\\";
  // A root already ends in a separator, and none is added.
  add("a drive root keeps one separator", s, e);

  s = Ticked({IDC_CHANGE_SAVE_NAME});
  s.file_name = L"part.mp3";
  e.store_path = L"C:\\music\\part.mp3";
  add("a name alone goes beside the source", s, e);

  // The name box is left untouched: the store path is the source's folder with a separator.
  s = Ticked({IDC_CHANGE_SAVE_NAME});
  e.store_path = L"C:\\music\\";
  add("the name box left at System auto", s, e);

  // IDC_SKIP_TAGS is a Media setting; parse_tags staying 1 shows the refusal stopped the apply
  // before the Media page.
  s = Ticked({IDC_CHANGE_SAVE_DIRECTORY, IDC_SKIP_TAGS});
  s.directory = kLongDirectory.c_str();
  e = Expected{};
  e.refused = true;
  e.error = L"SETTING ERROR[STORE FILE PATH]!";
  add("a store path too long is refused, not cut", s, e);

  s = Ticked({IDC_CHANGE_TIME_SLICE});
  s.from = L"00:01:00.000";
  s.to = L"00:02:00.000";
  e = Expected{};
  e.split_start = 60000;
  e.split_end = 120000;
  add("time slice", s, e);

  // The start is refused, so neither it nor the end is written, and max PTS keeps its default.
  s = Ticked({IDC_CHANGE_TIME_SLICE, IDC_SKIP_TAGS, IDC_CHANGE_MAX_PTS});
  s.from = L"17:00:00.000";
  s.to = L"18:00:00.000";
  s.max_pts = L"01:00:00.000";
  e = Expected{};
  e.refused = true;
  e.error = L"SETTING ERROR[SPLIT START TIME]!";
  add("a refused start: no end, and the Media page is not applied", s, e);

  s = Ticked({IDC_CHANGE_TIME_SLICE});
  s.from = L"00:02:00.000";
  s.to = L"00:01:00.000";
  e = Expected{};
  e.refused = true;
  // Unlike the case before, the start is written before the end is refused.
  e.split_start = 120000;
  e.error = L"SETTING ERROR[SPLIT END TIME]!";
  add("an end before the start is refused", s, e);

  s = Ticked({IDC_SKIP_TAGS, IDC_WHOLE_FRAMES, IDC_CHANGE_MAX_PTS, IDC_SPECIFY_INCLUDE_LIST,
              IDC_SPECIFY_EXCLUDE_LIST});
  s.max_pts = L"01:00:00.000";
  s.include = L".mp3;";
  s.exclude = L".aac;";
  e = Expected{};
  e.max_pts = 3600000;
  // Setting max PTS also brings the split end down to it.
  e.split_end = 3600000;
  e.parse_tags = 0;
  e.whole_frames = true;
  e.include = L".mp3;";
  e.exclude = L".aac;";
  add("every Media setting", s, e);

  s = Ticked({IDC_SPECIFY_INCLUDE_LIST});
  e = Expected{};
  // An empty text, not (none): the setter is still called.
  e.include = L"";
  add("an empty list is passed as it is", s, e);

  s = Ticked({IDC_CHANGE_TIME_SLICE, IDC_CHANGE_MAX_PTS});
  s.from = L"00:30:00.000";
  s.to = L"02:00:00.000";
  s.max_pts = L"01:00:00.000";
  e = Expected{};
  e.split_start = 1800000;
  // The 2-hour end comes down to the 1-hour max PTS.
  e.split_end = 3600000;
  e.max_pts = 3600000;
  add("the slice first, then max PTS lowers its end", s, e);
  return cases;
}

// Test names may hold only letters, digits and underscores, so the case text is cut to its letters
// and digits; the cast to unsigned char keeps isalnum defined for any byte.
INSTANTIATE_TEST_SUITE_P(Pages, PageApplyTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ApplyCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c) {
                             if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
