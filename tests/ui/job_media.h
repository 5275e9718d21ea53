// What the job tests of the desktop front end cut and compare with: the
// sources made before the tests (make_ui_media.sh), a long WAVE made in
// place, and the command-line program run on the same source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace ui_test {

// Copies source `name` of the tests' media folder into `folder` (the clips
// go beside it); its path there, or empty when it is missing.
std::wstring CopyMedia(const std::wstring& name, const test::TempDir& folder);

// Samples enough for a job of some seconds: a test can act while it runs.
constexpr uint32_t kLongWaveBytes = 2u << 30;

// A WAVE file (16-bit stereo, 44.1 kHz) whose header declares `data_bytes`
// of samples; the file takes that size without its samples being written
// (sparse where the file system allows), so it is made at once.
bool MakeLongWave(const std::wstring& path, uint32_t data_bytes);

// The command-line program trimlet.exe run with `arguments`: its exit status
// and what it printed on both streams, in order, with "\r\n" line breaks.
struct CommandLineRun {
  int status = -1;
  std::wstring output;
};
CommandLineRun RunCommandLine(const std::vector<std::wstring>& arguments);

// The console text with the date and time of its Start and End lines
// blanked (they differ from run to run).
std::wstring WithoutTimes(const std::wstring& console);

}  // namespace ui_test
