// The frame walk's clock: frame start times summed exactly from samples and
// rates, compared with slice times in milliseconds.
#include "parse/media_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// One kind of frame: its samples and its sample rate.
struct FrameKind {
  std::string name;
  uint32_t samples;
  uint32_t rate;
};

// Every MPEG audio version, layer and rate, and ADTS at its rates.
std::vector<FrameKind> FrameKinds() {
  std::vector<FrameKind> kinds;
  const struct {
    const char* version;
    uint32_t rates[3];
    uint32_t layer3_samples;
  } versions[] = {
      {"mpeg1", {44100, 48000, 32000}, 1152},
      {"mpeg2", {22050, 24000, 16000}, 576},
      {"mpeg25", {11025, 12000, 8000}, 576},
  };
  for (const auto& v : versions) {
    for (uint32_t rate : v.rates) {
      const struct {
        const char* layer;
        uint32_t samples;
      } layers[] = {{"layer1", 384}, {"layer2", 1152}, {"layer3", v.layer3_samples}};
      for (const auto& l : layers) {
        kinds.push_back({std::string(v.version) + "_" + l.layer + "_" + std::to_string(rate),
                         l.samples, rate});
      }
    }
  }
  for (uint32_t rate : {96000u, 88200u, 64000u, 48000u, 44100u, 32000u, 24000u, 22050u, 16000u,
                        12000u, 11025u, 8000u}) {
    kinds.push_back({"adts_" + std::to_string(rate), 1024, rate});
  }
  kinds.push_back({"adts_4_blocks_48000", 4096, 48000});
  return kinds;
}

// The cut times: 0, 20:00, 1:00:00, 4:00:00 and 15:59:59.
const uint32_t kCutTimesMs[] = {0, 1200000, 3600000, 14400000, 57599000};

// The first frame at or after `ms`, worked out from samples: the first k with
// k x samples / rate >= ms / 1000.
uint64_t FirstFrameAt(uint32_t ms, const FrameKind& kind) {
  const uint64_t numerator = uint64_t(ms) * kind.rate;
  const uint64_t denominator = uint64_t(kind.samples) * 1000;
  return (numerator + denominator - 1) / denominator;
}

// After the frames before the first frame of the cut the clock has not
// reached the cut time; after one frame more it has.
TEST(MediaClockTest, FirstFrameOfEveryCutTimeForEveryFrameKind) {
  for (const FrameKind& kind : FrameKinds()) {
    for (uint32_t ms : kCutTimesMs) {
      const uint64_t first = FirstFrameAt(ms, kind);
      MediaClock clock;
      if (first > 0) {
        clock.Advance((first - 1) * kind.samples, kind.rate);  // the start of frame first - 1
        EXPECT_FALSE(clock.Reached(TimeSlice::TicksOfMs(ms))) << kind.name << " at " << ms << ": frame " << first - 1;
        clock.Advance(kind.samples, kind.rate);
      }
      EXPECT_TRUE(clock.Reached(TimeSlice::TicksOfMs(ms))) << kind.name << " at " << ms << ": frame " << first;
    }
  }
}

// Worked out by hand: MPEG-1 Layer III at 44100 Hz (1152 samples) and ADTS
// at 48000 Hz (1024 samples).
TEST(MediaClockTest, FirstFramesWorkedOutByHand) {
  const struct {
    FrameKind kind;
    uint32_t ms;
    uint64_t first;
  } cases[] = {
      // 3600 x 44100 / 1152 = 137812.5
      {{"mp3", 1152, 44100}, 3600000, 137813},
      // 57599 x 44100 / 1152 = 2204961.7
      {{"mp3", 1152, 44100}, 57599000, 2204962},
      // 1152 x 49 samples are exactly 1280 ms: frame 49 starts on the cut.
      {{"mp3", 1152, 44100}, 1280, 49},
      // 1200 x 48000 / 1024 = 56250: frame 56250 starts at exactly 20:00.
      {{"aac", 1024, 48000}, 1200000, 56250},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstFrameAt(c.ms, c.kind), c.first) << c.ms;
    MediaClock before;
    for (uint64_t i = 0; i + 1 < c.first; ++i) before.Advance(c.kind.samples, c.kind.rate);
    EXPECT_FALSE(before.Reached(TimeSlice::TicksOfMs(c.ms))) << c.ms;
    before.Advance(c.kind.samples, c.kind.rate);
    EXPECT_TRUE(before.Reached(TimeSlice::TicksOfMs(c.ms))) << c.ms;
  }
}

// The sum stays exact where the rate changes: 100 frames of 1152 samples at
// 32000 Hz (3.6 s) and 125 of 1152 at 48000 Hz (3 s) end at exactly 6.6 s.
TEST(MediaClockTest, RateChangesKeepTheSumExact) {
  MediaClock clock;
  for (int i = 0; i < 100; ++i) clock.Advance(1152, 32000);
  for (int i = 0; i < 124; ++i) clock.Advance(1152, 48000);
  EXPECT_FALSE(clock.Reached(TimeSlice::TicksOfMs(6600)));
  clock.Advance(1152, 48000);
  EXPECT_TRUE(clock.Reached(TimeSlice::TicksOfMs(6600)));
  EXPECT_FALSE(clock.Reached(TimeSlice::TicksOfMs(6601)));
  EXPECT_EQ(clock.Ticks(), 6600 * MediaClock::kTicksPerMillisecond);
}

TEST(MediaClockTest, OddRatesZeroRatesAndSaturation) {
  MediaClock odd;  // 11 Hz does not divide the tick rate: counted to the nearest tick
  odd.Advance(11, 11);
  EXPECT_EQ(odd.Ticks(), MediaClock::kTicksPerSecond);
  MediaClock none;
  none.Advance(1152, 0);
  EXPECT_EQ(none.Ticks(), 0u);
  EXPECT_TRUE(none.Reached(0));
  EXPECT_FALSE(none.Reached(1));
  MediaClock full;
  full.Advance(std::numeric_limits<uint64_t>::max(), 8000);
  full.Advance(1152, 44100);
  EXPECT_EQ(full.Ticks(), std::numeric_limits<uint64_t>::max());
  EXPECT_TRUE(full.Reached(TimeSlice::TicksOfMs(std::numeric_limits<uint32_t>::max())));
}

}  // namespace
