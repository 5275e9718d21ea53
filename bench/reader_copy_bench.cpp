// Copies a byte range of a file into a clip through MediaReader's forward
// copy, in pieces as the pipeline does, and prints the throughput.
//
//   reader_copy_bench SOURCE CLIP OFFSET COUNT [PIECE [BUFFER]]
//
// Prints one line: "bytes=<n> seconds=<s> mib_per_s=<r>". Exits non-zero
// when the clip did not receive COUNT bytes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/media_reader.h"
#include "platform/text.h"

namespace {

uint64_t Number(const char* text) { return std::strtoull(text, nullptr, 0); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SOURCE CLIP OFFSET COUNT [PIECE [BUFFER]]\n", argv[0]);
    return 2;
  }
  const uint64_t offset = Number(argv[3]);
  const uint64_t count = Number(argv[4]);
  const uint64_t piece = argc > 5 ? Number(argv[5]) : 2097152;  // the pipeline's step
  const uint64_t buffer = argc > 6 ? Number(argv[6]) : MediaReader::kDefaultBufferSize;
  if (piece == 0) return 2;

  MediaReader reader;
  auto start = std::chrono::steady_clock::now();
  if (!reader.SetBufferSize(buffer) || !reader.OpenSource(platform::Utf8ToWide(argv[1])) ||
      !reader.CreateClip(platform::Utf8ToWide(argv[2])) ||
      !reader.Seek(int64_t(offset), SeekFrom::FROM_START))
    return 1;
  for (uint64_t left = count; left > 0;) {
    uint64_t step = left < piece ? left : piece;
    reader.SkipCopy(int64_t(step));
    left -= step;
  }
  uint64_t copied = reader.ClipPosition();
  if (!reader.Close()) return 1;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("bytes=%llu seconds=%.3f mib_per_s=%.1f\n", static_cast<unsigned long long>(copied), seconds,
              double(copied) / 1048576.0 / seconds);
  return copied == count ? 0 : 1;
}
