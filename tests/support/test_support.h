// Helpers shared by the unit tests: a scoped temporary folder, whole-file
// reads and writes, and a capture of the console streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/console_log.h"
#include "job/time_slice.h"


namespace test {

using Bytes = std::vector<uint8_t>;

// A fresh folder, removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::wstring& Path() const { return path_; }
  // The path of `name` inside the folder.
  std::wstring File(const std::wstring& name) const;

 private:
  std::wstring path_;
};

// The slice [start_ms, end_ms) in exact time.
TimeSlice SliceMs(uint64_t start_ms, uint64_t end_ms);

bool WriteFileBytes(const std::wstring& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::wstring& path);
// Cuts the file to `size` bytes or grows it with zeros, as another process
// could while a job reads it; false when the system refused (Windows does
// not cut a file while a view of it is mapped).
bool ResizeFile(const std::wstring& path, uint64_t size);
// Sets the file's last write time `seconds` into the past.
void AgeFile(const std::wstring& path, int64_t seconds);

// Installs itself as the console sink while it lives; collects both streams.
class ConsoleCapture : public ConsoleSink {
 public:
  ConsoleCapture();
  ~ConsoleCapture() override;
  void Write(ConsoleStream stream, const wchar_t* text, size_t length) override;
  const std::wstring& Info() const { return info_; }
  const std::wstring& Errors() const { return errors_; }
  void Clear();

 private:
  ConsoleSink* previous_;
  std::wstring info_;
  std::wstring errors_;
};

// Byte-building helpers for inline fixtures.
// NOTE: Append and AppendText stay out of line: inlined into a test that
// appends to a fresh vector of a few bytes, vector::insert makes GCC 12 at -O2
// warn of a memcpy out of bounds in its reallocation path (a false positive).
void Append(Bytes& out, const Bytes& more);
// The parts one after another.
Bytes Concat(const std::vector<Bytes>& parts);
void AppendText(Bytes& out, const std::string& text);  // the characters, no zero
void AppendBytes(Bytes& out, const char* text);        // the characters, no zero
void AppendU16BE(Bytes& out, uint16_t v);
void AppendU32BE(Bytes& out, uint32_t v);
void AppendU16LE(Bytes& out, uint16_t v);
void AppendU32LE(Bytes& out, uint32_t v);
void AppendZeros(Bytes& out, size_t n);

}  // namespace test
