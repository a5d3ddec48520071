// The time each of the window host's frames takes: from the frame's start (before its events) to the
// point the frame is handed over to be shown (just before the buffer swap), so waits for the display, the
// frame cap or the browser's next animation frame are not in it. Frames before the first `skip` are not
// kept (start-up and loading). A value type; the host owns one when asked to (--frame-times).
#pragma once

#include <string>
#include <vector>

namespace lr {

class FrameTimes {
 public:
  explicit FrameTimes(int skip = 0) : skip(skip) {}
  void Add(double milliseconds);
  std::size_t Count() const { return kept.size(); }
  // The nearest-rank percentile of the kept frames, p in [0, 1]; 0 with no frames kept.
  double Percentile(double p) const;
  // "frame times: N frames, median X ms, p99 Y ms, max Z ms" (the line the benchmark scripts read).
  std::string Summary() const;

 private:
  int skip;
  long long seen = 0;
  std::vector<double> kept;
};

}  // namespace lr
