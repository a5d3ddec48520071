#include "platform/host/FrameTimes.h"

#include <gtest/gtest.h>

namespace lr {
namespace {

TEST(FrameTimes, NearestRankPercentilesOfTheKeptFrames) {
  // 1..100 ms in a shuffled order: the percentiles must not depend on the order frames came in.
  FrameTimes times;
  for (int i = 0; i < 100; ++i) times.Add(static_cast<double>((i * 37) % 100 + 1));
  struct Case {
    double p, expected;
  };
  for (const Case c : {Case{0.0, 1.0}, Case{0.5, 50.0}, Case{0.99, 99.0}, Case{1.0, 100.0}, Case{0.011, 2.0}})
    EXPECT_EQ(times.Percentile(c.p), c.expected) << "p=" << c.p;
}

TEST(FrameTimes, TheFirstFramesAreNotKept) {
  FrameTimes times(3);
  for (double ms : {500.0, 400.0, 300.0, 2.0, 4.0}) times.Add(ms);
  EXPECT_EQ(times.Count(), 2u);
  EXPECT_EQ(times.Percentile(1.0), 4.0);
  EXPECT_EQ(times.Summary(), "frame times: 2 frames, median 2.000 ms, p99 4.000 ms, max 4.000 ms");
}

TEST(FrameTimes, NoFramesKeptGivesZero) {
  FrameTimes times(10);
  times.Add(5.0);
  EXPECT_EQ(times.Count(), 0u);
  EXPECT_EQ(times.Percentile(0.5), 0.0);
}

}  // namespace
}  // namespace lr
