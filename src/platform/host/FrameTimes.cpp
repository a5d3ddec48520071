#include "platform/host/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lr {

void FrameTimes::Add(double milliseconds) {
  if (seen++ >= skip) kept.push_back(milliseconds);
}

double FrameTimes::Percentile(double p) const {
  if (kept.empty()) return 0.0;
  std::vector<double> sorted = kept;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest value with at least p of the frames at or below it.
  const double rank = std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
  return sorted[index];
}

std::string FrameTimes::Summary() const {
  char line[160];
  std::snprintf(line, sizeof line, "frame times: %zu frames, median %.3f ms, p99 %.3f ms, max %.3f ms", Count(),
                Percentile(0.5), Percentile(0.99), Percentile(1.0));
  return line;
}

}  // namespace lr
