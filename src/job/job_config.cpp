// The settings of one job, their checks, and the derived clip path.
#include "job/job_config.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <new>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "core/status.h"
#include "job/store_path.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/system.h"

namespace {

// Local storage for the time texts of one message.
constexpr size_t kTimeTextChars = 512;

constexpr wchar_t kParsePathSetting[] = L"PARSE FILE PATH";
constexpr wchar_t kStorePathSetting[] = L"STORE FILE PATH";

// "!" replaces the last character of the file name before the extension, or
// "^" when that already is "!". A file name of only an extension gets "!".
std::wstring MarkFileName(const std::wstring& path) {
  platform::PathParts parts = platform::SplitPath(path);
  if (parts.name.empty()) {
    parts.name = L"!";
  } else {
    parts.name.back() = parts.name.back() == L'!' ? L'^' : L'!';
  }
  return platform::JoinPath(parts);
}

}  // namespace

JobConfig::JobConfig() : locale_name_(platform::SelectUserLocale()) {}

JobConfig::~JobConfig() { platform::SelectLocale(locale_name_); }

const wchar_t* JobConfig::Text(TextSlot slot) const {
  return text_set_[slot] ? texts_[slot].c_str() : nullptr;
}

const wchar_t* JobConfig::ParseFilePath() const { return Text(PARSE_PATH); }
const wchar_t* JobConfig::StoreFilePath() const { return Text(STORE_PATH); }
const wchar_t* JobConfig::IncludeExtensionList() const { return Text(INCLUDE_LIST); }
const wchar_t* JobConfig::ExcludeExtensionList() const { return Text(EXCLUDE_LIST); }

int JobConfig::SettingOrder(int index) const {
  if (index < 0 || index >= static_cast<int>(kSettingCount)) return -1;
  return order_marks_[index];
}

void JobConfig::Accept(int index) {
  order_marks_[index] = static_cast<uint8_t>(order_counter_);
  ++order_counter_;
}

void JobConfig::StoreText(TextSlot slot, const std::wstring& text) {
  texts_[slot] = text;
  text_set_[slot] = true;
}

bool JobConfig::SetText(TextSlot slot, const wchar_t* text, const wchar_t* setting_name,
                        const wchar_t* empty_message) {
  if (!text) {
    ConsoleLog::Error(L"SETTING ERROR[%ls]!\n%ls\n", setting_name, empty_message);
    return false;
  }
  // Longer lists are cut; the paths were checked against the longest path.
  const size_t limit = slot == INCLUDE_LIST || slot == EXCLUDE_LIST ? kListMaxChars
                                                                    : platform::kLongestPathChars;
  StoreText(slot, std::wstring(text, std::min<size_t>(std::wcslen(text), limit)));
  Accept(slot);
  return true;
}

bool JobConfig::SetParseFilePath(const wchar_t* path) {
  if (!path) {
    ConsoleLog::Error(
        L"SETTING ERROR[PARSE FILE PATH]!\nsystem can't accept empty parse file path!\n");
    return false;
  }
  // NOTE: a path cut short would name another file: refuse it instead.
  int error_number = ENAMETOOLONG;
  bool opened = false;
  if (std::wcslen(path) <= platform::kLongestPathChars) {
    platform::File file;
    opened = file.Open(path, platform::FileMode::READ);
    if (!opened) error_number = platform::LastErrorNumber();
  }
  if (!opened) {
    ConsoleLog::Error(
        L"SETTING ERROR[PARSE FILE PATH]!---: [%d]%ls\nsystem can't find or open file[%ls]!\n",
        error_number, platform::ErrorText(error_number).c_str(), path);
    return false;
  }
  return SetText(PARSE_PATH, path, kParsePathSetting, L"");
}

bool JobConfig::SetStoreFilePath(const wchar_t* path) {
  if (path && std::wcslen(path) > platform::kLongestPathChars) {
    // A clip path cut short would write somewhere the user never named.
    ConsoleLog::Error(
        L"SETTING ERROR[STORE FILE PATH]!---: [%d]%ls\nsystem can't accept store file path[%ls]!\n",
        ENAMETOOLONG, platform::ErrorText(ENAMETOOLONG).c_str(), path);
    return false;
  }
  // A name the system refuses would fail only when the whole clip is
  // written and is about to take its path: refused here, before anything.
  const platform::PathParts parts = platform::SplitPath(path ? path : L"");
  const std::wstring name = parts.name + parts.extension;
  if (!name.empty() && !platform::IsAllowedFileName(name)) {
    ConsoleLog::Error(
        L"SETTING ERROR[STORE FILE PATH]!---: file name[%ls] is not allowed by the system\n"
        L"system can't accept store file path[%ls]!\n",
        name.c_str(), path);
    return false;
  }
  return SetText(STORE_PATH, path, kStorePathSetting,
                 L"system can't accept empty store file path!");
}

bool JobConfig::SetIncludeExtensionList(const wchar_t* list) {
  return SetText(INCLUDE_LIST, list, L"INCLUDE EXTENSION LIST",
                 L"system can't accept empty include extension list!");
}

bool JobConfig::SetExcludeExtensionList(const wchar_t* list) {
  return SetText(EXCLUDE_LIST, list, L"EXCLUDE EXTENSION LIST",
                 L"system can't accept empty exclude extension list!");
}

void JobConfig::SetParseTags(uint32_t flag) {
  parse_tags_ = flag;
  Accept(SETTING_PARSE_TAGS);
}

void JobConfig::SetWholeFrames(bool whole_frames) {
  whole_frames_ = whole_frames;
  Accept(SETTING_WHOLE_FRAMES);
}

void JobConfig::SetFlacMd5(bool sign) {
  flac_md5_ = sign;
  Accept(SETTING_FLAC_MD5);
}

void JobConfig::SetTrackTags(const TrackTags& tags) {
  track_tags_ = tags;
  has_track_tags_ = true;
}

void JobConfig::SetMaxPts(uint32_t ms) {
  max_pts_ = ms;
  slice_.end_ticks = std::min(slice_.end_ticks, TimeSlice::TicksOfMs(max_pts_));
  Accept(SETTING_MAX_PTS);
}

bool JobConfig::SetSplitStartTime(uint32_t ms) { return SetSliceStart(TimeSlice::TicksOfMs(ms)); }

bool JobConfig::SetSplitEndTime(uint32_t ms) { return SetSliceEnd(TimeSlice::TicksOfMs(ms)); }

// The messages give the times in whole milliseconds, the settings' unit.
bool JobConfig::SetSliceStart(uint64_t ticks) {
  if (ticks >= slice_.end_ticks) {
    ConsoleLog::Error(L"SETTING ERROR[SPLIT START TIME]!---: start[%llu] >= slice_end[%u]\n"
                      L"system will used the default start time!\n",
                      static_cast<unsigned long long>(TimeSlice::MsOf(ticks)), slice_.EndMs());
    return false;
  }
  slice_.start_ticks = ticks;
  Accept(SETTING_SPLIT_START);
  return true;
}

bool JobConfig::SetSliceEnd(uint64_t ticks) {
  if (ticks <= slice_.start_ticks) {
    ConsoleLog::Error(L"SETTING ERROR[SPLIT END TIME]!---: end[%llu] <= slice_start[%u]\n"
                      L"system will used the default end time!\n",
                      static_cast<unsigned long long>(TimeSlice::MsOf(ticks)), slice_.StartMs());
    return false;
  }
  slice_.end_ticks = ticks;
  Accept(SETTING_SPLIT_END);
  return true;
}

bool JobConfig::SetBufferSize(uint32_t bytes) {
  if (bytes < kMinimumBufferSize) {
    ConsoleLog::Error(L"SETTING ERROR[BUFFER SIZE]!---: size[%u] < min[%u]\n"
                      L"system will use the default buffer size[%u]!\n",
                      bytes, kMinimumBufferSize, kDefaultBufferSize);
    buffer_size_ = kDefaultBufferSize;
    return false;
  }
  // NOTE: the window is allocated whole: a size far beyond any use would
  // take gigabytes of memory for a small file.
  if (bytes > kMaximumBufferSize) {
    ConsoleLog::Error(L"SETTING ERROR[BUFFER SIZE]!---: size[%u] > max[%u]\n"
                      L"system will use the default buffer size[%u]!\n",
                      bytes, kMaximumBufferSize, kDefaultBufferSize);
    buffer_size_ = kDefaultBufferSize;
    return false;
  }
  buffer_size_ = bytes;
  Accept(SETTING_BUFFER_SIZE);
  return true;
}

bool JobConfig::Build() {
  wchar_t storage[kTimeTextChars];
  ScratchText times(storage, kTimeTextChars);
  const uint64_t max_pts_ticks = TimeSlice::TicksOfMs(max_pts_);
  if (slice_.start_ticks >= max_pts_ticks) {
    ConsoleLog::Error(L"BUILD ERROR ---: start_time[%ls] >= max_pts[%ls]\n",
                      times.FormatPts(slice_.StartMs()), times.FormatPts(max_pts_));
    return false;
  }
  slice_.end_ticks = std::min(slice_.end_ticks, max_pts_ticks);
  return DeriveClipPath(SliceSuffix(slice_.StartMs(), slice_.EndMs()));
}

bool JobConfig::DeriveClipPath(const std::wstring& suffix) {
  const wchar_t* source = ParseFilePath();
  if (!source) return false;
  const wchar_t* store = StoreFilePath();
  const std::wstring clip = ComposeClipPath(source, store, suffix);
  // A store path that names a file is the clip path as it stands.
  if (store == nullptr || clip != store) RCHECK(StoreClipPath(clip));
  return AvoidOverwritingSource();
}

bool JobConfig::StoreClipPath(const std::wstring& clip) {
  if (clip.size() > platform::kLongestPathChars) {
    ConsoleLog::Error(L"BUILD ERROR ---: clip path[%ls] is too long!\n", clip.c_str());
    return false;
  }
  StoreText(STORE_PATH, clip);
  return true;
}

// Whether the clip would be the source is decided by the files, not by their
// names: every spelling of the source ("./a.mp3", "x/../a.mp3", a hard link,
// another case where the file system ignores case) reaches the same file,
// while another case on a file system that keeps case names another file.
// A symbolic link at the clip path is not the source: the clip replaces the
// link and never writes through it.
bool JobConfig::AvoidOverwritingSource() {
  const platform::FileIdentity source = platform::IdentityOf(ParseFilePath());
  std::wstring clip = StoreFilePath();
  auto names_source = [&source](const std::wstring& path) {
    return platform::EntryIdentityOf(path) == source;
  };
  if (!names_source(clip)) return true;
  // A second name of the source may itself carry the mark: try both marks.
  for (int attempt = 0; attempt < 2; ++attempt) {
    clip = MarkFileName(clip);
    RCHECK(StoreClipPath(clip));
    if (!names_source(clip)) return true;
  }
  ConsoleLog::Error(L"BUILD ERROR ---: clip path[%ls] names the source file!\n", clip.c_str());
  return false;
}

JobConfig* CreateJobConfig() {
  JobConfig* config = new (std::nothrow) JobConfig();
  if (!config) {
    FailStatus(STATUS_CONFIG_CREATE);
    ConsoleLog::Error(L"%ls\n", L"config create failed!");
  }
  return config;
}

JobControl* CreateJobControl() {
  JobControl* control = new (std::nothrow) JobControl();
  if (!control) {
    FailStatus(STATUS_CONTROL_CREATE);
    ConsoleLog::Error(L"%ls\n", L"control create failed!");
  }
  return control;
}
