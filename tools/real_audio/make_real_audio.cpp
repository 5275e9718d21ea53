// make_real_audio: writes RealAudio (.ra) test sources.
//
//   make_real_audio v3 [options] OUT
//     --frames FILE       the audio: raw 20-byte RealAudio 1.0 frames, as
//                         `ffmpeg -i IN -ar 8000 -ac 1 -c:a real_144 -f data FILE`
//                         writes them (default: --blocks frames of pattern bytes)
//     --trailer none|byte-first|length-first   the "lpcJ" trailer (byte-first)
//     --header-length N   override the header length field (from offset 8)
//   make_real_audio v4 [options] OUT
//     --codec 28_8|sipr   (28_8)   --flavor N (0)
//     --footer            add the RaTC footer   --pad N   padding before it (1-4)
//     --padding-not-in-data-size
//     --header-size N  --audio-size N  --footer-position N   overrides
//   both:
//     --title T --author A --copyright C --comment M
//     --blocks N          pattern payload of N whole blocks (default 50)
//     --data-size N       override the data size field
//     --version N         override the version field (v3 only)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "real_audio_fixture.h"

namespace {

bool ReadAll(const char* path, ra_fixture::Bytes* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
  std::fclose(f);
  return true;
}

bool WriteAll(const char* path, const ra_fixture::Bytes& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

int Usage() {
  std::fprintf(stderr, "usage: make_real_audio v3|v4 [options] OUT (see the source for options)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string kind = argv[1];
  if (kind != "v3" && kind != "v4") return Usage();
  ra_fixture::V3Options v3;
  ra_fixture::V4Options v4;
  ra_fixture::Texts texts;
  const char* frames = nullptr;
  long blocks = 50;
  int64_t data_size = -1;
  uint16_t flavor = 0;
  std::string codec = "28_8";
  for (int i = 2; i < argc - 1; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc - 1;
    const char* v = has_value ? argv[i + 1] : "";
    if (a == "--footer") { v4.footer = true; continue; }
    if (a == "--padding-not-in-data-size") { v4.data_size_counts_padding = false; continue; }
    if (!has_value) return Usage();
    ++i;
    if (a == "--frames") frames = v;
    else if (a == "--title") texts.title = v;
    else if (a == "--author") texts.author = v;
    else if (a == "--copyright") texts.copyright = v;
    else if (a == "--comment") texts.comment = v;
    else if (a == "--blocks") blocks = std::strtol(v, nullptr, 10);
    else if (a == "--data-size") data_size = std::strtoll(v, nullptr, 0);
    else if (a == "--header-length") v3.header_length = std::strtoll(v, nullptr, 0);
    else if (a == "--version") v3.version = uint16_t(std::strtol(v, nullptr, 0));
    else if (a == "--codec") codec = v;
    else if (a == "--flavor") flavor = uint16_t(std::strtol(v, nullptr, 0));
    else if (a == "--pad") v4.pad = int(std::strtol(v, nullptr, 10));
    else if (a == "--header-size") v4.header_size = std::strtoll(v, nullptr, 0);
    else if (a == "--audio-size") v4.audio_size = std::strtoll(v, nullptr, 0);
    else if (a == "--footer-position") v4.footer_position = std::strtoll(v, nullptr, 0);
    else if (a == "--trailer") {
      const std::string t = v;
      if (t == "none") v3.trailer = ra_fixture::Trailer::NONE;
      else if (t == "byte-first") v3.trailer = ra_fixture::Trailer::BYTE_FIRST;
      else if (t == "length-first") v3.trailer = ra_fixture::Trailer::LENGTH_FIRST;
      else return Usage();
    } else {
      return Usage();
    }
  }
  const char* out_path = argv[argc - 1];
  ra_fixture::Bytes out;
  if (kind == "v3") {
    ra_fixture::Bytes audio;
    if (frames != nullptr) {
      if (!ReadAll(frames, &audio)) {
        std::fprintf(stderr, "make_real_audio: cannot read %s\n", frames);
        return 1;
      }
    } else {
      audio = ra_fixture::Pattern(size_t(blocks) * 20);
    }
    v3.texts = texts;
    v3.data_size = data_size;
    out = ra_fixture::BuildV3(v3, audio);
  } else {
    ra_fixture::V4Options o = codec == "sipr" ? ra_fixture::SiprOptions(flavor) : v4;
    if (codec == "sipr") {
      o.footer = v4.footer;
      o.pad = v4.pad;
      o.data_size_counts_padding = v4.data_size_counts_padding;
      o.header_size = v4.header_size;
      o.audio_size = v4.audio_size;
      o.footer_position = v4.footer_position;
    } else {
      o.codec = codec;
      o.flavor = flavor;
    }
    o.texts = texts;
    o.data_size = data_size;
    out = ra_fixture::BuildV4(o, ra_fixture::Pattern(size_t(blocks) * ra_fixture::BlockBytesOf(o)));
  }
  if (!WriteAll(out_path, out)) {
    std::fprintf(stderr, "make_real_audio: cannot write %s\n", out_path);
    return 1;
  }
  return 0;
}
