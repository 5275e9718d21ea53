#include "formats/realaudio/real_audio_parser.h"

#include <algorithm>

#include "core/console_log.h"
#include "core/scratch_text.h"
#include "core/status.h"
#include "formats/realaudio/real_audio_footer.h"
#include "formats/realaudio/real_audio_slice.h"
#include "job/job_config.h"
#include "job/track_tags.h"
#include "platform/text.h"

namespace {

// The signature test reads the signature and the version.
constexpr uint64_t kHeadBytes = RealAudioHeader::kVersionOffsetBytes + 2;

// The fixed stream of version 3 files, as printed.
constexpr double kV3SampleRateKhz = 8.0;
constexpr unsigned kV3SampleSizeBits = 16;
constexpr unsigned kV3Channels = 1;

// Version 4 sizes that the clip's length is reduced by: the fields before the
// data size's base, and the footer after the data.
constexpr uint32_t kV4SizeBaseBytes = uint32_t(RealAudioHeader::kV4SizeBaseBytes);
constexpr uint32_t kFooterBytes = uint32_t(RealAudioFooter::kFooterBytes);

const wchar_t* const kTextNames[RealAudioHeader::kTextCount] = {
    L"title",
    L"author",
    L"copyright",
    L"comment",
};

// A text of the header: the ANSI code page where the value fits it (as the
// format's players read it), else UTF-8, cut to the 255 bytes a text holds
// (UTF-8 between characters).
std::string HeaderText(const std::wstring& value) {
  bool ansi = false;
  std::string bytes = platform::EncodeAnsiOrUtf8(value, &ansi);
  size_t length = std::min<size_t>(bytes.size(), RealAudioHeader::kMaxTextBytes);
  if (!ansi && length < bytes.size())
    while (length > 0 && (uint8_t(bytes[length]) & 0xC0) == 0x80) --length;
  bytes.resize(length);
  return bytes;
}

}  // namespace

RealAudioParser::RealAudioParser(JobConfig* config) : MediaParser(config) {
  Descriptor().format_id = FORMAT_REALAUDIO;
}

RealAudioParser::~RealAudioParser() = default;

bool RealAudioParser::CheckSignature() {
  uint8_t head[kHeadBytes];
  RCHECK(LoadHead(head, sizeof head));
  if (!RealAudioHeader::HasSignature(head, sizeof head)) return Fail(REALAUDIO_FILE_FORMAT);
  return true;
}

bool RealAudioParser::Process() {
  return WriteHead() && WriteMedia() && WriteFooter() && WriteTail() && SetFixValues();
}

bool RealAudioParser::WriteHead() {
  RCHECK(MediaParser::WriteHead());
  MediaReader& reader = Reader();
  const uint64_t header_position = reader.Position();
  const uint8_t* bytes = reader.Peek(RealAudioHeader::kLookBytes);
  const uint16_t version = RealAudioHeader::ReadVersion(bytes, RealAudioHeader::kLookBytes);
  Descriptor().format_variant = version;
  if (version != 3 && version != 4) return Fail(REALAUDIO_VERSION_NOT_SUPPORTED);
  if (!header_.Parse(bytes, RealAudioHeader::kLookBytes)) {
    return Fail(REALAUDIO_FILE_HEADER_INVALID);
  }
  ClipTexts texts{header_.TextsOf(bytes), {}};
  const bool retitled = TakeTrackTexts(&texts);
  PrintRaHeader(texts, header_position);
  // The whole header, texts and trailer included, goes into the clip as it
  // stands, or with a cue track's title and author; its size fields are
  // patched at the end.
  const std::vector<uint8_t> clip_header =
      retitled ? header_.WithTexts(bytes, texts.bytes) : std::vector<uint8_t>();
  RCHECK(SetStreamProperties());
  if (retitled) {
    Reader().Skip(int64_t(header_.MediaStart()));
    RCHECK(WriteClipBytes(clip_header.data(), clip_header.size()));
    clip_header_bytes_ = clip_header.size();
  } else {
    RCHECK(CopyChecked(header_.MediaStart()));
    clip_header_bytes_ = header_.MediaStart();
  }
  const StreamInfo* stream = Stream();
  if (stream->bit_rate == 0 || stream->block_bytes == 0) {
    return Fail(REALAUDIO_STREAM_PROPERTY_ERROR);
  }
  return true;
}

// A cue track's title (none when the track has none: the image's title is
// never a track's) and its performer, where the sheet gives one, take the
// place of the source's texts; the copyright and the comment stay. True for
// a cue track.
bool RealAudioParser::TakeTrackTexts(ClipTexts* texts) const {
  const TrackTags* track = Config()->TrackTagsToWrite();
  if (track == nullptr) return false;
  texts->bytes[RealAudioHeader::TITLE] = HeaderText(track->title);
  texts->shown[RealAudioHeader::TITLE] = track->title;
  if (!track->performer.empty()) {
    texts->bytes[RealAudioHeader::AUTHOR] = HeaderText(track->performer);
    texts->shown[RealAudioHeader::AUTHOR] = track->performer;
  }
  return true;
}

// The texts are shown as the clip gets them, at their place in the source.
void RealAudioParser::PrintRaHeader(const ClipTexts& texts, uint64_t header_position) {
  ScratchText scratch;
  const wchar_t* name = header_.Version() == 3 ? L".RA3" : L".RA4";
  if (header_.Version() == 3) {
    ConsoleLog::InfoLine(header_position, name,
                         L"sample_rate=%.2fkHz, sample_size=%ub, channels=%u, fcc=lpcJ",
                         kV3SampleRateKhz, kV3SampleSizeBits, kV3Channels);
  } else {
    ConsoleLog::InfoLine(header_position, name,
                         L"sample_rate=%.2fkHz, sample_size=%ub, channels=%u, fcc=%ls",
                         header_.SampleRate() / 1000.0, unsigned(header_.SampleSize()),
                         unsigned(header_.Channels()), scratch.FormatFourcc(header_.Codec()));
  }
  for (unsigned i = 0; i < RealAudioHeader::kTextCount; ++i) {
    const std::string& text = texts.bytes[i];
    const wchar_t* value =
        !texts.shown[i].empty() || text.empty()
            ? texts.shown[i].c_str()
            : scratch.AppendAnsi(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ConsoleLog::InfoLine(header_position + header_.TextAt(i).offset, name, L"%ls=%ls",
                         kTextNames[i], value);
  }
}

// Bit rate, block size, where the audio lies, and the header fields that the
// clip will need patched, recorded at the header's first clip byte.
bool RealAudioParser::SetStreamProperties() {
  MediaLayout* layout = Layout();
  StreamInfo* stream = Stream();
  uint32_t bit_rate = 0;
  uint64_t block_bytes = 0;
  if (!header_.StreamProperties(&bit_rate, &block_bytes)) {
    return Fail(REALAUDIO_FOURCC_NOT_SUPPORTED);
  }
  stream->bit_rate = bit_rate;
  stream->block_bytes = block_bytes;
  layout->media_start = Reader().Position() + header_.MediaStart();
  layout->media_size = header_.MediaSize();
  if (header_.Version() == 3) {
    data_size_field_ = RecordField(RealAudioHeader::kV3DataSizeField);
    return true;
  }
  stream->header_bytes = 0;
  data_size_field_ = RecordField(RealAudioHeader::kV4DataSizeField);
  audio_size_field_ = RecordField(RealAudioHeader::kV4AudioSizeField);
  return true;
}

bool RealAudioParser::WriteMedia() {
  RCHECK(ComputeSlice());
  return CopySlice();
}

bool RealAudioParser::ComputeSlice() {
  const MediaLayout* layout = Layout();
  const StreamInfo* stream = Stream();
  FrameInfo* frame = Frame();
  if (stream->bit_rate == 0 || stream->block_bytes == 0) {
    return Fail(REALAUDIO_STREAM_PROPERTY_ERROR);
  }
  RealAudioSlice slice;
  if (!ComputeRealAudioSlice(stream->bit_rate, stream->block_bytes, Config()->Slice(),
                             layout->media_size, &slice)) {
    return Fail(REALAUDIO_NO_MEDIA_DATA);
  }
  // A start at or past the end of the audio is left to CopySlice, which
  // refuses it; the byte count is then 0 rather than a wrapped difference.
  frame->start = layout->media_start + slice.start_offset;
  frame->bytes = slice.bytes();
  return true;
}

// The reader stands at the end of the audio. A footer, if any, sits at a
// multiple of 4 after the padding: 1 to 4 bytes in files of RealAudio
// writers, 0 to 3 in our clips, so at the first multiple of 4 at or after
// the end of the audio, or 4 bytes further when the audio ends on one. No
// more than padding may follow the audio without a footer. In the clip the
// footer sits at the next multiple of 4 (0 to 3 zero bytes) and records that
// position.
bool RealAudioParser::WriteFooter() {
  MediaReader& reader = Reader();
  const uint64_t audio_end = reader.Position();
  const uint64_t alignment = RealAudioFooter::kAlignmentBytes;
  const uint64_t left = reader.FileSize() - std::min(reader.FileSize(), audio_end);
  if (left <= RealAudioHeader::kMaxPaddingBytes) {
    reader.Skip(int64_t(left));
    return true;
  }
  uint8_t footer[RealAudioFooter::kFooterBytes];
  uint64_t at = (audio_end + alignment - 1) / alignment * alignment;
  reader.SeekTo(at);
  reader.CopyOut(footer, sizeof footer);
  if (!RealAudioFooter::IsFooterAt(footer, at) && at == audio_end) {
    at += alignment;
    reader.SeekTo(at);
    reader.CopyOut(footer, sizeof footer);
  }
  if (!RealAudioFooter::IsFooterAt(footer, at)) return Fail(REALAUDIO_FOOTER_ERROR);
  SetFlags(RA_FOOTER);
  Stream()->header_bytes = PadClip(alignment);
  RCHECK(ClipWriteSucceeded());
  RealAudioFooter::SetPosition(footer, uint32_t(Clip().Position()));
  reader.Skip(int64_t(sizeof footer));
  return WriteClipBytes(footer, sizeof footer);
}

// L is the clip's length and H the header's: version 3 data size L - H;
// version 4 data size (from offset 16, without the footer) and audio size
// (without the header and the zero padding before the footer).
bool RealAudioParser::SetFixValues() {
  const StreamInfo* stream = Stream();
  const uint32_t clip_length = uint32_t(Clip().Position());
  const uint32_t header_length = uint32_t(clip_header_bytes_);
  if (header_.Version() == 3) {
    return SetField(data_size_field_, uint32_t(clip_length - header_length));
  }
  const uint32_t tail = HasFlags(RA_FOOTER) ? kV4SizeBaseBytes + kFooterBytes : kV4SizeBaseBytes;
  const uint32_t data_size = clip_length - tail;
  const uint32_t audio_size =
      data_size - uint32_t(stream->header_bytes) - header_length + kV4SizeBaseBytes;
  return SetField(data_size_field_, data_size) && SetField(audio_size_field_, audio_size);
}
