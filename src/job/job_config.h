// The settings of one job (JobConfig) and its stop word (JobControl).
//
// A front end creates both, fills the configuration through the checked
// setters (a refused value prints its setting-error line on the error stream
// and leaves the previous value), and hands both to RunJob. Build validates
// the times and derives the clip path.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "io/buffer_size.h"
#include "job/time_limits.h"
#include "job/time_slice.h"
#include "job/track_tags.h"

// Indexes of the setting order marks.
enum SettingIndex : int {
  SETTING_PARSE_FILE_PATH = 0,
  SETTING_STORE_FILE_PATH = 1,
  SETTING_INCLUDE_LIST = 2,
  SETTING_EXCLUDE_LIST = 3,
  SETTING_PARSE_TAGS = 4,
  SETTING_WHOLE_FRAMES = 5,
  SETTING_MAX_PTS = 6,
  SETTING_SPLIT_START = 7,
  SETTING_SPLIT_END = 8,
  SETTING_BUFFER_SIZE = 9,
  SETTING_FLAC_MD5 = 10,
};

class JobConfig {
 public:
  static constexpr uint32_t kDefaultBufferSize = io::kDefaultBufferBytes;
  static constexpr uint32_t kMinimumBufferSize = io::kMinimumBufferBytes;
  static constexpr uint32_t kMaximumBufferSize = 268435456;  // 256 MiB
  static constexpr uint32_t kDefaultMaxPts = kLargestTimestampMs;
  // Paths are refused past the system's longest path
  // (platform::kLongestPathChars); the format lists are cut to this.
  static constexpr unsigned kListMaxChars = 260;
  static constexpr unsigned kSettingCount = 11;

  JobConfig();
  ~JobConfig();
  JobConfig(const JobConfig&) = delete;
  JobConfig& operator=(const JobConfig&) = delete;

  // Validates the slice against max PTS, clamps the end and derives the clip
  // path; false (after its build-error line, or silently without a source).
  bool Build();

  bool SetParseFilePath(const wchar_t* path);
  bool SetStoreFilePath(const wchar_t* path);
  bool SetIncludeExtensionList(const wchar_t* list);
  bool SetExcludeExtensionList(const wchar_t* list);
  void SetParseTags(uint32_t flag);
  // Whole frames only: the clip holds the frames that start in the slice,
  // nothing before them, for players that cannot start a clip on its exact
  // samples. Off (the default): a format may take in what its first frames
  // need to decode clean (the frame before the slice of ADTS AAC).
  void SetWholeFrames(bool whole_frames);
  // A FLAC clip's STREAMINFO gets the MD5 signature of its samples: the
  // whole clip is decoded for it. Off (the default): the signature is 0,
  // "unknown".
  void SetFlacMd5(bool sign);
  // The clip is one track of an album image: its tags take these values
  // (with the parse-tags setting on) in place of the source's. Set by a run
  // that cuts a cue sheet's tracks; a job without it copies the source's
  // tags unchanged.
  void SetTrackTags(const TrackTags& tags);
  void SetMaxPts(uint32_t ms);
  bool SetSplitStartTime(uint32_t ms);
  bool SetSplitEndTime(uint32_t ms);
  // The same in ticks of the slice (TimeSlice), for times that are no whole
  // milliseconds (a command line TIME with more digits, a cue sheet frame).
  bool SetSliceStart(uint64_t ticks);
  bool SetSliceEnd(uint64_t ticks);
  bool SetBufferSize(uint32_t bytes);

  uint32_t BufferSize() const { return buffer_size_; }
  uint32_t MaxPts() const { return max_pts_; }
  // The slice in exact time, and its ends in whole milliseconds (rounded
  // down), the settings' unit.
  const TimeSlice& Slice() const { return slice_; }
  uint32_t SplitStart() const { return slice_.StartMs(); }
  uint32_t SplitEnd() const { return slice_.EndMs(); }
  uint32_t ParseTags() const { return parse_tags_; }
  bool WholeFrames() const { return whole_frames_; }
  bool FlacMd5() const { return flac_md5_; }
  // The track's tags to write, or none: with the parse-tags setting off, or
  // without SetTrackTags.
  const TrackTags* TrackTagsToWrite() const {
    return has_track_tags_ && parse_tags_ != 0 ? &track_tags_ : nullptr;
  }
  // The texts, or none while unset.
  const wchar_t* ParseFilePath() const;
  const wchar_t* StoreFilePath() const;
  const wchar_t* IncludeExtensionList() const;
  const wchar_t* ExcludeExtensionList() const;
  // The order mark of a setting (0 to 9), -1 for any other index.
  int SettingOrder(int index) const;
  const std::string& LocaleName() const { return locale_name_; }

 private:
  enum TextSlot { PARSE_PATH = 0, STORE_PATH = 1, INCLUDE_LIST = 2, EXCLUDE_LIST = 3 };
  static constexpr unsigned kTextSlots = 4;
  bool SetText(TextSlot slot, const wchar_t* text, const wchar_t* setting_name,
               const wchar_t* empty_message);
  void StoreText(TextSlot slot, const std::wstring& text);
  void Accept(int index);
  const wchar_t* Text(TextSlot slot) const;
  bool DeriveClipPath(const std::wstring& suffix);
  bool StoreClipPath(const std::wstring& clip);
  bool AvoidOverwritingSource();

  uint32_t order_counter_ = 0;
  uint8_t order_marks_[kSettingCount] = {};
  std::wstring texts_[kTextSlots];
  bool text_set_[kTextSlots] = {};
  uint32_t buffer_size_ = kDefaultBufferSize;
  uint32_t max_pts_ = kDefaultMaxPts;
  TimeSlice slice_;
  uint32_t parse_tags_ = 1;
  bool whole_frames_ = false;
  bool flac_md5_ = false;
  bool has_track_tags_ = false;
  TrackTags track_tags_;
  std::string locale_name_;
};

class FrameIndex;

// The stop word of a job, and the progress the pipeline publishes beside it.
// Written by the front end's thread, read by the worker.
class JobControl {
 public:
  JobControl() = default;
  ~JobControl() = default;

  void RequestStop(uint32_t value) { stop_.store(value, std::memory_order_relaxed); }
  uint32_t StopRequested() const { return stop_.load(std::memory_order_relaxed); }

  // Progress: the source position the job has reached, of the source size.
  void PublishProgress(uint64_t position, uint64_t size) {
    progress_size_.store(size, std::memory_order_relaxed);
    progress_position_.store(position, std::memory_order_relaxed);
  }
  uint64_t ProgressPosition() const { return progress_position_.load(std::memory_order_relaxed); }
  uint64_t ProgressSize() const { return progress_size_.load(std::memory_order_relaxed); }

  // The frame index that the jobs of one run share for one source (none: the
  // job walks from the first frame). Set before the job starts; not owned.
  void ShareFrameIndex(FrameIndex* index) { frame_index_ = index; }
  FrameIndex* SharedFrameIndex() const { return frame_index_; }

  // Set by the pipeline when the media of the slice ran to the end of the
  // source's media: no later slice holds any. Read after the job.
  void MarkMediaEnded() { media_ended_.store(true, std::memory_order_relaxed); }
  bool MediaEnded() const { return media_ended_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> stop_{0};
  std::atomic<uint64_t> progress_position_{0};
  std::atomic<uint64_t> progress_size_{0};
  FrameIndex* frame_index_ = nullptr;
  std::atomic<bool> media_ended_{false};
};

// The factories: none (after status 0x100/0x101 and their error line) when
// the object cannot be allocated. CreateJobConfig selects the user's locale.
JobConfig* CreateJobConfig();
JobControl* CreateJobControl();
