// Watching the clip writer step by step: a test acts at a step as another
// process could (plant a link, move a file) exactly between two steps, and
// sees what an unfinished clip held before it was removed.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "io/clip_writer.h"
#include "platform/file.h"
#include "support/test_support.h"

namespace test {

using ClipStepAction = std::function<void(ClipWriter::Step, const std::wstring&)>;

// Installs itself as the clip writer's step hook while it lives; watches
// made while one lives see the steps too (the newest first).
class ClipWatch {
 public:
  explicit ClipWatch(ClipStepAction action = nullptr)
      : action_(std::move(action)), previous_(Current()) {
    Current() = this;
    ClipWriter::SetStepHook(&Call);
  }
  ~ClipWatch() {
    Current() = previous_;
    if (previous_ == nullptr) ClipWriter::SetStepHook(nullptr);
  }
  ClipWatch(const ClipWatch&) = delete;
  ClipWatch& operator=(const ClipWatch&) = delete;

  // An unfinished clip was removed; its bytes just before.
  bool Discarded() const { return discarded_; }
  const Bytes& Unfinished() const { return unfinished_; }

 private:
  static ClipWatch*& Current() {
    static ClipWatch* current = nullptr;
    return current;
  }
  static void Call(ClipWriter::Step step, const std::wstring& path) {
    for (ClipWatch* watch = Current(); watch != nullptr; watch = watch->previous_) {
      watch->OnStep(step, path);
    }
  }
  void OnStep(ClipWriter::Step step, const std::wstring& path) {
    if (step == ClipWriter::Step::BEFORE_DISCARD) {
      discarded_ = true;
      unfinished_ = ReadFileBytes(path);
    }
    if (action_) action_(step, path);
  }

  ClipStepAction action_;
  ClipWatch* previous_;
  bool discarded_ = false;
  Bytes unfinished_;
};

// The names in a folder, sorted.
inline std::vector<std::wstring> SortedNames(const std::wstring& folder) {
  std::vector<std::wstring> names = platform::ListDirectory(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// The unfinished clips (temporary files of the clip writer) left in a folder:
// none may ever remain after a job.
inline std::vector<std::wstring> UnfinishedClipsIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  for (const std::wstring& name : SortedNames(folder)) {
    if (name.rfind(L".trimlet-", 0) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace test
