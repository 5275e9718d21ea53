// Decodes every frame of a FLAC file with FlacFrameDecoder, ROUNDS times
// over the file in memory, and prints the best round's time.
//
//   flac_decode_bench SOURCE [ROUNDS]
//
// Prints one line on standard error: "seconds=<s> frames=<n>
// samples_per_second=<per channel>". Exits non-zero when a frame does not
// decode. The source starts with "fLaC" (no ID3v2 tag).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/flac/flac_frame_decoder.h"
#include "formats/flac/flac_stream_info.h"
#include "io/byte_order.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

std::vector<uint8_t> ReadAll(const std::wstring& path) {
  platform::File file;
  std::vector<uint8_t> bytes;
  if (!file.Open(path, platform::FileMode::READ) || !file.Seek(0, platform::SeekOrigin::FROM_END))
    return bytes;
  bytes.resize(size_t(file.Tell()));
  if (!file.Seek(0, platform::SeekOrigin::FROM_START) || file.Read(bytes.data(), bytes.size()) != bytes.size())
    bytes.clear();
  return bytes;
}

// Where the frames start: after "fLaC" and the metadata blocks.
size_t FirstFrame(const std::vector<uint8_t>& file) {
  size_t at = 4;
  for (bool last = false; !last && at + 4 <= file.size();) {
    last = (file[at] & 0x80) != 0;
    at += 4 + io::LoadU24BE(&file[at + 1]);
  }
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SOURCE [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> file = ReadAll(platform::Utf8ToWide(argv[1]));
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  FlacStreamInfo info;
  if (file.size() < 42 || !info.Parse(&file[4], file.size() - 4)) {
    std::fprintf(stderr, "no FLAC stream\n");
    return 2;
  }
  const FlacFrameHeader::StreamDefaults stream{info.SampleRate(), info.BitsPerSample()};
  FlacFrameDecoder decoder;
  double best = 1e30;
  uint64_t frames = 0, samples = 0;
  for (int round = 0; round < rounds; ++round) {
    frames = samples = 0;
    const auto start = std::chrono::steady_clock::now();
    for (size_t at = FirstFrame(file); at < file.size(); at += decoder.FrameBytes()) {
      const FlacDecodeError error = decoder.Decode(&file[at], file.size() - at, stream);
      if (error != FlacDecodeError::NONE) {
        std::fprintf(stderr, "frame %llu at byte %zu: %s\n", (unsigned long long)frames, at,
                     FlacDecodeErrorName(error));
        return 1;
      }
      ++frames;
      samples += decoder.BlockSize();
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::fprintf(stderr, "seconds=%.3f frames=%llu samples_per_second=%.0f\n", best,
               (unsigned long long)frames, double(samples) / best);
  return 0;
}
