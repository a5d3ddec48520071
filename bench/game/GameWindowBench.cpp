// Frame time of the running game in a window: the real "Main" scene with the persistent screen and its
// HUD, drawn by the GL renderer into a 720x1280 window, each iteration one whole host frame (events,
// input, logic, physics, routines, tweens, drawing, the buffer swap). Vertical sync is off and the frame
// cap lifted while measuring, so the figure is the frame's cost, not the cap's wait; frames take the
// measured time of game time, as when a player plays. The counters give the median and the 99th
// percentile in milliseconds. A second case keeps the game's cap of 120 frames a second and reports the
// rate the window holds. Run it on a display, e.g. a virtual one with software GL (bench/game/frame-times).
// LR_WINDOW_SIZE=WxH draws into another size instead (to see how much of a frame's cost is pixels).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunningGame.h"
#include "platform/core/Time.h"
#include "platform/host/WindowHost.h"
#include "run/RunManager.h"

namespace {

constexpr int WindowWidth = 720, WindowHeight = 1280;

void WindowSize(int& width, int& height) {
  width = WindowWidth;
  height = WindowHeight;
  if (const char* size = std::getenv("LR_WINDOW_SIZE")) {
    if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
      throw std::runtime_error("LR_WINDOW_SIZE is not WxH");
  }
}

struct WindowGame {
  lr::Engine engine{bench_game::GameEngineOptions()};
  std::unique_ptr<lr::WindowHost> host;

  WindowGame() {
    lr::HostOptions options;
    options.Kind = lr::HostKind::Window;
    WindowSize(options.WindowWidth, options.WindowHeight);
    options.VSync = false;
    std::string why;
    host = lr::WindowHost::Open(engine, options, why);
    if (!host) throw std::runtime_error("no window: " + why);
    bench_game::StartRunning(engine, *host, 600);
  }
};

double Percentile(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

void BM_WindowRunningFrame(benchmark::State& state) {
  WindowGame game;
  lr::Application::SetTargetFrameRate(0);
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.host->Frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (!bench_game::StillRunning()) state.SkipWithError("the run ended while measured");
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
  state.counters["distance"] = RunManager::Instance()->PassedDistance();
  const lr::RenderStats& drawn = game.host->GetRenderer().LastFrame();
  state.counters["meshes"] = drawn.Meshes;
  state.counters["images"] = drawn.Images;
  state.counters["glyphs"] = drawn.Glyphs;
  state.counters["rss_mb"] = static_cast<double>(bench_game::ResidentBytes()) / (1024.0 * 1024.0);
}

void BM_WindowCappedRate(benchmark::State& state) {
  WindowGame game;
  lr::Application::SetTargetFrameRate(120);
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    game.host->Frame();
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!bench_game::StillRunning()) state.SkipWithError("the run ended while measured");
  state.counters["frames_per_second"] = static_cast<double>(frames) / seconds;
}

BENCHMARK(BM_WindowRunningFrame)->Iterations(2400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowCappedRate)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
