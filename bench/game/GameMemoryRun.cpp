// Resident size of the running game over a long run. Headless (the null renderer, frames of 1/120 s, not
// paced): the real "Main" scene with the persistent screen running without end, its track streaming
// through the pools. Prints the resident size after the warm-up and every tenth of the run, and the
// growth from the warm-up to the end. With --window the same run is drawn in a 720x1280 window at the
// game's cap of 120 frames a second, and the peak resident size of that session is printed. With --map the
// resident size is split by kind of mapping after the warm-up and at the end (MemoryMap.h). With --no-teardown
// the process ends straight after the figures, the game, the window and the GL driver left as they are, so a
// heap profiler counts what each holds at the end as not freed (bench/game/memory-profile).
//   GameMemoryRun [--frames N] [--warm-up N] [--window] [--map] [--no-teardown]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "MemoryMap.h"
#include "RunningGame.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "run/RunManager.h"

namespace {

double Megabytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  long long frames = 1000000;
  int warmUp = 12000;
  bool window = false, map = false, teardown = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) frames = std::atoll(argv[++i]);
    else if (arg == "--warm-up" && i + 1 < argc) warmUp = std::atoi(argv[++i]);
    else if (arg == "--window") window = true;
    else if (arg == "--map") map = true;
    else if (arg == "--no-teardown") teardown = false;
    else {
      std::fprintf(stderr, "usage: GameMemoryRun [--frames N] [--warm-up N] [--window] [--map] [--no-teardown]\n");
      return 2;
    }
  }
  try {
    lr::Engine engine{bench_game::GameEngineOptions()};
    lr::HostOptions options;
    options.Kind = window ? lr::HostKind::Window : lr::HostKind::Headless;
    options.WindowWidth = 720;
    options.WindowHeight = 1280;
    std::unique_ptr<lr::Host> host;
    if (window) {
      std::string why;
      host = lr::WindowHost::Open(engine, options, why);
      if (!host) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return 1;
      }
    } else {
      host = std::make_unique<lr::HeadlessHost>(engine, options);
    }
    bench_game::StartRunning(engine, *host, warmUp);
    const long long start = bench_game::ResidentBytes();
    std::printf("host %s, warm-up %d frames: resident %.1f MB\n", host->Name(), warmUp, Megabytes(start));
    if (map) bench_game::PrintMemoryMap(stdout);
    const long long step = frames >= 10 ? frames / 10 : frames;
    for (long long done = 0; done < frames;) {
      const long long n = std::min(step, frames - done);
      for (long long i = 0; i < n; ++i) host->Frame();
      done += n;
      if (!bench_game::StillRunning()) {
        std::fprintf(stderr, "the run ended after %lld frames\n", done);
        return 1;
      }
      std::printf("  after %lld frames: resident %.1f MB, distance %.0f\n", done,
                  Megabytes(bench_game::ResidentBytes()), RunManager::Instance()->PassedDistance());
      std::fflush(stdout);
    }
    const long long end = bench_game::ResidentBytes();
    std::printf("resident after warm-up %.1f MB, after %lld more frames %.1f MB: growth %.2f %%\n", Megabytes(start),
                frames, Megabytes(end), 100.0 * static_cast<double>(end - start) / static_cast<double>(start));
    std::printf("peak resident %.1f MB\n", Megabytes(bench_game::PeakResidentBytes()));
    if (map) bench_game::PrintMemoryMap(stdout);
    if (!teardown) {
      std::fflush(stdout);
      std::_Exit(0);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
