/*
 * Implements the shared test helpers. A temporary folder's lifetime bounds its contents, and
 * whole-file reads and writes go through the platform file layer. Resizing and ageing go through
 * std::filesystem, and a console sink collects both streams.
 */
#include "support/test_support.h"

#include <chrono>
#include <cwchar>
#include <filesystem>

#include "platform/file.h"
#include "platform/path.h"

namespace test {

TempDir::TempDir() : path_(platform::MakeTempDirectory()) {}

TempDir::~TempDir() { platform::RemoveTree(path_); }

std::wstring TempDir::File(const std::wstring& name) const {
  return path_ + platform::kPathSeparator + name;
}

bool WriteFileBytes(const std::wstring& path, const Bytes& bytes) {
  platform::File file;
  if (!file.Open(path, platform::FileMode::WRITE_TRUNCATE)) return false;
  // An empty vector skips Write; a short write still leads to Close and a false result.
  bool ok = bytes.empty() || file.Write(bytes.data(), bytes.size()) == bytes.size();
  // Close runs even when the write failed, and either failure gives false.
  return file.Close() && ok;
}

TimeSlice SliceMs(uint64_t start_ms, uint64_t end_ms) {
  TimeSlice slice;
  slice.start_ticks = TimeSlice::TicksOfMs(start_ms);
  slice.end_ticks = TimeSlice::TicksOfMs(end_ms);
  return slice;
}

bool ResizeFile(const std::wstring& path, uint64_t size) {
  std::error_code error;
  // The error_code overload reports failure instead of throwing.
  std::filesystem::resize_file(std::filesystem::path(path), size, error);
  return !error;
}

void AgeFile(const std::wstring& path, int64_t seconds) {
  const std::filesystem::path file(path);
  // This overload has no error_code, so it throws std::filesystem::filesystem_error when the time
  // cannot be read or set.
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) - std::chrono::seconds(seconds));
}

Bytes ReadFileBytes(const std::wstring& path) {
  Bytes bytes;
  platform::File file;
  if (!file.Open(path, platform::FileMode::READ)) return bytes;
  // Reads in 64 KiB pieces until Read gives 0; a file that does not open gives an empty vector,
  // the same as an empty file.
  uint8_t chunk[65536];
  size_t n;
  while ((n = file.Read(chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  return bytes;
}

// Keeps the sink it replaced so the destructor can restore it; nested captures work as long as
// they end in reverse order.
ConsoleCapture::ConsoleCapture() : previous_(ConsoleLog::SetSink(this)) {}

ConsoleCapture::~ConsoleCapture() { ConsoleLog::SetSink(previous_); }

// Every stream other than INFORMATION goes to errors_.
void ConsoleCapture::Write(ConsoleStream stream, const wchar_t* text, size_t length) {
  (stream == ConsoleStream::INFORMATION ? info_ : errors_).append(text, length);
}

void ConsoleCapture::Clear() {
  info_.clear();
  errors_.clear();
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) Append(out, part);
  return out;
}
void AppendText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}
void AppendBytes(Bytes& out, const char* text) {
  while (*text) out.push_back(uint8_t(*text++));
}
// Writes the high byte first, so AppendU32BE(0x01020304) gives 01 02 03 04.
void AppendU16BE(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void AppendU32BE(Bytes& out, uint32_t v) {
  AppendU16BE(out, uint16_t(v >> 16));
  AppendU16BE(out, uint16_t(v));
}
// Writes the low byte first, so AppendU32LE(0x01020304) gives 04 03 02 01.
void AppendU16LE(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void AppendU32LE(Bytes& out, uint32_t v) {
  AppendU16LE(out, uint16_t(v));
  AppendU16LE(out, uint16_t(v >> 16));
}
void AppendZeros(Bytes& out, size_t n) { out.insert(out.end(), n, 0); }

}  // namespace test
