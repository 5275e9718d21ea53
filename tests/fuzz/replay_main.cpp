// Replays fuzz inputs without libFuzzer: every file of the folders (or the
// files) named on the command line goes once through the target's
// LLVMFuzzerTestOneInput, in name order. A finding ends the program
// (abort, or a sanitizer's report); else it prints how many inputs ran and
// exits 0. An empty or missing folder is an error: the corpus is part of
// the test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::wstring> InputsOf(const std::wstring& path) {
  if (!platform::IsDirectory(path)) return {path};
  std::vector<std::wstring> names = platform::ListDirectory(path);
  std::sort(names.begin(), names.end());
  std::vector<std::wstring> inputs;
  for (const std::wstring& name : names) inputs.push_back(path + platform::kPathSeparator + name);
  return inputs;
}

bool ReadInput(const std::wstring& path, std::vector<uint8_t>* bytes) {
  platform::File file;
  if (!file.Open(path, platform::FileMode::READ)) return false;
  bytes->clear();
  uint8_t piece[65536];
  while (size_t got = file.Read(piece, sizeof piece)) bytes->insert(bytes->end(), piece, piece + got);
  const bool ok = !file.HasError();
  file.Close();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::wstring& input : InputsOf(platform::Utf8ToWide(argv[i]))) {
      std::vector<uint8_t> bytes;
      if (!ReadInput(input, &bytes)) {
        std::fprintf(stderr, "replay: cannot read %s\n", platform::WideToUtf8(input).c_str());
        return 1;
      }
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::printf("replay: %zu inputs\n", replayed);
  return replayed > 0 ? 0 : 1;
}
