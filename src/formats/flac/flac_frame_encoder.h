// Encodes one block of samples as one whole FLAC frame (RFC 9639, section
// 9; the layout is drawn in flac_frame_decoder.h), losslessly, with cheap
// choices, each made by counting the bits it would write:
//
//   channel assignment  for two channels the smallest of independent,
//                       left/side, side/right and mid/side (the side channel
//                       left - right takes one bit more, mid is
//                       (left + right) >> 1); else independent channels
//   subframe            CONSTANT when every sample is the same; else the
//                       wasted bits (low bits zero in every sample) taken
//                       out, then the smaller of VERBATIM and the FIXED
//                       predictor of order 0 to 4 whose residual has the
//                       smallest sum of magnitudes (a residual's coded size
//                       follows that sum closely; LPC is not tried)
//   coded residual      FlacResidualPlanner's choice of partition order,
//                       Rice or Rice-2 parameters and escapes
//
// The header codes the rate and bits per sample as 0 where they are the
// stream's (FlacFrameHeader::Write).
//
// Usage:
//   const int32_t* channels[] = {left, right};
//   FlacFrameEncoder::Block block;
//   block.channels = channels;
//   block.channel_count = 2;
//   block.block_size = 4096; ...
//   std::vector<uint8_t> frame;
//   if (!encoder.Encode(block, {44100, 16}, &frame)) ...
#pragma once

#include <cstdint>
#include <vector>

#include "formats/flac/flac_frame_header.h"
#include "formats/flac/flac_residual.h"
#include "formats/flac/flac_residual_planner.h"
#include "formats/flac/flac_subframe_header.h"
#include "io/bit_stream_writer.h"

class FlacFrameEncoder {
 public:
  struct Block {
    const int32_t* const* channels = nullptr;  // channel_count arrays of block_size samples
    uint32_t channel_count = 0;  // 1 to 8
    uint32_t block_size = 0;  // 1 to 65535
    uint32_t bits_per_sample = 0;  // 4 to 32; every sample fits in it
    uint32_t sample_rate = 0;  // Hz
    bool variable_blocking = false;
    uint64_t number = 0;  // the frame number (fixed blocking) or first sample (variable)
  };

  // Appends the frame of `block` to *out. False, with nothing appended,
  // when the block breaks a bound above or a header field has no code.
  [[nodiscard]] bool Encode(const Block& block, const FlacFrameHeader::StreamDefaults& stream,
                            std::vector<uint8_t>* out);

 private:
  // A subframe chosen for a signal, and the bits it takes.
  struct Subframe {
    FlacSubframeHeader header;
    uint32_t width = 0;  // bits of each coded sample: the signal's, less the wasted bits
    FlacResidual::Plan plan;  // of FIXED
    uint64_t bits = 0;
  };

  // A subframe and the signal it codes.
  struct Coded {
    Subframe subframe;
    const int64_t* signal = nullptr;
  };

  static bool IsValid(const Block& block);
  // Chooses the channel assignment of a stereo block and its two subframes.
  uint32_t ChooseStereo(const Block& block, Coded pair[2]);
  // The signals of the stereo block: left, right, mid and side, one after
  // another in signals_.
  void MakeStereoSignals(const Block& block);
  const int64_t* Signal(uint32_t index) const { return &signals_[size_t(index) * block_size_]; }
  void Choose(const int64_t* signal, uint32_t sample_bits, Subframe* subframe);
  // The order of the fixed predictor whose residual of shifted_ has the
  // smallest sum of magnitudes, or kMaxFixedOrder + 1 when none is codable.
  uint32_t SmallestFixedResidual();
  // The fixed predictor of `order` for the signal shifted right by the
  // wasted bits (in shifted_): false when its residual is not codable.
  bool TryFixed(uint32_t order, Subframe* candidate);
  void Write(const Subframe& subframe, const int64_t* signal, io::BitStreamWriter* bits);

  uint32_t block_size_ = 0;
  std::vector<int64_t> signals_;
  std::vector<int64_t> shifted_;
  std::vector<int64_t> residual_;
  FlacResidualPlanner planner_;
};
