// The FLAC frame decoder on any bytes, and our encoder against it: a frame
// that decodes is encoded again from its samples, and that frame must decode
// to the same block.
//
//   bytes 0, 1  the stream's sample rate in units of 10 Hz (0 counts as 1)
//   byte  2     the stream's bits per sample: 4 + byte % 29 (4 to 32)
//   then        the frame
#include <vector>

#include "formats/flac/flac_frame_decoder.h"
#include "formats/flac/flac_frame_encoder.h"
#include "fuzz_support.h"

namespace {

constexpr uint32_t kRateUnitHz = 10;
constexpr uint32_t kFewestBits = 4;
constexpr uint32_t kBitsChoices = 29;

FlacFrameHeader::StreamDefaults ReadStream(fuzz::InputBytes* input) {
  FlacFrameHeader::StreamDefaults stream;
  const uint32_t rate_units = input->Uint16();
  stream.sample_rate = (rate_units == 0 ? 1 : rate_units) * kRateUnitHz;
  stream.bits_per_sample = kFewestBits + input->Byte() % kBitsChoices;
  return stream;
}

bool SameBlock(const FlacFrameDecoder& a, const FlacFrameDecoder& b) {
  if (a.BlockSize() != b.BlockSize() || a.Channels() != b.Channels() ||
      a.BitsPerSample() != b.BitsPerSample() || a.SampleRate() != b.SampleRate()) {
    return false;
  }
  for (uint32_t channel = 0; channel < a.Channels(); ++channel) {
    for (uint32_t i = 0; i < a.BlockSize(); ++i) {
      if (a.Samples(channel)[i] != b.Samples(channel)[i]) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  if (size > fuzz::kMaxInputBytes) size = fuzz::kMaxInputBytes;
  fuzz::InputBytes input(data, size);
  const FlacFrameHeader::StreamDefaults stream = ReadStream(&input);
  FlacFrameDecoder decoder;
  if (decoder.Decode(input.Rest(), input.RestSize(), stream) != FlacDecodeError::NONE) return 0;
  FUZZ_CHECK(decoder.FrameBytes() <= input.RestSize(), size);

  std::vector<const int32_t*> channels;
  for (uint32_t channel = 0; channel < decoder.Channels(); ++channel) {
    channels.push_back(decoder.Samples(channel));
  }
  FlacFrameEncoder::Block block;
  block.channels = channels.data();
  block.channel_count = decoder.Channels();
  block.block_size = decoder.BlockSize();
  block.bits_per_sample = decoder.BitsPerSample();
  block.sample_rate = decoder.SampleRate();
  block.variable_blocking = decoder.Header().IsVariableBlocking();
  block.number = decoder.Header().Number();
  FlacFrameEncoder encoder;
  std::vector<uint8_t> frame;
  FUZZ_CHECK(encoder.Encode(block, stream, &frame), size);

  FlacFrameDecoder again;
  FUZZ_CHECK(again.Decode(frame.data(), frame.size(), stream) == FlacDecodeError::NONE, size);
  FUZZ_CHECK(again.FrameBytes() == frame.size(), size);
  FUZZ_CHECK(SameBlock(decoder, again), size);
  return 0;
}
